// Program CUAINS on a hand-built installation: the explosion through the three recipe sections
// and both kinds of sub-recipe, the waste percentages, centre k into warehouse k, the bytes of
// the consumption records, the report as printed (read through the printout decoder), the
// bytes of the CSV export, the confirmation and its cancel, the stop at an invalid last sales
// date; on a second installation whose every value is worked out by hand, the consumption
// records, the whole printed page and the export in both units, the 4-byte steps of the
// explosion, the rounding of halves, a second run, a printer that fails mid-report and the
// progress shown meanwhile; and, on a generated installation, that the run which keeps
// catalogue records in memory leaves every byte the same as the run that reads and writes
// record by record.
#include "quantify/cuains/cuains.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/printout_decoder.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "plat/numfmt.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/quantify_installs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::Rec;

namespace {

using namespace testsupport::attr;
using testsupport::HandOptions;
using testsupport::MiniOptions;
using testsupport::kHandIngredients;
using testsupport::kIngredients;
using testsupport::hand_old_consumption;
using testsupport::old_consumption;
using testsupport::put_record;
using testsupport::record_of;
using testsupport::write_hand_install;
using testsupport::write_mini_install;

// A station with CUAINS and the programs outside the system.
struct CuainsStation {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  explicit CuainsStation(cuains::RunOptions options = {}) {
    testsupport::add_outside_stand_ins(st);
    st.add_program("CUAINS", [options](plat::Runtime& rt) { cuains::run(rt, options); });
  }
  fs::path data(const std::string& name) const { return st.data_dir() / name; }
  Rec lci(int recno) const { return record_of(data("LCI001.DAT"), 936, recno); }
  std::vector<common::printout::Page> pages() const { return common::printout::decode(st.printed()); }
};

// The waste-adjusted factor of a recipe path, as the program must store it.
float with_waste(float q, float w) { return float(((100.0 + double(w)) * double(q)) / 100.0); }

// What the explosion adds: per ingredient record, the factors of concept 2's walk in order.
struct Addition {
  int recno;
  float factor;
};
std::vector<Addition> plato_walk(bool waste) {
  auto f = [&](float q, float w) { return waste ? with_waste(q, w) : q; };
  const float q4a = float(1.5 * 0.5), q4b = float(1.5 * 2.0);      // line quantity 1.5 x type 4
  const float q5 = float(2.0 * 3.0);                               // 2 x type 5's type-4 line
  const float q54a = float(double(q5) * 0.5), q54b = float(double(q5) * 2.0);
  return {
      {2, f(2, 10)},       {3, f(q4a, 5)},   {5, f(q4b, 5)},  // section 1: ingredient, type 4
      {3, f(q54a, 0)},     {5, f(q54b, 0)},                   // type 5 -> its type 4
      {7, f(float(2.0 * 0.25), 0)},                           // type 5's ingredient
      {12, f(.5f, 0)},                                        // section 2, no waste
      {15, f(.25f, 0)},                                       // section 3, no waste
  };
}

// The consumption records after a run on the default sales: bytes 1-72 zeroed, then each
// addition x = factor x quantity sold added to the warehouse's current slot and to its month.
std::map<int, Rec> expected_consumption(bool waste, int runs = 1) {
  std::map<int, Rec> out;
  for (int n = 1; n <= kIngredients; ++n) {
    out[n] = old_consumption(n);
    common::LciRecord v{out[n]};
    v.zero_warehouse_consumption();
  }
  auto add = [&](int recno, int k, double x) {
    common::LciRecord v{out[recno]};
    v.set_warehouse_consumption(k, v.warehouse_consumption(k) + x);
    v.set_monthly_consumption(k, 5, v.monthly_consumption(k, 5) + x);
  };
  for (int run = 1; run <= runs; ++run) {
    for (int n = 1; n <= kIngredients; ++n)
      if (run > 1) common::LciRecord{out[n]}.zero_warehouse_consumption();
    for (int k : {2, 7}) {
      const double sold = k == 2 ? 3 : -1;
      for (const Addition& a : plato_walk(waste)) add(a.recno, k, double(a.factor) * sold);
    }
    add(12, 9, double(waste ? with_waste(.1f, 0) : .1f) * 4);  // ENSALADA's labour line, centre 9
  }
  return out;
}

std::string bytes_diff(const Rec& got, const Rec& want) {
  for (size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i]) return "first difference at byte " + std::to_string(i + 1);
  return "";
}

// ---------------------------------------------------------------------------------------------

TEST(CuainsExplosion, ConsumptionRecordsByteForByte) {
  for (bool waste : {true, false}) {
    for (bool record_at_a_time : {true, false}) {
      SCOPED_TRACE(std::string(waste ? "waste" : "no waste") + (record_at_a_time ? ", record at a time" : ""));
      cuains::RunOptions ro;
      ro.record_at_a_time = record_at_a_time;
      CuainsStation r(ro);
      MiniOptions o;
      o.include_waste = waste ? '1' : '0';
      write_mini_install(r.st.data_dir(), o);
      r.st.keys("1|{Enter}");
      auto out = r.st.run("CUAINS");
      ASSERT_FALSE(out.script_exhausted) << r.st.screen_utf8();
      const auto want = expected_consumption(waste);
      for (int n = 1; n <= kIngredients; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        EXPECT_EQ(bytes_diff(r.lci(n), want.at(n)), "");
      }
    }
  }
}

TEST(CuainsExplosion, WasteAndCentreToWarehouseValues) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  // The raw-material line 2 with waste 10 adds 2.2 (as a 4-byte real) x the quantity sold, into
  // the warehouse of the centre that sold it; centres without sales add nothing.
  Rec res = r.lci(2);
  common::LciRecord v{res};
  EXPECT_EQ(v.warehouse_consumption(2), double(2.2f) * 3);
  EXPECT_EQ(v.warehouse_consumption(7), -double(2.2f));
  for (int k : {1, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(v.warehouse_consumption(k), 0) << k;
  EXPECT_EQ(v.monthly_consumption(2, 5), 20 + double(2.2f) * 3);
  EXPECT_EQ(v.monthly_consumption(7, 5), 70 - double(2.2f));
  // A labour line never takes a waste percentage: .5 x 3 exactly.
  Rec cook = r.lci(12);
  common::LciRecord c{cook};
  EXPECT_EQ(c.warehouse_consumption(2), 1.5);
  EXPECT_EQ(c.warehouse_consumption(9), double(.1f) * 4);
  // Type 5 -> type 4: concept quantity x type-5 quantity x type-4 quantity (2 x 3 x .5 = 3 per
  // unit sold), with the concept line's waste (0), after the type-4 line reached directly
  // (1.5 x .5 with waste 5).
  Rec onion = r.lci(3);
  common::LciRecord o{onion};
  EXPECT_EQ(o.warehouse_consumption(2), 0 + double(with_waste(.75f, 5)) * 3 + 3.0 * 3);
  // Nothing reached the empty slot; the lettuce only through the type-5 line (not through the
  // lines behind the blank line of the type-4 sub-recipe or of the salad's section 1).
  EXPECT_EQ(bytes_diff(r.lci(4), expected_consumption(true).at(4)), "");
  Rec lettuce = r.lci(7);
  common::LciRecord l{lettuce};
  EXPECT_EQ(l.warehouse_consumption(2), .5 * 3);
  EXPECT_EQ(l.warehouse_consumption(9), 0);
}

TEST(CuainsExplosion, SecondRunKeepsCurrentAndAddsTheMonthAgain) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto want = expected_consumption(true, 2);
  for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(bytes_diff(r.lci(n), want.at(n)), "") << "record " << n;
}

// ---------------------------------------------------------------------------------------------

TEST(CuainsScreen, WarningBoxAndConfirmation) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  // A key other than 1, C or Esc is refused and the question comes again; then Esc cancels.
  r.st.keys("x|{Enter}|{Esc}|{Enter}");
  auto out = r.st.run("CUAINS");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(9, 10, 2), "\xDA\xC4");
  EXPECT_EQ(r.st.attr_at(9, 10), kWhiteOnGrey);
  EXPECT_EQ(r.st.text_at(10, 15, 44), " CUIDADO!!!... ESTE PROCESO ES MUY DELICADO ");
  EXPECT_EQ(r.st.attr_at(10, 15), kBlackOnWhite);
  EXPECT_EQ(r.st.text_at(11, 10, 56), "\xB3 El sistema cuantificar\xA0 todos los insumos requeridos \xB3");
  EXPECT_EQ(r.st.attr_at(11, 10), kWhiteOnGrey);
  EXPECT_EQ(r.st.text_at(14, 12, 50), "!!!!! Ser\xA0 borrada la cuantificaci\xA2n anterior !!!!");
  EXPECT_EQ(r.st.attr_at(14, 12), kRedOnGrey);
  EXPECT_EQ(r.st.attr_at(12, 65), kBlackOnGrey);
  EXPECT_EQ(r.st.text_at(16, 11, 55), std::string(54, '\xC4') + "\xD9");
  EXPECT_EQ(r.st.attr_at(16, 11), kBlackOnGrey);
  EXPECT_EQ(r.st.attr_at(16, 10), kWhiteOnGrey);
  EXPECT_EQ(r.st.text_at(3, 3, 19), "Cuantificar insumos");
  // The cancel ends through the tail: message, key cell right behind it.
  EXPECT_EQ(r.st.text_at(23, 1, 23), " Proceso cancelado...  ");
  EXPECT_EQ(r.st.attr_at(23, 2), kBlackOnWhite);
  EXPECT_EQ(r.st.attr_at(23, 23), kWhiteOnBlue);
  EXPECT_EQ(r.st.count_events("beep"), 2);  // "Invalido..." and the end
  // Nothing was written: no export, no printing, the consumption as it was.
  EXPECT_FALSE(fs::exists(r.data("CUA001.CSV")));
  EXPECT_EQ(r.st.printed(), "");
  for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(r.lci(n), old_consumption(n)) << n;
}

TEST(CuainsScreen, ConfirmationKeys) {
  struct Case {
    const char* keys;
    bool runs;
    int invalid;  // "Invalido..." warnings before the answer
  };
  const Case cases[] = {
      {"{Esc}|{Enter}", false, 0}, {"C|{Enter}", false, 0}, {"c|{Enter}", false, 0},
      {"{F1}|{Enter}|1|{Enter}", true, 1},  // an extended key is no answer
      {"2|{Enter}|x|{Enter}|1|{Enter}", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CuainsStation r;
    write_mini_install(r.st.data_dir());
    r.st.keys(c.keys);
    ASSERT_FALSE(r.st.run("CUAINS").script_exhausted);
    EXPECT_TRUE(r.st.key_source().exhausted());
    EXPECT_EQ(fs::exists(r.data("CUA001.CSV")), c.runs);
    EXPECT_EQ(r.st.text_at(23, 2, 21), c.runs ? "Fin de proceso...    " : "Proceso cancelado... ");
    // The warnings and the end beep; a completed run also beeps for the end of printing.
    EXPECT_EQ(r.st.count_events("beep"), c.invalid + 1 + (c.runs ? 1 : 0));
  }
}

TEST(CuainsScreen, InvalidLastSalesDateStopsBeforeAnythingIsWritten) {
  for (std::string date : {"991301", "990500", "99 506", "990532"}) {
    SCOPED_TRACE(date);
    CuainsStation r;
    MiniOptions o;
    o.last_sales_date = date;
    write_mini_install(r.st.data_dir(), o);
    r.st.keys("1|{Enter}");
    auto out = r.st.run("CUAINS");
    ASSERT_FALSE(out.script_exhausted);
    // One printer line, the reason on the status line with a key awaited after it; not the end
    // message of a run that worked.
    EXPECT_EQ(r.st.printed(), "*** LA ULTIMA FECHA " + date + ", DE VENTA ES INCORRECTA\r\n");
    const std::string reason = "LA ULTIMA FECHA " + date + ", DE VENTA ES INCORRECTA";
    EXPECT_EQ(r.st.text_at(23, 2, int(reason.size())), reason);
    EXPECT_EQ(r.st.attr_at(23, 2), kBlackOnWhite);
    EXPECT_EQ(r.st.attr_at(23, 2 + int(reason.size())), kWhiteOnBlue);
    EXPECT_EQ(r.st.row(23).find("Fin de proceso"), std::string::npos);
    EXPECT_TRUE(r.st.key_source().exhausted());  // the key after the message was read
    EXPECT_FALSE(fs::exists(r.data("CUA001.CSV")));
    for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(r.lci(n), old_consumption(n)) << n;
  }
}

TEST(CuainsScreen, CompletedRunEndsWithFinDeProceso) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  auto out = r.st.run("CUAINS");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(23, 1, 23), " Fin de proceso...     ");
  EXPECT_EQ(r.st.attr_at(23, 23), kWhiteOnBlue);
  // The report's progress stood on the status line, not in the box (erased at the end).
  EXPECT_EQ(r.st.text_at(19, 53, 26), std::string(26, ' '));
  const auto& ev = r.st.events();
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[1], "start \\ZIVEDI2\\KARINV");
}

TEST(CuainsScreen, RefusedPasswordEndsBeforeAnyFileIsTouched) {
  CuainsStation r;
  MiniOptions o;
  o.password = "CUA44";
  write_mini_install(r.st.data_dir(), o);
  r.st.keys("CUA45");
  auto out = r.st.run("CUAINS");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(10, 15, 8), std::string(8, ' '));  // no warning box
  EXPECT_EQ(r.st.count_events("start \\ZIVEDI2\\KARINV"), 0);
  EXPECT_EQ(r.st.printed(), "");
  EXPECT_FALSE(fs::exists(r.data("CUA001.CSV")));
  for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(r.lci(n), old_consumption(n)) << n;
  // The system-state flag is left alone: "1" would let the next sign-on skip the system password.
  EXPECT_FALSE(fs::exists(r.data("SISTEMA.KMN")));
}

TEST(CuainsScreen, InvalidComputerDateBecomesFirstOfJune93) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.clock().date = "13-45-1999";
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  EXPECT_EQ(r.st.text_at(2, 3, 11), "01-Jun-1993");
  const auto pages = r.pages();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].lines[1].at(2, 16), "FECHA: 01-Jun-93");
  EXPECT_EQ(read_file(r.data("CUA001.CSV")).find("\"01-Jun-93\"\r\n"), 67u);  // the end of the title row
}

// ---------------------------------------------------------------------------------------------
// The report, read through the printout decoder.

const common::printout::Line* find_line(const std::vector<common::printout::Page>& pages, const std::string& code,
                                        int* page = nullptr) {
  for (size_t p = 0; p < pages.size(); ++p)
    for (const auto& l : pages[p].lines)
      if (l.at(2, 7) == code) {
        if (page) *page = int(p) + 1;
        return &l;
      }
  return nullptr;
}

TEST(CuainsReport, PageHeaderAndIngredientLines) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.clock().date = "07-05-1999";
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  ASSERT_EQ(pages.size(), 1u);
  const auto& L = pages[0].lines;
  ASSERT_GE(L.size(), 12u);
  using common::printout::Mode;
  EXPECT_EQ(L[0].bytes, "\x1b!\x08" + std::string(77, '\xCD') + std::string("\x1b!\x00", 3));
  EXPECT_EQ(L[1].bytes, " FECHA: 05-Jul-99" + std::string(51, ' ') + "HOJA:   1");
  EXPECT_EQ(L[2].bytes, "\x1b!(" + std::string(9, ' ') + "CONSUMOS POR ALMACEN");
  // "COCINA DE PRUEBA" (16): column INT((77 - 16) / 2) + 1 = 31, so 29 blanks follow the code.
  EXPECT_EQ(L[3].bytes, std::string("\x1b!\x00", 3) + std::string(29, ' ') + "COCINA DE PRUEBA");
  EXPECT_EQ(L[4].bytes, " PLANEACION DE COCINA Y BAR  Ventas del dia 06-May-99" + std::string(11, ' ') +
                            "Materia prima\x1b!\x04");
  EXPECT_EQ(L[5].text.substr(0, 9), "\u2552\u2550\u2550");
  EXPECT_EQ(L[6].mode, Mode::Condensed);
  // The first group title: a blank line, then the title at column 7 in emphasised print.
  EXPECT_EQ(L[8].bytes, "");
  EXPECT_EQ(L[9].mode, Mode::Emphasised);
  EXPECT_EQ(L[9].at(7, 6), "CARNES");
  EXPECT_EQ(L[9].at(1, 6), "!     ");

  // RES: 2.2 x 3 = 6.60 in warehouse 2, -2.20 in warehouse 7, the others blank; total 4.40.
  const auto* res = find_line(pages, "1010002");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->mode, Mode::Condensed);
  EXPECT_EQ(res->at(1, 1), "!");
  EXPECT_EQ(res->at(10, 27), "RES" + std::string(24, ' '));
  EXPECT_EQ(res->at(38, 4), "GR  ");
  EXPECT_EQ(res->at(42, 9), std::string(9, ' '));
  EXPECT_EQ(res->at(51, 9), "     6.60");
  EXPECT_EQ(res->at(96, 9), "    -2.20");
  EXPECT_EQ(res->at(123, 10), "      4.40");
  EXPECT_EQ(res->columns.size(), 132u);
  // The salsa: 1.5 x 2 x 1.05 and 2 x 3 x 2, times 3 sold in centre 2.
  const auto* salsa = find_line(pages, "1010005");
  ASSERT_NE(salsa, nullptr);
  EXPECT_EQ(salsa->at(10, 27), "SALSA \"BRAVA\"" + std::string(14, ' '));
  EXPECT_EQ(salsa->at(51, 9), "    45.45");
  // No line for an ingredient without consumption, for the empty slot or a title record.
  EXPECT_EQ(find_line(pages, "1010001"), nullptr);
  EXPECT_EQ(find_line(pages, "1010004"), nullptr);
}

TEST(CuainsReport, SubtotalsTotalsAndPageFill) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> t;
  for (const auto& l : pages[0].lines) t.push_back(l.trimmed());
  auto at = [&](const std::string& s) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == s) return int(i);
    return -1;
  };
  const int raw = at("TOTAL         :        4  Materia prima En Unidad de an\xA0lisis");
  ASSERT_GT(raw, 0);
  EXPECT_EQ(t[size_t(raw - 1)], "!");  // ESC "!" 4 and one blank
  EXPECT_EQ(pages[0].lines[size_t(raw)].bytes,
            "TOTAL         :        4  Materia prima En Unidad de an\xA0lisis  ");
  EXPECT_GT(at("TOTAL         :        1  Mano de obra  En Unidad de an\xA0lisis"), raw);
  const int last = at("TOTAL         :        1  Equipo        En Unidad de an\xA0lisis");
  ASSERT_GT(last, raw);
  const int global = at("TOTAL GLOBAL  :        6  Insumos");
  EXPECT_EQ(global, last + 2);
  EXPECT_EQ(t[size_t(global + 1)].substr(0, 18), "COSTO DE VENTA:  $");
  // Page fill, 58 - counter blank lines after the cost. Counted: 4 group titles x 2 lines and 6
  // ingredient lines by the page breaks, then 3 type subtotals x 2 and the global total's 3.
  const int counter = 4 * 2 + 6 + 3 * 2 + 3;
  const size_t fill = pages[0].lines.size() - size_t(global + 2);
  EXPECT_EQ(fill, size_t(58 - counter));
  for (size_t i = size_t(global + 2); i < pages[0].lines.size(); ++i) EXPECT_EQ(pages[0].lines[i].bytes, "");
}

TEST(CuainsReport, PurchaseUnitsConvertAndExportMoreDecimals) {
  CuainsStation r;
  MiniOptions o;
  o.report_unit = '1';
  o.sales = {{5, {3, 0, 0, 0, 0, 0, 0, 0, 0}}};  // PRUEBA: 4 x 3 = 12 g of onion, 7 x 3 = 21 ml of salsa
  write_mini_install(r.st.data_dir(), o);
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  const auto* onion = find_line(pages, "1010003");
  ASSERT_NE(onion, nullptr);
  EXPECT_EQ(onion->at(38, 4), "KG  ");
  EXPECT_EQ(onion->at(42, 9), "     0.01");
  const auto* salsa = find_line(pages, "1010005");  // conversion factor 0 counts as 1
  ASSERT_NE(salsa, nullptr);
  EXPECT_EQ(salsa->at(38, 4), "LT  ");
  EXPECT_EQ(salsa->at(42, 9), "    21.00");
  const std::string csv = read_file(r.data("CUA001.CSV"));
  EXPECT_NE(csv.find("\"1010003\",\"CEBOLLA" + std::string(38, ' ') + "\",\"KG  \",.012,0,0,0,0,0,0,0,0,.012\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\" \",\"TOTAL\",2,\"Materia prima\",\" En \",\"Unidad de compra  \",\" \"\r\n"), std::string::npos);
  // 1.5 minutes of the stove are .025 hours.
  EXPECT_NE(csv.find("\"HR  \",.025,0,0,0,0,0,0,0,0,.025\r\n"), std::string::npos);
  // The cost of sale stays in analysis units: 12 x .25 + 21 x .125 + 1.5 x .5.
  EXPECT_NE(csv.find("\" \",\"COSTO DE VENTA\",6.375\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The export.

TEST(CuainsExport, WholeFileBytes) {
  CuainsStation r;
  MiniOptions o;
  // 12 and 8 g of onion, 21 and 14 ml of salsa, 1.5 and 1 minutes of the stove.
  o.sales = {{5, {3, 0, 0, 0, 0, 0, 0, 0, 2}}};
  write_mini_install(r.st.data_dir(), o);
  r.st.clock().date = "07-05-1999";
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const std::string blank = "\" \",";
  std::string want;
  want += "\"CONSUMOS POR ALMACEN\",";
  for (int i = 0; i < 11; ++i) want += blank;
  want += "\"05-Jul-99\"\r\n";
  want += "\"COCINA DE PRUEBA\"\r\n";
  want += "\"VENTAS DEL DIA\",\" \",\"06-May-99\"\r\n";
  want += "\"INSUMO\",\"DESCRIPCION\",\"UNID\",\"ALM 1\",\"ALM 2\",\"ALM 3\",\"ALM 4\",\"ALM 5\",\"ALM 6\",\"ALM 7\","
          "\"ALM 8\",\"ALM 9\",\"TOTAL\"\r\n";
  want += "\"1010003\",\"CEBOLLA" + std::string(38, ' ') + "\",\"GR  \",12,0,0,0,0,0,0,0,8,20\r\n";
  // A double quote inside a text field is doubled.
  want += "\"1010005\",\"SALSA \"\"BRAVA\"\"" + std::string(32, ' ') + "\",\"ML  \",21,0,0,0,0,0,0,0,14,35\r\n";
  // A change of type closes the type before it; the last type printed has rows of its own.
  want += "\" \",\"TOTAL\",2,\"Materia prima\",\" En \",\"Unidad de an\xA0lisis\",\" \"\r\n";
  want += "\"3010002\",\"ESTUFA" + std::string(39, ' ') + "\",\"MIN \",1.5,0,0,0,0,0,0,0,1,2.5\r\n";
  want += "\" \"\r\n\" \",\"TOTAL\",1,\"Equipo       \",\" EN \",\"Unidad de an\xA0lisis\",\" DE \",\" \"\r\n";
  want += "\" \"\r\n\" \",\"TOTAL GLOBAL\",3,\"INSUMOS\"\r\n";
  want += "\" \",\"COSTO DE VENTA\",10.625\r\n";
  EXPECT_EQ(read_file(r.data("CUA001.CSV")), want);
}

TEST(CuainsExport, NothingPrintedLeavesOnlyTheHeaderRows) {
  CuainsStation r;
  MiniOptions o;
  o.sales = {};
  write_mini_install(r.st.data_dir(), o);
  testsupport::write_file(r.data("CUA001.CSV"), "left over from an earlier run\r\n");
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const std::string csv = read_file(r.data("CUA001.CSV"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
  EXPECT_EQ(csv.find("left over"), std::string::npos);
  EXPECT_EQ(r.st.printed(), "");  // no page, no fill
}

// ---------------------------------------------------------------------------------------------
// The run that keeps catalogue records in memory against the run record by record, on a
// generated installation of some hundreds of concepts with sales in all nine centres.

std::map<std::string, std::string> all_files(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().filename().string()] = read_file(e.path());
  return m;
}

TEST(CuainsCache, SameBytesAsRecordAtATime) {
  struct Result {
    std::map<std::string, std::string> files;
    std::string printed;
    cuains::IoCounts counts;
  };
  auto run = [](bool record_at_a_time, uint8_t unit) {
    Result res;
    cuains::RunOptions ro;
    ro.record_at_a_time = record_at_a_time;
    ro.counts = &res.counts;
    CuainsStation r(ro);
    sample::Options so;
    so.size = 600;
    so.seed = 7;
    so.with_sales = true;
    const sample::Summary sum = sample::write_installation(r.dir.path(), so);
    {
      // Purchase units and the waste, so that both paths of the report and the explosion count.
      const std::string par = plat::rtrim(sum.parameters_file_name);
      const fs::path par_file = r.st.data_dir() / par.substr(par.find(':') == std::string::npos ? 0 : par.find(':') + 1);
      Rec c = record_of(par_file, 512, 1);
      common::ControlRecord v{c};
      v.set_report_unit(unit);
      v.set_include_waste('1');
      put_record(par_file, 512, 1, c);
    }
    r.st.keys("1|{Enter}");
    auto out = r.st.run("CUAINS");
    EXPECT_FALSE(out.script_exhausted);
    res.files = all_files(r.st.data_dir());
    res.printed = r.st.printed();
    return res;
  };
  for (uint8_t unit : {'0', '1'}) {
    const Result slow = run(true, unit);
    const Result fast = run(false, unit);
    ASSERT_EQ(slow.files.size(), fast.files.size());
    for (const auto& [name, bytes] : slow.files) {
      ASSERT_TRUE(fast.files.count(name)) << name;
      EXPECT_TRUE(fast.files.at(name) == bytes) << name << " differs";
    }
    EXPECT_TRUE(fast.printed == slow.printed);
    // Several pages, each opened by the header with its own page number.
    const auto pages = common::printout::decode(fast.printed);
    ASSERT_GT(pages.size(), 3u);
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_GT(pages[p].lines.size(), 8u);
      EXPECT_EQ(pages[p].lines[0].bytes.substr(3, 3), "\xCD\xCD\xCD");
      EXPECT_EQ(pages[p].lines[1].at(69, 9), plat::format_using("HOJA: ###", {double(p + 1)}));
    }
    EXPECT_LT(fast.counts.reads + fast.counts.writes, (slow.counts.reads + slow.counts.writes) / 3);
  }
}

// ---------------------------------------------------------------------------------------------
// The record layouts of the files beside the catalogues, against hand-built bytes.

using testsupport::bytes::d8;

TEST(CuainsRecords, ConsumptionRecordLayout) {
  Rec b(936, 0xAA);
  common::LciRecord v{b};
  v.zero_warehouse_consumption();
  v.set_warehouse_consumption(3, 1.5);
  v.set_monthly_consumption(2, 12, -2.25);
  Rec want(936, 0xAA);
  std::fill(want.begin(), want.begin() + 72, 0);
  const std::string w3 = d8(1.5), m212 = d8(-2.25);
  std::copy(w3.begin(), w3.end(), want.begin() + 16);          // bytes 17-24
  std::copy(m212.begin(), m212.end(), want.begin() + 256);     // 73 + 96 + 88 = byte 257
  EXPECT_EQ(b, want);
  // Reading: warehouse 9, month 1 at bytes 841-848; warehouse 1, month 12 at 161-168.
  const std::string x = d8(7.75), y = d8(1e300);
  std::copy(x.begin(), x.end(), b.begin() + 840);
  std::copy(y.begin(), y.end(), b.begin() + 160);
  EXPECT_EQ(v.monthly_consumption(9, 1), 7.75);
  EXPECT_EQ(v.monthly_consumption(1, 12), 1e300);
  std::fill(b.begin() + 64, b.begin() + 72, ' ');  // a slot of blanks reads as 0
  EXPECT_EQ(v.warehouse_consumption(9), 0);
}

TEST(CuainsRecords, PluLocationAndTsaLayouts) {
  std::string plc = "12345" "6010002" "xy";
  common::PlcRecord p{plat::Bytes(reinterpret_cast<uint8_t*>(plc.data()), plc.size())};
  EXPECT_EQ(p.plu(), "12345");
  EXPECT_EQ(p.key_code(), "6010002");
  p.set_plu("9");
  EXPECT_EQ(plc, "9    6010002xy");

  Rec vpl(936, 0x11);
  common::VplRecord v{vpl};
  v.set_location_quantities(9, 2.5);
  EXPECT_EQ(std::string(vpl.begin() + 64, vpl.begin() + 72), d8(2.5));
  EXPECT_EQ(vpl[63], 0x11);
  EXPECT_EQ(vpl[72], 0x11);
  EXPECT_EQ(v.block(1).data(), vpl.data() + 72);
  EXPECT_EQ(v.block(9).data(), vpl.data() + 840);
  EXPECT_EQ(v.block(9).size(), 96u);

  std::string tsa = "ABcd";
  common::TsaRecord t{plat::Bytes(reinterpret_cast<uint8_t*>(tsa.data()), tsa.size())};
  EXPECT_EQ(t.first_pair(), "AB");
  EXPECT_EQ(t.third_byte(), 'c');
  EXPECT_EQ(t.fourth_byte(), 'd');
}

TEST(CuainsRecords, ExportRows) {
  struct Case {
    std::string got, want;
  };
  const std::array<double, 9> q = {1, 0, -.5, 0, 0, 0, 0, 0, 1e20};
  const std::vector<Case> cases = {
      {common::cua_company_row("LA \"CASA\" \"\""), "\"LA \"\"CASA\"\" \"\"\"\"\"\r\n"},
      {common::cua_sales_date_row("06-May-99"), "\"VENTAS DEL DIA\",\" \",\"06-May-99\"\r\n"},
      {common::cua_ingredient_row("1010002", "RES ", "GR  ", q, 1e20),
       "\"1010002\",\"RES \",\"GR  \",1,0,-.5,0,0,0,0,0,1E+20,1E+20\r\n"},
      {common::cua_type_subtotal_row(16777217, "Equipo       ", "Unidad de compra  "),
       "\" \",\"TOTAL\",1.677722E+07,\"Equipo       \",\" En \",\"Unidad de compra  \",\" \"\r\n"},
      {common::cua_cost_of_sale_row(1234567.125), "\" \",\"COSTO DE VENTA\",1234567.125\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The record after the run, by hand: bytes 1-72 the current consumption of each warehouse
// (nine 8-byte reals), May of warehouse k at bytes 73 + 96(k - 1) + 32; all else as before.
Rec hand_consumption(int recno, const std::array<double, 9>& current, const std::array<double, 9>& may) {
  Rec r = hand_old_consumption(recno);
  for (size_t k = 0; k < 9; ++k) {
    const std::string c = d8(current[k]), m = d8(may[k]);
    std::copy(c.begin(), c.end(), r.begin() + long(8 * k));
    std::copy(m.begin(), m.end(), r.begin() + long(72 + 96 * k + 32));
  }
  return r;
}

struct HandRecord {
  int recno;
  std::array<double, 9> current, may;
};
constexpr double M = 100;  // May before the run
const std::vector<HandRecord> kHandAfterOneRun = {
    {1, {}, {M, M, M, M, M, M, M, M, M}},
    {2,
     {7.400000095367431640625, 0, 0, 11.1000001430511474609375, 0, 0, 0, 0, 24},
     {107.400000095367431640625, M, M, 111.1000001430511474609375, M, M, M, M, 124}},
    {3, {0, 0, 0, 0, 0, 0, 0, 0, 2}, {M, M, M, M, M, M, M, M, 102}},
    {4, {1.5, 0, 0, 2.25, 0, 0, 0, 0, 12}, {101.5, M, M, 102.25, M, M, M, M, 112}},
    {5, {}, {M, M, M, M, M, M, M, M, M}},
    {6, {1, 0, 0, 1.5, 0, 0, 0, 0, 0}, {101, M, M, 101.5, M, M, M, M, M}},
    {7, {}, {M, M, M, M, M, M, M, M, M}},
    {8, {.5, 0, 0, .75, 0, 0, 0, 0, 0}, {100.5, M, M, 100.75, M, M, M, M, M}},
};
// A second run on the same sales: the current consumption the same, May added to once more.
const std::vector<HandRecord> kHandAfterTwoRuns = {
    {1, {}, {M, M, M, M, M, M, M, M, M}},
    {2,
     {7.400000095367431640625, 0, 0, 11.1000001430511474609375, 0, 0, 0, 0, 24},
     {114.80000019073486328125, M, M, 122.200000286102294921875, M, M, M, M, 148}},
    {3, {0, 0, 0, 0, 0, 0, 0, 0, 2}, {M, M, M, M, M, M, M, M, 104}},
    {4, {1.5, 0, 0, 2.25, 0, 0, 0, 0, 12}, {103, M, M, 104.5, M, M, M, M, 124}},
    {5, {}, {M, M, M, M, M, M, M, M, M}},
    {6, {1, 0, 0, 1.5, 0, 0, 0, 0, 0}, {102, M, M, 103, M, M, M, M, M}},
    {7, {}, {M, M, M, M, M, M, M, M, M}},
    {8, {.5, 0, 0, .75, 0, 0, 0, 0, 0}, {101, M, M, 101.5, M, M, M, M, M}},
};

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The export of the hand-built installation: the analysis units as computed above; in
// purchase units each warehouse's value divided by the conversion factor and rounded to four
// decimals (HARINA 7.4 / 1000 = .0074, SAL 2.25 / 500 = .0045, PANADERO 1 / 60 = .01666... ->
// .0167, HORNO .5 / 60 = .00833... -> .0083, ACEITE's factor 0 taken as 1), the totals the sums
// of the nine shown values. The cost of sale is in analysis units either way:
// 42.5 x .25 + 2 x .5 + 15.75 x .125 + 2.5 x 2 + 1.25 x 1 = 19.84375.
std::string hand_export(bool purchase) {
  const std::string an = "Unidad de an\xA0lisis", pu = "Unidad de compra  ";
  const std::string& unit_name = purchase ? pu : an;
  std::string s = "\"CONSUMOS POR ALMACEN\",";
  for (int i = 0; i < 11; ++i) s += "\" \",";
  s += "\"05-Jul-99\"\r\n\"PANADERIA LA ESPIGA\"\r\n\"VENTAS DEL DIA\",\" \",\"06-May-99\"\r\n";
  s += "\"INSUMO\",\"DESCRIPCION\",\"UNID\",\"ALM 1\",\"ALM 2\",\"ALM 3\",\"ALM 4\",\"ALM 5\",\"ALM 6\",\"ALM 7\","
       "\"ALM 8\",\"ALM 9\",\"TOTAL\"\r\n";
  auto row = [&](const char* code, const char* description, const char* unit, const char* values) {
    s += std::string("\"") + code + "\",\"" + pad(description, 45) + "\",\"" + pad(unit, 4) + "\"," + values + "\r\n";
  };
  if (!purchase) {
    row("1010002", "HARINA", "GR", "7.4,0,0,11.1,0,0,0,0,24,42.5");
    row("1010003", "ACEITE", "ML", "0,0,0,0,0,0,0,0,2,2");
    row("1010004", "SAL", "GR", "1.5,0,0,2.25,0,0,0,0,12,15.75");
  } else {
    row("1010002", "HARINA", "KG", ".0074,0,0,.0111,0,0,0,0,.024,.0425");
    row("1010003", "ACEITE", "LT", "0,0,0,0,0,0,0,0,2,2");
    row("1010004", "SAL", "KG", ".003,0,0,.0045,0,0,0,0,.024,.0315");
  }
  s += "\" \",\"TOTAL\",3,\"Materia prima\",\" En \",\"" + unit_name + "\",\" \"\r\n";
  row("2010002", "PANADERO", purchase ? "HR" : "MIN", purchase ? ".0167,0,0,.025,0,0,0,0,0,.0417" : "1,0,0,1.5,0,0,0,0,0,2.5");
  s += "\" \",\"TOTAL\",1,\"Mano de obra \",\" En \",\"" + unit_name + "\",\" \"\r\n";
  row("3010002", "HORNO", purchase ? "HR" : "MIN", purchase ? ".0083,0,0,.0125,0,0,0,0,0,.0208" : ".5,0,0,.75,0,0,0,0,0,1.25");
  s += "\" \"\r\n\" \",\"TOTAL\",1,\"Equipo       \",\" EN \",\"" + unit_name + "\",\" DE \",\" \"\r\n";
  s += "\" \"\r\n\" \",\"TOTAL GLOBAL\",5,\"INSUMOS\"\r\n";
  s += "\" \",\"COSTO DE VENTA\",19.84375\r\n";
  return s;
}

// A report line by hand: ESC "!" 4, the code at column 2, the description's first 27
// characters at 10, the unit at 38, the warehouses at 42 + 9(k - 1) (blank for a zero), the
// total at 123.
std::string hand_line(const char* code, const char* description, const char* unit,
                      const std::array<const char*, 9>& values, const char* total) {
  std::string s = std::string("\x1b!\x04", 3) + code + " " + pad(description, 27) + " " + pad(unit, 4);
  for (const char* v : values) s += v ? v : "         ";
  return s + total;
}

TEST(CuainsHandCalculation, ConsumptionReportAndExportBytes) {
  for (bool purchase : {false, true}) {
    for (bool record_at_a_time : {false, true}) {
      SCOPED_TRACE(std::string(purchase ? "purchase units" : "analysis units") +
                   (record_at_a_time ? ", record at a time" : ""));
      cuains::RunOptions ro;
      ro.record_at_a_time = record_at_a_time;
      CuainsStation r(ro);
      HandOptions o;
      o.report_unit = purchase ? '1' : '0';
      write_hand_install(r.st.data_dir(), o);
      r.st.clock().date = "07-05-1999";
      r.st.keys("1|{Enter}");
      ASSERT_FALSE(r.st.run("CUAINS").script_exhausted) << r.st.screen_utf8();

      for (const HandRecord& h : kHandAfterOneRun) {
        SCOPED_TRACE("consumption record " + std::to_string(h.recno));
        EXPECT_EQ(bytes_diff(r.lci(h.recno), hand_consumption(h.recno, h.current, h.may)), "");
      }
      EXPECT_EQ(read_file(r.data("CUA001.CSV")), hand_export(purchase));

      const auto pages = r.pages();
      ASSERT_EQ(pages.size(), 1u);
      std::vector<std::string> got;
      for (const auto& l : pages[0].lines) got.push_back(l.bytes);
      const std::string unit_name = purchase ? "Unidad de compra  " : "Unidad de an\xA0lisis";
      const std::string C("\x1b!\x04", 3), E("\x1b!\x08", 3);
      std::vector<std::string> want = {
          E + std::string(77, '\xCD') + std::string("\x1b!\x00", 3),
          " FECHA: 05-Jul-99" + std::string(51, ' ') + "HOJA:   1",
          "\x1b!(" + std::string(9, ' ') + "CONSUMOS POR ALMACEN",
          // "PANADERIA LA ESPIGA" has 19 characters: column INT((77 - 19) / 2) + 1 = 30.
          std::string("\x1b!\x00", 3) + std::string(28, ' ') + "PANADERIA LA ESPIGA",
          " PLANEACION DE COCINA Y BAR  Ventas del dia 06-May-99" + std::string(11, ' ') + "Materia prima" + C,
          got.size() > 5 ? got[5] : "", got.size() > 6 ? got[6] : "", got.size() > 7 ? got[7] : "",  // the box
          "",
          E + "     " + pad("MATERIA PRIMA", 45),
      };
      if (!purchase) {
        want.push_back(hand_line("1010002", "HARINA", "GR", {"     7.40", 0, 0, "    11.10", 0, 0, 0, 0, "    24.00"},
                                 "     42.50"));
        want.push_back(hand_line("1010003", "ACEITE", "ML", {0, 0, 0, 0, 0, 0, 0, 0, "     2.00"}, "      2.00"));
        want.push_back(hand_line("1010004", "SAL", "GR", {"     1.50", 0, 0, "     2.25", 0, 0, 0, 0, "    12.00"},
                                 "     15.75"));
      } else {
        // .0074 and .0111 print 0.01, .003 and .0045 print 0.00: shown, as they are not 0.
        want.push_back(hand_line("1010002", "HARINA", "KG", {"     0.01", 0, 0, "     0.01", 0, 0, 0, 0, "     0.02"},
                                 "      0.04"));
        want.push_back(hand_line("1010003", "ACEITE", "LT", {0, 0, 0, 0, 0, 0, 0, 0, "     2.00"}, "      2.00"));
        want.push_back(hand_line("1010004", "SAL", "KG", {"     0.00", 0, 0, "     0.00", 0, 0, 0, 0, "     0.02"},
                                 "      0.03"));
      }
      auto subtotal = [&](const char* count, const std::string& title) {
        want.push_back(C + " ");
        want.push_back(std::string("TOTAL         :        ") + count + "  " + title + " En " + unit_name + "  ");
      };
      subtotal("3", "Materia prima");
      want.push_back("");
      want.push_back(E + "     " + pad("MANO DE OBRA", 45));
      want.push_back(purchase ? hand_line("2010002", "PANADERO", "HR", {"     0.02", 0, 0, "     0.03", 0, 0, 0, 0, 0},
                                          "      0.04")
                              : hand_line("2010002", "PANADERO", "MIN", {"     1.00", 0, 0, "     1.50", 0, 0, 0, 0, 0},
                                          "      2.50"));
      subtotal("1", "Mano de obra ");
      want.push_back("");
      want.push_back(E + "     " + pad("EQUIPO", 45));
      want.push_back(purchase ? hand_line("3010002", "HORNO", "HR", {"     0.01", 0, 0, "     0.01", 0, 0, 0, 0, 0},
                                          "      0.02")
                              : hand_line("3010002", "HORNO", "MIN", {"     0.50", 0, 0, "     0.75", 0, 0, 0, 0, 0},
                                          "      1.25"));
      subtotal("1", "Equipo       ");
      want.push_back(C + " ");
      want.push_back("TOTAL GLOBAL  :        5  Insumos");
      want.push_back("COSTO DE VENTA:  $          19.84");
      // Counted: 3 group titles of 2 lines, 5 ingredient lines, 3 subtotals of 2, the totals' 3:
      // 20, so a one-page report is filled with 58 - 20 blank lines.
      for (int i = 0; i < 38; ++i) want.push_back("");
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
      EXPECT_EQ(pages[0].lines[5].columns.size(), 132u);
    }
  }
}

TEST(CuainsHandCalculation, SecondRunKeepsCurrentAndAddsTheMonthAgain) {
  CuainsStation r;
  write_hand_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const std::string first_export = read_file(r.data("CUA001.CSV"));
  r.st.keys("1|{Enter}");
  ASSERT_FALSE(r.st.run("CUAINS").script_exhausted);
  for (const HandRecord& h : kHandAfterTwoRuns) {
    SCOPED_TRACE("consumption record " + std::to_string(h.recno));
    EXPECT_EQ(bytes_diff(r.lci(h.recno), hand_consumption(h.recno, h.current, h.may)), "");
  }
  EXPECT_EQ(read_file(r.data("CUA001.CSV")), first_export);
}

TEST(CuainsHandCalculation, EachProductStoredAsAFourByteRealInTurn) {
  // BOLLO: RELLENO x .1 with waste 10; RELLENO: MASA x .1; MASA: HARINA x 2.7; sold 3 in
  // centre 9. As 4-byte reals .1 is 0.100000001490116119384765625 and 2.7 is
  // 2.7000000476837158203125. Each step is stored as a 4-byte real before the next:
  //   RELLENO's MASA line  .1 x .1                -> 0.010000000707805156707763671875
  //   MASA's HARINA line   that x 2.7             -> 0.027000002562999725341796875
  //   the waste            110 x that / 100       -> 0.029700003564357757568359375
  //   x 3 sold (8 bytes)                          =  0.089100010693073272705078125
  // Kept wide until the waste, the result would be 0.0297000017...; kept wide in RELLENO's
  // step only, 0.02969999983....
  // ACEITE: RELLENO's .125 x .1 -> 0.012500000186264514923095703125, with the waste
  //   0.01374999992549419403076171875, x 3 = 0.04124999977648258209228515625.
  CuainsStation r;
  HandOptions o;
  o.bollo_quantity = .1f;
  o.bollo_waste = 10;
  o.relleno_masa = .1f;
  o.masa_harina = 2.7f;
  o.sales = {{3, {0, 0, 0, 0, 0, 0, 0, 0, 3}}};
  write_hand_install(r.st.data_dir(), o);
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const Rec harina = r.lci(2), aceite = r.lci(3);
  EXPECT_EQ(std::string(harina.begin() + 64, harina.begin() + 72), d8(0.089100010693073272705078125));
  EXPECT_EQ(std::string(aceite.begin() + 64, aceite.begin() + 72), d8(0.04124999977648258209228515625));
  // And the same added to May of warehouse 9.
  EXPECT_EQ(std::string(harina.begin() + 72 + 96 * 8 + 32, harina.begin() + 72 + 96 * 8 + 40),
            d8(100.089100010693073272705078125));
}

TEST(CuainsHandCalculation, RoundingToTenThousandthsCutsExactHalves) {
  // SERVICIO's one line is PANADERO x 1: its consumption in warehouse 2 is the quantity sold
  // there, exactly. Warehouse 1 sells 1 so that the line is always shown. round4 adds
  // 0.4999999873689376 to x * 10000 (subtracts it below zero) and cuts: a value that lies on a
  // half, or less than about 1.3e-8 above it, goes toward zero; the picture "######.##" then
  // rounds a half hundredth of what is left away from zero.
  struct Case {
    double sold;
    const char* exported;  // warehouse 2 in the export
    const char* printed;   // warehouse 2 on paper
  };
  const Case cases[] = {
      {0.03125, ".0312", "     0.03"},        // 312.5 exactly: cut
      {-0.03125, "-.0312", "    -0.03"},
      {0.00025, ".0002", "     0.00"},        // 2.5 exactly
      {0.00255, ".0025", "     0.00"},        // 25.500000000000004: a hair above, still cut
      {0.031250000001, ".0312", "     0.03"},  // 312.50000001, and + .4999999874 stays below 313
      {0.0312500001, ".0313", "     0.03"},    // 312.500001: raised
      {0.125, ".125", "     0.13"},          // 1250 exactly; the picture raises the half hundredth
      {-0.125, "-.125", "    -0.13"},
      {0.00004999, "0", "         "},        // rounds to 0: blank on paper, 0 in the export
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sold);
    CuainsStation r;
    HandOptions o;
    o.sales = {{4, {1, c.sold, 0, 0, 0, 0, 0, 0, 0}}};
    write_hand_install(r.st.data_dir(), o);
    r.st.keys("1|{Enter}");
    r.st.run("CUAINS");
    const std::string csv = read_file(r.data("CUA001.CSV"));
    const std::string head = "\"2010002\",\"" + pad("PANADERO", 45) + "\",\"MIN \",1,";
    const size_t at = csv.find(head);
    ASSERT_NE(at, std::string::npos) << csv;
    const size_t from = at + head.size();
    EXPECT_EQ(csv.substr(from, csv.find(',', from) - from), c.exported);
    const auto pages = r.pages();
    const auto* line = find_line(pages, "2010002");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->at(51, 9), c.printed);
  }
}

TEST(CuainsHandCalculation, PrinterFailingMidReportPrintsTheLineOnce) {
  // The reference: the same run with a printer that never fails.
  std::string reference;
  int reference_beeps = 0;
  {
    CuainsStation r;
    write_hand_install(r.st.data_dir());
    r.st.keys("1|{Enter}");
    r.st.run("CUAINS");
    reference = r.st.printed();
    reference_beeps = r.st.count_events("beep");
  }
  // A printer that refuses the twelfth line (the first ingredient line, HARINA's) once.
  struct RefusingPort : plat::PrinterPort {
    plat::PrinterPort& paper;
    int refuse_at, sends = 0, refused = 0;
    RefusingPort(plat::PrinterPort& p, int at) : paper(p), refuse_at(at) {}
    int send(std::string_view b) override {
      if (++sends == refuse_at) {
        ++refused;
        return 27;  // out of paper
      }
      return paper.send(b);
    }
  };
  CuainsStation r;
  write_hand_install(r.st.data_dir());
  RefusingPort port(r.st.printer_port(), 12);
  r.st.machine().printer = &port;
  // "1" confirms; the key after "Verifique el impresor..." retries; the last ends the program.
  r.st.keys("1|{Enter}|{Enter}");
  ASSERT_FALSE(r.st.run("CUAINS").script_exhausted) << r.st.screen_utf8();
  EXPECT_EQ(port.refused, 1);
  EXPECT_TRUE(r.st.key_source().exhausted());
  EXPECT_EQ(r.st.count_events("beep"), reference_beeps + 1);  // the printer warning
  EXPECT_TRUE(r.st.printed() == reference);
  const auto pages = common::printout::decode(r.st.printed());
  ASSERT_EQ(pages.size(), 1u);
  int harina = 0;
  for (const auto& l : pages[0].lines) harina += l.at(2, 7) == "1010002";
  EXPECT_EQ(harina, 1);
  EXPECT_EQ(pages[0].lines[10].at(2, 7), "1010002");
}

TEST(CuainsHandCalculation, ReportProgressOnTheStatusLine) {
  // What the screen shows while each report line goes to the printer: the printing notice, the
  // progress box with its first text, and the percentage of the ingredient record reached on the
  // status line at column 70 ("###.#%", i x 100 / 8 records).
  struct WatchingPort : plat::PrinterPort {
    plat::testing::Station& st;
    std::vector<std::string> status, box;
    explicit WatchingPort(plat::testing::Station& s) : st(s) {}
    int send(std::string_view b) override {
      status.push_back(st.row(23));
      box.push_back(st.text_at(19, 53, 26));
      return st.printer_port().send(b);
    }
  };
  CuainsStation r;
  write_hand_install(r.st.data_dir());
  WatchingPort port(r.st);
  r.st.machine().printer = &port;
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  ASSERT_GT(port.status.size(), 20u);
  // The first page opens at HARINA (record 2): 25 %. HORNO (record 8) is the last line: 100 %.
  const std::string notice = " Est\xA0 imprimiendo, Favor de esperar...  P=parar ";
  EXPECT_EQ(port.status[0], notice + std::string(21, ' ') + " 25.0%" + std::string(5, ' '));
  EXPECT_EQ(port.box[0], "\xB3 Imprimiendo... 999.99% \xB3");
  int horno = -1;
  const auto lines = common::printout::decode(r.st.printed())[0].lines;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].at(2, 7) == "3010002") horno = int(i);
  ASSERT_GT(horno, 0);
  EXPECT_EQ(port.status[size_t(horno)].substr(69, 6), "100.0%");
}

TEST(CuainsHandCalculation, EmptyCataloguesAndFirstPageTitle) {
  struct Case {
    const char* name;
    int raw_groups, concept_groups;
    std::map<int, std::array<double, 9>> sales;
    size_t export_rows;
    const char* first_title;  // type title in the first page header; nullptr: nothing printed
  };
  const std::vector<Case> cases = {
      // No ingredient slots (raw material, labour and equipment left out below): nothing is
      // reset, nothing printed, the export holds its four header rows.
      {"no ingredients", 0, 1, {{2, {1, 0, 0, 0, 0, 0, 0, 0, 0}}}, 4, nullptr},
      // No concept slots: nothing exploded, the consumption reset.
      {"no concepts", 1, 0, {{2, {1, 0, 0, 0, 0, 0, 0, 0, 0}}}, 4, nullptr},
      // Only SERVICIO sold: the first printed line is labour, and so is the first header's title.
      // Its subtotal closes the type when equipment begins; the equipment prints nothing, so no
      // last-type rows follow: header rows, PANADERO, the subtotal, the global and cost rows.
      {"labour first", 1, 1, {{4, {0, 0, 7, 0, 0, 0, 0, 0, 0}}}, 4 + 1 + 1 + 2 + 1, "Mano de obra "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CuainsStation r;
    HandOptions o;
    o.raw_groups = c.raw_groups;
    o.concept_groups = c.concept_groups;
    if (c.raw_groups == 0) o.labour_groups = o.equipment_groups = 0;
    o.sales = c.sales;
    write_hand_install(r.st.data_dir(), o);
    r.st.keys("1|{Enter}");
    ASSERT_FALSE(r.st.run("CUAINS").script_exhausted);
    const std::string csv = read_file(r.data("CUA001.CSV"));
    EXPECT_EQ(size_t(std::count(csv.begin(), csv.end(), '\n')), c.export_rows) << csv;
    for (int n = 1; n <= kHandIngredients; ++n) {
      Rec want = hand_old_consumption(n);
      if (c.raw_groups != 0) std::fill(want.begin(), want.begin() + 72, 0);  // reset
      if (c.first_title && n == 6) {
        const std::string cur = d8(7), may = d8(107);
        std::copy(cur.begin(), cur.end(), want.begin() + 16);
        std::copy(may.begin(), may.end(), want.begin() + 72 + 96 * 2 + 32);
      }
      EXPECT_EQ(bytes_diff(r.lci(n), want), "") << "record " << n;
    }
    if (!c.first_title) {
      EXPECT_EQ(r.st.printed(), "");
      continue;
    }
    const auto pages = r.pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines[4].at(65, 13), c.first_title);
    EXPECT_NE(csv.find("\" \",\"TOTAL\",1,\"Mano de obra \",\" En \","), std::string::npos);
    EXPECT_EQ(csv.find("\" EN \""), std::string::npos);
  }
}

TEST(CuainsHandCalculation, IngredientFileShorterThanItsDimensions) {
  // The ingredient file ends after PANADERO (record 6): the equipment slots 7 and 8 hold no
  // ingredient. HORNO's line adds nothing, and the report ends with the labour as its last
  // type, not with a change to a type that does not exist.
  CuainsStation r;
  write_hand_install(r.st.data_dir());
  fs::resize_file(r.data("INS001.DAT"), 6 * 123);
  r.st.keys("1|{Enter}");
  ASSERT_FALSE(r.st.run("CUAINS").script_exhausted);
  EXPECT_EQ(bytes_diff(r.lci(8), hand_consumption(8, {}, {M, M, M, M, M, M, M, M, M})), "");
  const std::string csv = read_file(r.data("CUA001.CSV"));
  const std::string tail = "\"2010002\",\"" + pad("PANADERO", 45) +
                           "\",\"MIN \",1,0,0,1.5,0,0,0,0,0,2.5\r\n"
                           "\" \"\r\n\" \",\"TOTAL\",1,\"Mano de obra \",\" EN \",\"Unidad de an\xA0lisis\",\" DE \",\" \"\r\n"
                           "\" \"\r\n\" \",\"TOTAL GLOBAL\",4,\"INSUMOS\"\r\n"
                           "\" \",\"COSTO DE VENTA\",18.59375\r\n";
  ASSERT_GE(csv.size(), tail.size());
  EXPECT_EQ(csv.substr(csv.size() - tail.size()), tail);
}

TEST(CuainsReport, GroupTitleOnlyOverItsOwnGroup) {
  // On the first installation: the salad's section 1 made to begin with the lettuce (group 02),
  // and group 02's title slot emptied. Group 01's title (CARNES) waits for a line of its group
  // that never comes; it must not stand over the lettuce of group 02.
  CuainsStation r;
  MiniOptions o;
  o.sales = {{3, {0, 0, 0, 0, 0, 0, 0, 0, 4}}};
  write_mini_install(r.st.data_dir(), o);
  const fs::path con = r.data("CON001.DAT"), ins = r.data("INS001.DAT");
  Rec salad = record_of(con, 673, 3);
  common::ConceptRecord{salad}.set_raw_material_lines(1, "1020002", 1);
  put_record(con, 673, 3, salad);
  Rec title = record_of(ins, 123, 6);
  common::IngredientRecord{title}.set_slot_status(common::kEmptySlot);
  put_record(ins, 123, 6, title);
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  ASSERT_EQ(pages.size(), 1u);
  const auto& L = pages[0].lines;
  // The box's last line, then the lettuce directly; no emphasised title anywhere.
  ASSERT_GT(L.size(), 9u);
  EXPECT_EQ(L[8].at(2, 7), "1020002");
  for (const auto& l : L) EXPECT_EQ(l.trimmed().find("CARNES"), std::string::npos);
}

}  // namespace
