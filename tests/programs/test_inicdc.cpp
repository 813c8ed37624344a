// Program INICDC on the small fixture installation: the bytes of every centre sales, location
// and consumption record before and after a run (only the quantity slots become zero), a file
// shorter than its dimensions grown to them, dimensions of zero, the confirmation keys and a
// cancel that changes no byte, a refused password, the warning screen cell by cell and the
// progress on the status line.
#include "initcentres/inicdc/inicdc.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "plat/record_file.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
namespace fx = testsupport::fixture;
using testsupport::read_file;
using namespace testsupport::attr;

namespace {

constexpr int kConcepts = fx::kConceptGroups * fx::kConceptPerGroup;  // 20
constexpr int kIngredients = fx::kRawMaterialGroups * fx::kRawMaterialPerGroup +
                             fx::kLabourGroups * fx::kLabourPerGroup +
                             fx::kEquipmentGroups * fx::kEquipmentPerGroup;  // 30
// The centre sales file holds fewer records than the concept slots: the run writes up to 20.
constexpr int kStoredSales = 15;

// Every byte of a record distinct from its neighbours and from the same byte of other records,
// then non-zero quantities over the slots the run zeroes, so that any byte moved, lost or
// zeroed beside its slot shows in a byte diff.
std::string pattern(int length, int recno, int salt) {
  std::string r(size_t(length), '\0');
  for (size_t i = 0; i < r.size(); ++i) r[i] = char(uint8_t(recno * 31 + int(i) * 7 + salt));
  return r;
}

std::string old_lcc(int recno) {
  std::string r = pattern(941, recno, 1);
  common::LccRecord v{{reinterpret_cast<uint8_t*>(r.data()), r.size()}};
  for (int k = 1; k <= 9; ++k) v.set_centre_quantities(k, recno * 10 + k + .5);
  return r;
}
std::string old_vpl(int recno) {
  std::string r = pattern(936, recno, 2);
  common::VplRecord v{{reinterpret_cast<uint8_t*>(r.data()), r.size()}};
  for (int k = 1; k <= 9; ++k) v.set_location_quantities(k, -(recno * 10 + k));
  return r;
}
std::string old_lci(int recno) {
  std::string r = pattern(936, recno, 3);
  common::LciRecord v{{reinterpret_cast<uint8_t*>(r.data()), r.size()}};
  for (int k = 1; k <= 9; ++k) {
    v.set_warehouse_consumption(k, recno + k / 4.0);
    v.set_monthly_consumption(k, 5, 1000.0 * k);
  }
  return r;
}

// A record with the bytes from..to (1-based) made zero: eight zero bytes are the 8-byte real 0.
std::string zeroed(std::string r, int from, int to) {
  for (int i = from; i <= to; ++i) r[size_t(i - 1)] = '\0';
  return r;
}

std::string file_of(int count, std::string (*record)(int)) {
  std::string all;
  for (int n = 1; n <= count; ++n) all += record(n);
  return all;
}

// Where two files' bytes first differ, for a readable failure.
std::string diff(const std::string& got, const std::string& want, int record_length) {
  if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
  for (size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i])
      return "record " + std::to_string(i / size_t(record_length) + 1) + " byte " +
             std::to_string(i % size_t(record_length) + 1);
  return "";
}

// The screen's status row each time the program beeps (the end beeps before its message),
// and what `also` finds then.
struct BeepWatch : plat::Display {
  plat::testing::Station& st;
  std::vector<std::string> status_rows;
  std::function<void()> also;
  explicit BeepWatch(plat::testing::Station& s) : st(s) { s.machine().display = this; }
  void flush(bool) override {}
  void beep() override {
    status_rows.push_back(st.row(23));
    if (also) also();
  }
  bool watched() const override { return false; }
};

// What another station's read of record 1 of a file gets: 0, or 70 while a lock keeps it out.
int read_elsewhere(const fs::path& file, int length) {
  std::unique_ptr<plat::RecordFile> other;
  if (plat::RecordFile::open(file, length, plat::OpenMode::Existing, other) != 0) return -1;
  std::vector<uint8_t> buf(static_cast<size_t>(length));
  return other->read(1, buf.data());
}

struct InicdcStation {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  plat::testing::WatchingKeys keys{st};
  BeepWatch beeps{st};

  explicit InicdcStation(const std::string& password = "     ") {
    testsupport::FixtureOptions o;
    o.access_passwords[common::pswrec::kInicdc] = password;
    testsupport::write_fixture_install(st.data_dir(), o);
    testsupport::write_file(lcc(), file_of(kStoredSales, old_lcc));
    testsupport::write_file(vpl(), file_of(kConcepts, old_vpl));
    testsupport::write_file(lci(), file_of(kIngredients, old_lci));
    testsupport::add_outside_stand_ins(st);
    st.add_program("INICDC", [](plat::Runtime& rt) { inicdc::run(rt); });
  }
  fs::path data(const std::string& name) const { return st.data_dir() / name; }
  fs::path lcc() const { return data(common::lcc_file_name(fx::kConceptFile)); }
  fs::path vpl() const { return data(common::vpl_file_name(fx::kConceptFile)); }
  fs::path lci() const { return data(common::lci_file_name(fx::kIngredientFile)); }

  // Concept and ingredient dimensions of the control record (the others stay).
  void set_dimensions(int concept_groups, int raw_material_groups, int labour_groups, int equipment_groups) {
    const fs::path par = data(fx::kParametersFile);
    std::string r = testsupport::read_record(par, 512, 1);
    common::ControlRecord v{{reinterpret_cast<uint8_t*>(r.data()), r.size()}};
    v.set_concept_groups(int16_t(concept_groups));
    v.set_raw_material_groups(int16_t(raw_material_groups));
    v.set_labour_groups(int16_t(labour_groups));
    v.set_equipment_groups(int16_t(equipment_groups));
    std::fstream f(par, std::ios::in | std::ios::out | std::ios::binary);
    f.write(r.data(), std::streamsize(r.size()));
  }

  plat::testing::RunOutcome run(const std::string& script) {
    st.keys(script);
    return st.run("INICDC");
  }
};

// What a completed run leaves: the slots zeroed, every other byte as read; the centre sales
// file grown to the 20 concept slots, the records behind its old end read as zero bytes.
std::string lcc_after(int concepts) {
  std::string all;
  for (int n = 1; n <= std::max(concepts, kStoredSales); ++n) {
    const std::string before = n <= kStoredSales ? old_lcc(n) : std::string(941, '\0');
    all += n <= concepts ? zeroed(before, 6, 77) : before;
  }
  return all;
}
std::string vpl_after(int concepts) {
  std::string all;
  for (int n = 1; n <= kConcepts; ++n) all += n <= concepts ? zeroed(old_vpl(n), 1, 72) : old_vpl(n);
  return all;
}
std::string lci_after(int ingredients) {
  std::string all;
  for (int n = 1; n <= kIngredients; ++n) all += n <= ingredients ? zeroed(old_lci(n), 1, 72) : old_lci(n);
  return all;
}

}  // namespace

TEST(InicdcRun, ZeroesOnlyTheQuantitySlotsOfTheThreeFiles) {
  InicdcStation r;
  // Until the run has ended, another station is kept out of the three files it rewrites.
  std::vector<int> elsewhere;
  r.beeps.also = [&] {
    elsewhere = {read_elsewhere(r.lcc(), 941), read_elsewhere(r.vpl(), 936), read_elsewhere(r.lci(), 936)};
  };
  const auto out = r.run("1|{Enter}");
  ASSERT_FALSE(out.script_exhausted) << r.st.screen_utf8();
  ASSERT_FALSE(out.error);
  EXPECT_TRUE(r.st.key_source().exhausted());
  EXPECT_EQ(diff(read_file(r.lcc()), lcc_after(kConcepts), 941), "");
  EXPECT_EQ(diff(read_file(r.vpl()), vpl_after(kConcepts), 936), "");
  EXPECT_EQ(diff(read_file(r.lci()), lci_after(kIngredients), 936), "");
  // The titles and TSA files are opened (so created when missing) and nothing is written.
  EXPECT_EQ(read_file(r.data(common::tit_file_name(fx::kIngredientFile))), "");
  EXPECT_EQ(read_file(r.data(common::tsa_file_name(fx::kIngredientFile))), "");
  // The end: the last progress of the second pass when the end beeps, then the message with
  // its key cell.
  ASSERT_EQ(r.beeps.status_rows.size(), 1u);
  const std::string& last = r.beeps.status_rows[0];
  EXPECT_EQ(last.substr(0, 57), " Inicializando almacenes de insumos, favor de esperar... ");
  EXPECT_EQ(last.substr(69), "100.00%    ");
  EXPECT_EQ(r.st.text_at(23, 1, 23), " Fin de proceso...     ");
  EXPECT_EQ(r.st.attr_at(23, 2), kBlackOnWhite);
  EXPECT_EQ(r.st.attr_at(23, 23), kWhiteOnBlue);
  EXPECT_EQ(out.started, (std::vector<std::string>{"INICDC", "\\ZIVEDI2\\KARINV"}));
  EXPECT_TRUE(testsupport::open_files(r.st.data_dir()).empty());
  EXPECT_EQ(elsewhere, (std::vector<int>{plat::err::kPermissionDenied, plat::err::kPermissionDenied,
                                         plat::err::kPermissionDenied}));
  EXPECT_EQ(read_elsewhere(r.lcc(), 941), 0);
}

TEST(InicdcRun, DimensionsOfZeroLeaveTheirPassEmpty) {
  struct Case {
    int concept_groups, raw_material_groups, labour_groups, equipment_groups;
    int concepts, ingredients;
    const char* last_status;  // the status row when the end beeps
    const char* last_progress;
  };
  const Case cases[] = {
      {0, fx::kRawMaterialGroups, fx::kLabourGroups, fx::kEquipmentGroups, 0, kIngredients,
       " Inicializando almacenes de insumos, favor de esperar...", "100.00%   "},
      {fx::kConceptGroups, 0, 0, 0, kConcepts, 0, " Inicializando almacenes de insumos, favor de esperar...",
       "          "},
      {fx::kConceptGroups, 0, fx::kLabourGroups, 0, kConcepts, fx::kLabourPerGroup,
       " Inicializando almacenes de insumos, favor de esperar...", "100.00%   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.concept_groups) + " " + std::to_string(c.raw_material_groups));
    InicdcStation r;
    r.set_dimensions(c.concept_groups, c.raw_material_groups, c.labour_groups, c.equipment_groups);
    ASSERT_FALSE(r.run("1|{Enter}").script_exhausted);
    EXPECT_EQ(diff(read_file(r.lcc()), lcc_after(c.concepts), 941), "");
    EXPECT_EQ(diff(read_file(r.vpl()), vpl_after(c.concepts), 936), "");
    EXPECT_EQ(diff(read_file(r.lci()), lci_after(c.ingredients), 936), "");
    ASSERT_EQ(r.beeps.status_rows.size(), 1u);
    EXPECT_EQ(r.beeps.status_rows[0].substr(0, 56), c.last_status);
    EXPECT_EQ(r.beeps.status_rows[0].substr(69, 10), c.last_progress);
  }
}

TEST(InicdcRun, DimensionsNoCodeAddressesAreRefusedBeforeAnythingIsWritten) {
  InicdcStation r;
  r.set_dimensions(100, fx::kRawMaterialGroups, fx::kLabourGroups, fx::kEquipmentGroups);
  const auto out = r.run("{Enter}");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(23, 2, 64), "DIMENSIONES INVALIDAS: MAXIMO 99 GRUPOS Y 9999 CODIGOS POR GRUPO");
  EXPECT_EQ(out.started, (std::vector<std::string>{"INICDC"}));  // no warning, no confirmation
  EXPECT_EQ(read_file(r.lcc()), file_of(kStoredSales, old_lcc));
  EXPECT_EQ(read_file(r.vpl()), file_of(kConcepts, old_vpl));
  EXPECT_EQ(read_file(r.lci()), file_of(kIngredients, old_lci));
}

TEST(InicdcRun, ConfirmationKeys) {
  struct Case {
    const char* keys;
    bool runs;
    int invalid;  // "Invalido..." warnings before the answer
  };
  const Case cases[] = {
      {"{Esc}|{Enter}", false, 0},
      {"C|{Enter}", false, 0},
      {"c|{Enter}", false, 0},
      {"x|{Enter}|{F1}|{Enter}|{Esc}|{Enter}", false, 2},
      {"2|{Enter}|1|{Enter}", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    InicdcStation r;
    ASSERT_FALSE(r.run(c.keys).script_exhausted) << r.st.screen_utf8();
    EXPECT_TRUE(r.st.key_source().exhausted());
    EXPECT_EQ(r.st.text_at(23, 2, 21), c.runs ? "Fin de proceso...    " : "Proceso cancelado... ");
    EXPECT_EQ(r.st.count_events("beep"), c.invalid + 1);
    // A cancel changes no byte of the three files.
    EXPECT_EQ(diff(read_file(r.lcc()), c.runs ? lcc_after(kConcepts) : file_of(kStoredSales, old_lcc), 941), "");
    EXPECT_EQ(diff(read_file(r.vpl()), c.runs ? vpl_after(kConcepts) : file_of(kConcepts, old_vpl), 936), "");
    EXPECT_EQ(diff(read_file(r.lci()), c.runs ? lci_after(kIngredients) : file_of(kIngredients, old_lci), 936), "");
  }
}

TEST(InicdcRun, RefusedPasswordChangesNothing) {
  InicdcStation r("INI42");
  const auto out = r.run("INI43");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(out.started, (std::vector<std::string>{"INICDC"}));  // no inventory program, no screen
  EXPECT_EQ(r.st.text_at(9, 10, 56), std::string(56, ' '));
  EXPECT_EQ(read_file(r.lcc()), file_of(kStoredSales, old_lcc));
  EXPECT_EQ(read_file(r.vpl()), file_of(kConcepts, old_vpl));
  EXPECT_EQ(read_file(r.lci()), file_of(kIngredients, old_lci));
  // The system-state flag stays "0": a "1" would let the next sign-on skip the system password.
  EXPECT_EQ(read_file(r.data("SISTEMA.KMN")), "0");
  EXPECT_FALSE(fs::exists(r.data(common::tsa_file_name(fx::kIngredientFile))));
}

TEST(InicdcScreen, WarningBoxHeaderAndPrompt) {
  InicdcStation r;
  r.st.clock().date = "09-03-2001";
  ASSERT_FALSE(r.run("{Esc}|{Enter}").script_exhausted);
  ASSERT_EQ(r.keys.seen.size(), 2u);  // the confirmation, the end
  const plat::VideoPage& p = r.keys.seen[0];
  auto text = [&](int row, int col, int len) { return plat::testing::text_at(p, row, col, len); };
  auto attr = [&](int row, int col) { return p.at(row, col).attr; };

  // The header of the computer's date, the title, the company and the program's subtitle.
  EXPECT_EQ(text(2, 3, 11), "03-Sep-2001");
  EXPECT_EQ(text(2, 27, 26), "PLANEACION DE COCINA Y BAR");
  EXPECT_EQ(text(3, 3, 11), "Iniciar CDC");
  EXPECT_EQ(text(3, 30, 20), "RESTAURANTE EL FOGON");
  EXPECT_EQ(attr(3, 3), kWhiteOnGrey);

  const std::string rows[] = {
      "\xDA" + std::string(54, '\xC4') + "\xBF",
      "\xB3    " " CUIDADO!!!... ESTE PROCESO ES MUY DELICADO " "      \xB3",
      "\xB3 El sistema grabar\xA0 un cero en todos los centros de   \xB3",
      "\xB3 consumo, y todos los almacenes !!!                   \xB3",
      "\xB3 Se recomienda obtener un respaldo, como seguridad... \xB3",
      "\xB3 !!!! Ser\xA0 borrada toda la informaci\xA2n capturada !!!! \xB3",
      "\xB3 Si no est\xA0 seguro, presione la tecla C.              \xB3",
      "\xC0" + std::string(54, '\xC4') + "\xD9",
  };
  for (int i = 0; i < 8; ++i) {
    const int row = 9 + i;
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(text(row, 10, 56), rows[i]);
    for (int col = 10; col <= 65; ++col) {
      uint8_t want = kWhiteOnGrey;
      if (col == 65 && row > 9) want = kBlackOnGrey;  // the dark right edge
      if (row == 16 && col > 10) want = kBlackOnGrey;  // the dark bottom line
      if (row == 10 && col >= 15 && col <= 58) want = kBlackOnWhite;
      if (row == 14 && col >= 12 && col <= 63) want = kRedOnGrey;
      EXPECT_EQ(attr(row, col), want) << "column " << col;
    }
  }
  EXPECT_EQ(text(23, 2, 57), " <1> para grabar  <C> para cancelar  <ESC> para regresar ");
}
