// Program REGKDX on a hand-built installation: the exit document's header, detail, totals,
// stock and kardex records against hand-built bytes; the folio from the control record; the
// lines per document and per warehouse; the rounding to purchase units; the cancel, the invalid
// last sales date and the limits of folios and kardex lines, each writing nothing; the process
// flags; the stock report as printed; a lock that another process holds; and the menu's entry.
#include "kardex/regkdx/regkdx.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/printout_decoder.hpp"
#include "common/records_inventory.hpp"
#include "plat/numfmt.hpp"
#include "plat/record_file.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/kardex_install.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace fs = std::filesystem;
namespace kf = testsupport::kardexfile;
namespace bytes = testsupport::bytes;
using testsupport::KardexInstallOptions;
using testsupport::Rec;
using testsupport::record_count;
using testsupport::record_of;

namespace {

struct KardexStation {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  KardexInstallOptions o;
  explicit KardexStation(KardexInstallOptions options) : o(std::move(options)) {
    testsupport::add_outside_stand_ins(st);
    st.add_program("REGKDX", regkdx::run);
    testsupport::write_kardex_install(st.data_dir(), st.data_dir(), o);
  }
  fs::path data(const std::string& name) const { return st.data_dir() / name; }
  plat::testing::RunOutcome run(const std::string& keys = "1|{Enter}") {
    st.keys(keys);
    return st.run("REGKDX");
  }
  Rec header(int folio) const { return record_of(data(kf::kHeaders), common::MovementHeaderRecord::kLength, folio); }
  Rec detail(int folio) const { return record_of(data(kf::kDetails), common::MovementDetailRecord::kLength, folio); }
  Rec control() const { return record_of(data(kf::kControl), common::InventoryControlRecord::kLength, 1); }
  Rec totals() const { return record_of(data(kf::kTotals), common::InventoryTotalsRecord::kLength, 1); }
  Rec stock(int n) const { return record_of(data(kf::kStock), common::StockRecord::kLength, n); }
  Rec cdx(int n) const { return record_of(data(kf::kCdx), common::CdxRecord::kLength, n); }
  size_t documents() const { return record_count(data(kf::kHeaders), common::MovementHeaderRecord::kLength); }
  std::string flags() const { return testsupport::read_file(data("VRNCRT.GRL")); }
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(st.data_dir()))
      m[e.path().filename().string()] = testsupport::read_file(e.path());
    return m;
  }
};

std::string bytes_diff(const Rec& got, const Rec& want) {
  if (got.size() != want.size()) return "length " + std::to_string(got.size());
  for (size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i]) return "first difference at byte " + std::to_string(i + 1);
  return "";
}

void put_text(Rec& r, int pos, std::string_view s) { std::memcpy(r.data() + pos - 1, s.data(), s.size()); }

std::array<double, 9> in_warehouse(int k, double c) {
  std::array<double, 9> a{};
  a[size_t(k - 1)] = c;
  return a;
}

// The flag string after a run that wrote a document: 97, 100 and 101 cleared.
std::string cleared_flags() {
  std::string f(104, '1');
  for (int n : {97, 100, 101}) f[size_t(n - 1)] = '0';
  return f;
}

// ---------------------------------------------------------------------------------------------

TEST(RegkdxDocuments, ThreeLineDocumentEveryRecordByteForByte) {
  KardexInstallOptions o;
  o.last_sales_date = "930701";
  o.kardex_line_count = 41;
  // Warehouse 3 (TERRAZA) consumes three ingredients (grams; purchase unit kg); warehouse 4 has
  // no title, so its consumption is not registered.
  o.consumption = {{2, {0, 0, 1500, 700, 0, 0, 0, 0, 0}}, {5, in_warehouse(3, 250)}, {9, in_warehouse(3, 3333)}};
  KardexStation r(o);
  auto out = r.run();
  ASSERT_FALSE(out.script_exhausted) << r.st.screen_utf8();
  EXPECT_EQ(r.st.text_at(23, 2, 21), "Fin de proceso...    ");

  struct Line {
    const char* code;
    double quantity, cost;
  };
  const Line lines[] = {{"1010002", 1.5, 12}, {"1010005", .25, 15}, {"1010009", 3.33, 19}};
  double total = 0;
  for (const Line& l : lines) total += l.cost * l.quantity;

  ASSERT_EQ(r.documents(), 1u);
  Rec h(228, ' ');
  h[0] = 0;
  put_text(h, 2, "VD0701");
  put_text(h, 8, "930701");
  bytes::put(h, 14, bytes::i2(1));
  bytes::put(h, 22, bytes::i2(1));
  h[45] = '1';
  bytes::put(h, 47, bytes::d8(total));
  for (int i = 2; i <= 10; ++i) bytes::put(h, 47 + 8 * (i - 1), bytes::d8(0));
  bytes::put(h, 127, bytes::d8(total));
  bytes::put(h, 135, bytes::d8(12.5));
  h[220] = 'F';
  h[224] = '3';
  h[225] = '*';
  bytes::put(h, 227, bytes::i2(1));
  EXPECT_EQ(bytes_diff(r.header(1), h), "");

  Rec d(760, ' ');
  for (int j = 0; j < 3; ++j) {
    put_text(d, 1 + 7 * j, lines[j].code);
    bytes::put(d, 169 + 8 * j, bytes::d8(lines[j].quantity));
    bytes::put(d, 361 + 8 * j, bytes::d8(lines[j].cost));
    bytes::put(d, 553 + 8 * j, bytes::d8(lines[j].cost));
  }
  bytes::put(d, 745, bytes::d8(0));
  bytes::put(d, 753, bytes::d8(0));
  EXPECT_EQ(bytes_diff(r.detail(1), d), "");

  // Totals: the document's amount added to July, the later movement date taken.
  Rec t = testsupport::pattern_record(338, 1);
  for (int m = 1; m <= 12; ++m) bytes::put(t, 222 + 8 * (m - 1), bytes::d8(1000.0 * m + (m == 7 ? total : 0)));
  put_text(t, 318, "930701");
  EXPECT_EQ(bytes_diff(r.totals(), t), "");

  // Stock: the quantity added to warehouse 3, July, of each line's ingredient only.
  for (int n = 1; n <= testsupport::kardex_ingredient_count(o); ++n) {
    SCOPED_TRACE("stock record " + std::to_string(n));
    Rec s = testsupport::kardex_stock_record(o, n);
    for (const Line& l : lines)
      if (l.code == "1010" + std::string(3 - std::to_string(n).size(), '0') + std::to_string(n)) {
        bytes::put(s, 1873 + 104 * 2 + 8 * 6, bytes::d8(1 + l.quantity));
        put_text(s, 2870, "930701");
      }
    EXPECT_EQ(bytes_diff(r.stock(n), s), "");
  }

  // Kardex lines 42 to 44 after the 41 there were; the control record counts them and holds
  // folio 1 in both folio fields, every other byte as it was.
  ASSERT_EQ(record_count(r.data(kf::kCdx), 46), 44u);
  for (int n = 1; n <= 41; ++n) EXPECT_EQ(bytes_diff(r.cdx(n), testsupport::pattern_record(46, n)), "") << n;
  for (int j = 0; j < 3; ++j) {
    Rec c(46, ' ');
    c[0] = 0;
    put_text(c, 2, lines[j].code);
    put_text(c, 9, "930701");
    bytes::put(c, 15, bytes::i2(1));
    c[16] = 'V';
    c[17] = 'F';
    bytes::put(c, 19, bytes::d8(lines[j].quantity));
    bytes::put(c, 27, bytes::d8(lines[j].cost));
    bytes::put(c, 35, bytes::d8(lines[j].quantity * lines[j].cost));
    c[42] = '3';
    c[43] = '*';
    bytes::put(c, 45, bytes::i2(1));
    EXPECT_EQ(bytes_diff(r.cdx(42 + j), c), "") << "kardex line " << 42 + j;
  }
  Rec c = testsupport::pattern_record(535, 1);
  bytes::put(c, 1, bytes::i2(1));
  bytes::put(c, 3, bytes::i2(1));
  bytes::put(c, 420, bytes::d8(12.5));
  bytes::put(c, 511, bytes::s4(44));
  EXPECT_EQ(bytes_diff(r.control(), c), "");

  // The consumption file is only read.
  for (int n = 1; n <= testsupport::kardex_ingredient_count(o); ++n) {
    Rec l = record_of(r.data(kf::kConsumption), 936, n);
    EXPECT_EQ(std::memcmp(l.data() + 72, testsupport::pattern_record(936, n).data() + 72, 936 - 72), 0) << n;
  }
  EXPECT_EQ(r.flags(), cleared_flags());
}

TEST(RegkdxDocuments, FolioFromTheControlRecord) {
  struct Case {
    int16_t last, highest;
    int16_t want_last, want_highest;
  };
  const Case cases[] = {{0, 0, 1, 1}, {10, 500, 11, 500}, {32766, 32766, 32767, 32767}, {7, 3, 8, 8}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.last) + "/" + std::to_string(k.highest));
    KardexInstallOptions o;
    o.last_folio = k.last;
    o.highest_folio = k.highest;
    o.consumption = {{2, in_warehouse(1, 1000)}};
    KardexStation r(o);
    r.run();
    Rec c = r.control();
    EXPECT_EQ(bytes::read_i2(c, 1), k.want_last);
    EXPECT_EQ(bytes::read_i2(c, 3), k.want_highest);
    ASSERT_EQ(r.documents(), size_t(k.want_last));
    EXPECT_EQ(bytes::read_i2(r.cdx(1), 15), k.want_last);
  }
}

TEST(RegkdxDocuments, LinesPerDocumentAndPerWarehouse) {
  struct Doc {
    char warehouse;
    int lines;
  };
  struct Case {
    const char* name;
    std::map<int, std::array<double, 9>> consumption;
    std::vector<Doc> want;
  };
  auto items = [](int first, int count, int k) {
    std::map<int, std::array<double, 9>> m;
    for (int n = first; n < first + count; ++n) m[n] = in_warehouse(k, 1000);
    return m;
  };
  auto both = items(2, 3, 1);
  for (auto& [n, a] : items(10, 2, 2)) both[n] = a;
  both[31] = in_warehouse(2, 120);  // labour, factor 60: 2 hours
  const std::vector<Case> cases = {
      {"24 lines: one full document", items(2, 24, 1), {{'1', 24}}},
      {"25 lines: 24 and 1", items(2, 25, 1), {{'1', 24}, {'1', 1}}},
      {"a warehouse without a title", items(2, 5, 4), {}},
      {"two warehouses, a document each", both, {{'1', 3}, {'2', 3}}},
      {"no consumption", {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KardexInstallOptions o;
    o.consumption = k.consumption;
    o.print_flags = "100000000";
    KardexStation r(o);
    auto out = r.run();
    ASSERT_FALSE(out.script_exhausted) << r.st.screen_utf8();
    ASSERT_EQ(r.documents(), k.want.size());
    int kardex = 0;
    for (size_t f = 1; f <= k.want.size(); ++f) {
      Rec h = r.header(int(f)), d = r.detail(int(f));
      EXPECT_EQ(h[224], uint8_t(k.want[f - 1].warehouse));
      int filled = 0;
      for (int j = 1; j <= 24; ++j) filled += bytes::read_text(d, 1 + 7 * (j - 1), 7) != "       ";
      EXPECT_EQ(filled, k.want[f - 1].lines);
      for (int j = 0; j < k.want[f - 1].lines; ++j, ++kardex) EXPECT_EQ(bytes::read_i2(r.cdx(kardex + 1), 15), int(f));
    }
    EXPECT_EQ(bytes::read_s4(r.control(), 511), float(kardex));
    EXPECT_EQ(record_count(r.data(kf::kCdx), 46), size_t(kardex));
    // The flags are cleared only when a document was written; the stock report prints anyway.
    EXPECT_EQ(r.flags(), k.want.empty() ? std::string(104, '1') : cleared_flags());
    EXPECT_NE(r.st.printed().find("EXISTENCIAS"), std::string::npos);
  }
}

TEST(RegkdxDocuments, RoundingToPurchaseUnits) {
  struct Case {
    double c, f, q;
  };
  const Case cases[] = {{.005, 1, 0},     {.0051, 1, .01}, {.006, 1, .01},   {-.006, 1, -.01}, {-.004, 1, 0},
                        {1500, 1000, 1.5}, {7, 0, 7},      {2.346, 1, 2.35}, {1, 3, .33}};
  for (const Case& k : cases)
    EXPECT_EQ(regkdx::purchase_quantity(k.c, k.f), k.q) << k.c << " / " << k.f;

  // In a run: only the quantities that do not round to zero become lines, negative ones too.
  KardexInstallOptions o;
  for (int n = 2; n <= 5; ++n) o.ingredients[n] = {"101000" + std::to_string(n), "X", "KG", 2, 1};
  o.consumption = {{2, in_warehouse(1, .005)}, {3, in_warehouse(1, .0051)}, {4, in_warehouse(1, -.006)},
                   {5, in_warehouse(1, -.004)}};
  KardexStation r(o);
  r.run();
  ASSERT_EQ(r.documents(), 1u);
  Rec d = r.detail(1);
  EXPECT_EQ(bytes::read_text(d, 1, 21), std::string("1010003") + "1010004" + "       ");
  EXPECT_EQ(bytes::read_d8(d, 169), .01);
  EXPECT_EQ(bytes::read_d8(d, 177), -.01);
}

TEST(RegkdxRun, WarningBoxAndSalesDateAsTheUserSeesThem) {
  KardexInstallOptions o;
  KardexStation r(o);
  plat::testing::WatchingKeys seen(r.st);
  r.run("C|{Enter}");
  ASSERT_GE(seen.seen.size(), 1u);
  const auto& page = seen.seen[0];  // at the confirmation
  using plat::testing::text_at;
  EXPECT_EQ(text_at(page, 3, 3, 15), "Registra cardex");
  EXPECT_EQ(text_at(page, 9, 10, 57), "\xDA" + std::string(55, '\xC4') + "\xBF");
  EXPECT_EQ(text_at(page, 11, 10, 57), "\xB3 El sistema registrar\xA0 todos los movimientos de salida \xB3");
  EXPECT_EQ(text_at(page, 15, 10, 57), "\xB3 Si no est\xA0 seguro, presione la tecla C.               \xB3");
  EXPECT_EQ(text_at(page, 16, 10, 57), "\xC0" + std::string(55, '\xC4') + "\xD9");
  struct Cell {
    int row, col;
    uint8_t attr;
  };
  const Cell cells[] = {{9, 10, 0x7F},  {11, 12, 0x7F}, {10, 17, 0xF0}, {10, 61, 0xF0}, {10, 62, 0x7F},
                        {14, 12, 0x74}, {14, 63, 0x74}, {12, 66, 0x70}, {16, 11, 0x70}, {16, 10, 0x7F},
                        {18, 12, 0x70}, {18, 27, 0xF0}, {18, 34, 0x7F}};
  for (const Cell& c : cells) EXPECT_EQ(page.at(c.row, c.col).attr, c.attr) << c.row << "," << c.col;
  EXPECT_EQ(text_at(page, 18, 12, 31), "Fecha de venta 930701 01-Jul-93");
  EXPECT_EQ(text_at(page, 23, 2, 57), " <1> para grabar  <C> para cancelar  <ESC> para regresar ");
}

TEST(RegkdxRun, CancelAndInvalidKeyWriteNothingAndKeepTheFlags) {
  const char* scripts[] = {"C|{Enter}", "c|{Enter}", "{Esc}|{Enter}", "x|{Enter}|C|{Enter}"};
  for (const char* keys : scripts) {
    SCOPED_TRACE(keys);
    KardexInstallOptions o;
    o.consumption = {{2, in_warehouse(1, 1000)}};
    KardexStation r(o);
    const auto before = r.files();
    plat::testing::WatchingKeys seen(r.st);
    auto out = r.run(keys);
    ASSERT_FALSE(out.script_exhausted);
    EXPECT_EQ(r.st.text_at(23, 2, 21), "Proceso cancelado... ");
    EXPECT_EQ(r.files(), before);
    EXPECT_EQ(r.st.printed(), "");
    if (std::string(keys)[0] == 'x') EXPECT_EQ(plat::testing::text_at(seen.seen[1], 23, 2, 11), "Invalido...");
  }
}

TEST(RegkdxRun, InvalidLastSalesDateStaysOnScreenAndWritesNothing) {
  for (const char* date : {"931301", "9307A1", "930700"}) {
    SCOPED_TRACE(date);
    KardexInstallOptions o;
    o.last_sales_date = date;
    o.consumption = {{2, in_warehouse(1, 1000)}};
    KardexStation r(o);
    const auto before = r.files();
    plat::testing::WatchingKeys seen(r.st);
    auto out = r.run("{Enter}");
    ASSERT_FALSE(out.script_exhausted);
    const std::string message = std::string("LA ULTIMA FECHA ") + date + ", DE VENTA ES INCORRECTA";
    ASSERT_EQ(seen.seen.size(), 1u);
    EXPECT_EQ(plat::testing::text_at(seen.seen[0], 23, 2, int(message.size())), message);
    EXPECT_EQ(r.st.printed(), "*** " + message + "\r\n");
    EXPECT_EQ(r.files(), before);
    // Nothing was shown before the stop: the inventory program did not run.
    EXPECT_EQ(r.st.count_events("ran KARINV"), 0);
  }
}

TEST(RegkdxRun, FolioAndKardexLimitsStopBeforeTheDocument) {
  struct Case {
    const char* name;
    int16_t last_folio;
    float kardex_line_count;
    int lines;
    size_t documents_written;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"folio past 32767", 32767, 0, 3, 0, "EL FOLIO LLEGO A 32767, PROCESO DETENIDO"},
      {"a second document past 32767", 32766, 0, 25, 32767, "EL FOLIO LLEGO A 32767, PROCESO DETENIDO"},
      {"kardex lines past 2^24", 0, 16777200, 17, 0, "EL CARDEX LLEGO A 16777216 LINEAS, PROCESO DETENIDO"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KardexInstallOptions o;
    o.last_folio = o.highest_folio = k.last_folio;
    o.kardex_line_count = k.kardex_line_count;
    for (int n = 2; n < 2 + k.lines; ++n) o.consumption[n] = in_warehouse(1, 1000);
    KardexStation r(o);
    const Rec control = r.control();
    auto out = r.run();
    ASSERT_FALSE(out.script_exhausted);
    EXPECT_EQ(r.st.text_at(23, 2, int(k.message.size())), k.message);
    EXPECT_EQ(r.documents(), k.documents_written);
    if (k.documents_written == 0) {
      EXPECT_EQ(bytes_diff(r.control(), control), "");
      EXPECT_EQ(r.flags(), std::string(104, '1'));
    } else {
      EXPECT_EQ(bytes::read_i2(r.control(), 1), 32767);
      EXPECT_EQ(bytes::read_s4(r.control(), 511), 24.0f);
      EXPECT_EQ(r.flags(), cleared_flags());
    }
  }
}

TEST(RegkdxRun, DimensionsNoCodeAddressesStopBeforeAnything) {
  KardexInstallOptions o;
  o.consumption = {{2, in_warehouse(1, 1000)}};
  KardexStation r(o);
  Rec control = record_of(r.data(kf::kParameters), 512, 1);
  bytes::put(control, 36 + 2, bytes::i2(32767));  // raw materials per group
  testsupport::put_record(r.data(kf::kParameters), 512, 1, control);
  const auto before = r.files();
  r.run("{Enter}");
  EXPECT_EQ(r.st.text_at(23, 2, 64), "DIMENSIONES INVALIDAS: MAXIMO 99 GRUPOS Y 9999 CODIGOS POR GRUPO");
  EXPECT_EQ(r.files(), before);
}

// ---------------------------------------------------------------------------------------------
// The stock report.

struct StockReport {
  KardexStation r;
  std::vector<common::printout::Page> pages;
  explicit StockReport(const KardexInstallOptions& o, const std::function<void(KardexStation&)>& before = {}) : r(o) {
    if (before) before(r);
    r.run();
    pages = common::printout::decode(r.st.printed());
  }
  // The printed lines whose code column holds an ingredient code.
  std::vector<common::printout::Line> items() const {
    std::vector<common::printout::Line> v;
    for (const auto& p : pages)
      for (const auto& l : p.lines)
        if (l.mode == common::printout::Mode::Condensed && l.at(2, 1).find_first_of("123") == 0 &&
            l.at(9, 1) == " ")
          v.push_back(l);
    return v;
  }
};

TEST(RegkdxStockReport, PageHeaderItemsSubtotalsAndTotals) {
  KardexInstallOptions o;
  o.print_flags = "100000000";
  o.consumption = {{2, in_warehouse(1, 1500)}};
  StockReport rep(o, [](KardexStation& r) {
    // Ingredient 3 has no initial stock in warehouse 1 this month.
    Rec s = testsupport::kardex_stock_record(r.o, 3);
    common::StockRecord{s}.set_initial_stock(1, 7, -999);
    testsupport::put_record(r.data(kf::kStock), 2941, 3, s);
  });
  ASSERT_EQ(rep.pages.size(), 1u);
  const auto& lines = rep.pages[0].lines;
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0].bytes, "\x1b!\x08" + std::string(76, '\xCD') + std::string("\x1b!\x00", 3));
  EXPECT_EQ(lines[1].trimmed(), " FECHA: 07-May-1999" + std::string(48, ' ') + "HOJA:   1");
  EXPECT_EQ(lines[2].bytes, std::string("\x1b!(") + std::string(13, ' ') + "EXISTENCIAS");
  EXPECT_EQ(lines[3].at(31, 16), "COCINA DE PRUEBA");  // INT((76 - 16) / 2) + 1
  EXPECT_EQ(lines[4].at(2, 26), "PLANEACION DE COCINA Y BAR");
  EXPECT_EQ(lines[4].at(28, 27), "ALM: 1 COCINA              ");
  EXPECT_EQ(lines[4].at(56, 4), "S: 0");
  EXPECT_EQ(lines[4].at(62, 15), "MES: JULIO     ");
  EXPECT_EQ(lines[5].text.substr(0, 3), "╒");
  EXPECT_EQ(lines[6].at(2, 6), "INSUMO");
  EXPECT_EQ(lines[7].codes.back(), 0);
  // The group title: an empty line, then the title in emphasised print at column 13.
  EXPECT_EQ(lines[8].trimmed(), "");
  EXPECT_EQ(lines[9].mode, common::printout::Mode::Emphasised);
  EXPECT_EQ(lines[9].at(13, 15), "MATERIAS PRIMAS");

  const auto items = rep.items();
  ASSERT_EQ(items.size(), 31u);  // 29 raw materials, 1 labour, 1 equipment
  const auto& first = items[0];  // 100 + 5 - (1 + 1.5) at cost 12
  EXPECT_EQ(first.at(2, 7), "1010002");
  EXPECT_EQ(first.at(10, 12), "REF2        ");
  EXPECT_EQ(first.at(23, 32), "INSUMO 2" + std::string(24, ' '));
  EXPECT_EQ(first.at(56, 10), "    100.00");
  EXPECT_EQ(first.at(66, 10), "      5.00");
  EXPECT_EQ(first.at(76, 10), "      2.50");
  EXPECT_EQ(first.at(86, 10), "    102.50");
  EXPECT_EQ(first.at(97, 10), "     12.00");
  EXPECT_EQ(first.at(107, 13), "     1,230.00");
  EXPECT_EQ(first.at(121, 6), std::string(6, '\xC4'));
  EXPECT_EQ(first.at(128, 4), "KG  ");
  const auto& no_initial = items[1];  // blank initial, final and extension
  EXPECT_EQ(no_initial.at(56, 10), std::string(10, ' '));
  EXPECT_EQ(no_initial.at(76, 10), "      1.00");
  EXPECT_EQ(no_initial.at(86, 10), std::string(10, ' '));
  EXPECT_EQ(no_initial.at(107, 13), std::string(13, ' '));

  // Subtotals after each type, then the totals, without ingredient 3's movement.
  std::string text;
  for (const auto& l : lines) text += l.trimmed() + "\n";
  EXPECT_NE(text.find("\nTOTAL:    29 INSUMOS\n"), std::string::npos);
  EXPECT_NE(text.find("\nTOTAL:     1 INSUMOS\n"), std::string::npos);
  double value = 0;
  for (int n = 2; n <= 34; ++n) {
    const auto i = testsupport::kardex_ingredient(o, n);
    if (n == 3 || testsupport::kardex_ingredient(o, n).purchase_unit.empty()) continue;
    value += (100 + 5 - (n == 2 ? 2.5 : 1)) * i.purchase_unit_cost;
  }
  size_t at = 0;
  while (at < lines.size() && lines[at].at(1, 9) != " TOTALES:") ++at;
  ASSERT_LT(at, lines.size());
  EXPECT_EQ(lines[at - 1].at(69, 51), std::string(51, '\xCD'));
  EXPECT_EQ(lines[at].at(1, 23), " TOTALES:    31 INSUMOS");
  // Entries and exits of every record that passes, the three group titles too (at cost 0):
  // 34 records, ingredient 3 left out.
  EXPECT_EQ(lines[at].at(66, 10), plat::format_using("#######.##", {5.0 * 33}));
  EXPECT_EQ(lines[at].at(76, 10), plat::format_using("#######.##", {1.0 * 33 + 1.5}));
  EXPECT_EQ(lines[at].at(105, 14), plat::format_using("###,###,###.##", {value}));
  // The page is filled to its end: 8 header lines + 58 - counter.
  EXPECT_EQ(lines.size(), 66u);
}

TEST(RegkdxStockReport, SelectionGroupOfTheWarehouse) {
  struct Case {
    int16_t group;
    const char* shown;
    size_t items;
  };
  // Ingredients 2 and 32 are in selection group 2 (as well as 1); the others only in group 1.
  const Case cases[] = {{0, "S: 0", 31}, {21, "S: 0", 31}, {2, "S: 2", 2}, {1, "S: 1", 31}, {3, "S: 3", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.group);
    KardexInstallOptions o;
    o.print_flags = "010000000";
    o.warehouse_groups[1] = k.group;
    StockReport rep(o, [](KardexStation& r) {
      for (int n : {2, 32}) {
        Rec s = testsupport::kardex_stock_record(r.o, n);
        common::StockRecord{s}.set_selection_group_flags("11");
        testsupport::put_record(r.data(kf::kStock), 2941, n, s);
      }
    });
    EXPECT_EQ(rep.items().size(), k.items);
    if (k.items == 0) {
      EXPECT_TRUE(rep.pages.empty());  // no header, no totals, no fill
    } else {
      EXPECT_EQ(rep.pages[0].lines[4].at(56, 4), k.shown);
    }
  }
}

// The flagged warehouses with a title, in order; a flagged warehouse without one prints nothing.
TEST(RegkdxStockReport, FlaggedTitledWarehousesOnly) {
  KardexInstallOptions o;
  o.print_flags = "101100001";
  o.titles[8] = "ALMACEN NUEVE";
  StockReport rep(o);
  std::vector<std::string> warehouses;
  // No form feed between two reports: the page fill brings the next one to its own sheet.
  for (const auto& p : rep.pages)
    for (const auto& l : p.lines)
      if (l.at(2, 26) == "PLANEACION DE COCINA Y BAR") warehouses.push_back(l.at(28, 27));
  EXPECT_EQ(warehouses, (std::vector<std::string>{"ALM: 1 COCINA              ", "ALM: 3 TERRAZA             ",
                                                  "ALM: 9 ALMACEN NUEVE       "}));
}

TEST(RegkdxStockReport, FiftyCountedLinesAPageThenAFormFeed) {
  KardexInstallOptions o;
  o.raw_per_group = 60;
  o.print_flags = "100000000";
  StockReport rep(o);
  ASSERT_EQ(rep.pages.size(), 2u);
  // Page 1: 8 header lines, the title's 2 lines and 48 items; the 49th item opens page 2.
  EXPECT_EQ(rep.pages[0].lines.size(), 58u);
  EXPECT_EQ(rep.pages[0].lines.back().at(2, 7), "1010049");
  EXPECT_EQ(rep.pages[1].lines[1].at(68, 9), "HOJA:   2");
  EXPECT_EQ(rep.pages[1].lines[8].at(2, 7), "1010050");
  // Page 2 is filled to 57 - counter: 8 + 57 lines.
  EXPECT_EQ(rep.pages[1].lines.size(), 65u);
}

// ---------------------------------------------------------------------------------------------

// Another station holds a record or a whole file that the registration needs, for a while: the
// registration waits with "pd..." on the status line and then writes its document as usual.
TEST(RegkdxRun, ALockHeldByAnotherProcessIsRetriedUntilReleased) {
  struct Case {
    const char* name;
    const char* file;
    int length;
    uint32_t record;  // 0: the whole file, as a quantification holds the consumption file
  };
  const Case cases[] = {{"the inventory control record", kf::kControl, 535, 1},
                        {"the stock record of the line", kf::kStock, 2941, 2},
                        {"the whole consumption file", kf::kConsumption, 936, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KardexInstallOptions o;
    o.consumption = {{2, in_warehouse(1, 1000)}};
    KardexStation r(o);
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::unique_ptr<plat::RecordFile> f;
      if (plat::RecordFile::open(r.data(k.file), k.length, plat::OpenMode::Existing, f) != 0 ||
          (k.record ? f->lock(k.record) : f->lock_whole()) != 0)
        _exit(1);
      char c = 'L';
      if (write(from_child[1], &c, 1) != 1) _exit(1);
      // Held until the parent has seen its registration refused, then released.
      if (read(to_child[0], &c, 1) != 1) _exit(1);
      _exit((k.record ? f->unlock(k.record) : f->unlock_whole()) == 0 ? 0 : 1);
    }
    char c;
    ASSERT_EQ(read(from_child[0], &c, 1), 1);
    // The trap asks the station's clock for a pause between tries: the third one releases the
    // lock, after a look at the status line.
    struct ReleasingClock : plat::testing::FakeClock {
      plat::testing::Station* st = nullptr;
      int fd = -1;
      int tries = 0;
      bool released = false;
      std::string status;
      void sleep_ms(int) override {
        if (++tries == 1) status = st->text_at(23, 1, 5);
        if (tries == 3) {
          char go = 'G';
          released = write(fd, &go, 1) == 1;
        }
      }
    } clock;
    clock.st = &r.st;
    clock.fd = to_child[1];
    r.st.machine().clock = &clock;
    auto out = r.run();
    int status = 0;
    waitpid(pid, &status, 0);
    close(to_child[0]), close(to_child[1]), close(from_child[0]), close(from_child[1]);
    ASSERT_FALSE(out.script_exhausted);
    EXPECT_TRUE(clock.released);
    EXPECT_EQ(clock.status, "pd...");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(r.documents(), 1u);
    EXPECT_EQ(bytes::read_s4(r.control(), 511), 1.0f);
    EXPECT_EQ(bytes::read_d8(r.stock(2), 1873 + 8 * 6), 2.0);
  }
}

// While the registration prints its stock (it polls the pause key there), another open of the
// consumption file is refused any lock: the file is held for the run.
TEST(RegkdxRun, TheConsumptionFileIsHeldForTheRun) {
  KardexInstallOptions o;
  o.print_flags = "100000000";
  o.consumption = {{2, in_warehouse(1, 1000)}};
  KardexStation r(o);
  struct ProbingKeys : plat::testing::WatchingKeys {
    using WatchingKeys::WatchingKeys;
    fs::path lci;
    int refused = -1;
    std::optional<plat::Key> poll() override {
      if (refused < 0) {
        std::unique_ptr<plat::RecordFile> f;
        if (plat::RecordFile::open(lci, 936, plat::OpenMode::Existing, f) == 0) refused = f->lock(1);
      }
      return WatchingKeys::poll();
    }
  } keys(r.st);
  keys.lci = r.data(kf::kConsumption);
  r.run();
  EXPECT_EQ(keys.refused, plat::err::kPermissionDenied);
}

// The maintenance menu's first entry starts the registration, which comes back to the menu.
TEST(RegkdxRun, TheMenuEntryStartsTheRegistration) {
  testsupport::TempDir dir;
  plat::testing::Station st(dir.path());
  sample::write_installation(dir.path(), {.size = 0, .seed = 1, .passwords = false, .with_sales = false});
  // As the table of programs registers them: the menu's entry finds REGKDX under its DOS name.
  testsupport::add_outside_stand_ins(st);
  testsupport::add_system_programs(st);
  st.keys("5|1|1|{Enter}|{Esc}|{Esc}");
  auto out = st.run("\\PORTAL2\\MENUPR");
  ASSERT_FALSE(out.script_exhausted) << st.screen_utf8();
  EXPECT_EQ(out.started, (std::vector<std::string>{"\\PORTAL2\\MENUPR", "\\PORTAL2\\REGKDX", "\\ZIVEDI2\\KARINV",
                                                   "\\VRNKMN2\\AVISOK", "QUIRN2"}));
  // The sample's warehouses 1 and 2 are printed.
  EXPECT_NE(st.printed().find("ALM: 1 RESTAURANTE"), std::string::npos);
  EXPECT_NE(st.printed().find("ALM: 2 BAR"), std::string::npos);
}

}  // namespace
