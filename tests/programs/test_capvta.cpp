// Program CAPVTA on a hand-built installation: the form, the centre list, the three prompts,
// the quantity grid, the bytes of the centre sales record after a store and the last sales
// date in the control record.
#include "capture/capvta/capvta.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hook_keys.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using common::ConceptRecord;
using common::ControlRecord;
using common::LccRecord;
using testsupport::read_file;
using testsupport::write_file;

namespace {

using namespace testsupport::attr;

// An 8-byte real as stored: the IEEE bit pattern, little-endian.
std::string d8(uint64_t bits) { return testsupport::bytes::d8_bits(bits); }
const std::string k5 = d8(0x4014000000000000);         // 5
const std::string k2_5 = d8(0x4004000000000000);       // 2.5
const std::string kMinus1_25 = d8(0xBFF4000000000000); // -1.25
const std::string kZero(8, '\0');
const std::string kBlank(8, ' ');
const std::string k0_1008 = d8(0x3FB9CE075F6FD220);    // .1008: its first byte is a blank
const std::string k12_75 = d8(0x4029800000000000);     // 12.75
const std::string k100 = d8(0x4059000000000000);       // 100
const std::string k1234_56 = d8(0x40934A3D70A3D70A);   // 1234.56
const std::string k7 = d8(0x401C000000000000);         // 7
const std::string k4 = d8(0x4010000000000000);         // 4
const std::string kMinus2 = d8(0xC000000000000000);    // -2

// The nine 96-byte blocks: bytes of every value, so that any change shows.
std::string blocks() {
  std::string s;
  for (int k = 1; k <= 9; ++k)
    for (int i = 0; i < 96; ++i) s += char(uint8_t(k * 31 + i * 7));
  return s;
}

// A whole centre sales record: PLU, nine slots, the blocks.
std::string lcc_bytes(const std::string& plu, const std::vector<std::string>& slots) {
  std::string s = plu;
  for (const auto& q : slots) s += q;
  return s + blocks();
}

const std::vector<std::string> kFileteSlots = {k5, k2_5, kMinus1_25, kZero, kBlank, k0_1008, k12_75, k100, k1234_56};
const std::vector<std::string> kBlankSlots(9, kBlank);

class CapvtaTest : public ::testing::Test {
 protected:
  CapvtaTest() : st(dir.path()) {}

  void SetUp() override {
    testsupport::write_fixture_install(st.data_dir(), options());
    st.add_program("CAPVTA", capvta::run);
    testsupport::add_outside_stand_ins(st);

    // Titles: records 1-68 only, so centre 9 lies beyond the end of the file; centre 4 blank.
    const char* titles[] = {"COMEDOR", "BAR", "TERRAZA", "", "SALON", "ALBERCA", "EVENTOS", "CAFETERIA"};
    std::string tit;
    for (int r = 1; r <= 60; ++r) tit += pad("OTRO TITULO", 20);
    for (const char* t : titles) tit += pad(t, 20);
    write_file(file("ARTITRST.JXT"), tit);

    // Centre sales: concept 6010002 (record 2) with every kind of slot, 6020002 (record 12)
    // never written (blanks); the others zero.
    std::string lcc;
    for (int r = 1; r <= 20; ++r) {
      if (r == 2) lcc += lcc_bytes("00123", kFileteSlots);
      else if (r == 12) lcc += lcc_bytes("00456", kBlankSlots);
      else lcc += lcc_bytes("     ", std::vector<std::string>(9, kZero));
    }
    write_file(file("ARLCCRST.DAT"), lcc);

    // The concepts as the form shows them.
    std::string concepts = read_file(file(testsupport::fixture::kConceptFile));
    auto concept_at = [&](int recno) {
      return ConceptRecord{plat::Bytes(reinterpret_cast<uint8_t*>(concepts.data()) + (recno - 1) * ConceptRecord::kLength,
                                       ConceptRecord::kLength)};
    };
    ConceptRecord filete = concept_at(2);
    filete.set_description_line(2, "CON PAPAS");
    filete.set_description_line(3, "Y ENSALADA");
    filete.set_mando_pct(12.5f);
    concept_at(12).set_mando_pct(5.0f);
    write_file(file(testsupport::fixture::kConceptFile), concepts);

    // A last sales date that no capture of these tests uses.
    std::string control = read_file(file(testsupport::fixture::kParametersFile));
    ControlRecord{plat::Bytes(reinterpret_cast<uint8_t*>(control.data()), ControlRecord::kLength)}.set_last_sales_date(
        "980101");
    write_file(file(testsupport::fixture::kParametersFile), control);
    control_before = control;
    lcc_before = lcc;
  }

  virtual testsupport::FixtureOptions options() { return {}; }

  static std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  }
  fs::path file(const std::string& name) const { return st.data_dir() / name; }
  std::string lcc(int recno) const {
    return testsupport::read_record(file("ARLCCRST.DAT"), LccRecord::kLength, recno);
  }
  std::string control() const { return read_file(file(testsupport::fixture::kParametersFile)); }
  std::string control_with_date(const std::string& date) const {
    std::string c = control_before;
    c.replace(277, 6, date);
    return c;
  }
  std::string cell(int centre) const { return st.text_at(11 + centre, 7, 11); }
  std::string status() const { return plat::rtrim(st.row(23)); }

  plat::testing::RunOutcome run(const std::string& keys) {
    st.keys(keys);
    return st.run("CAPVTA");
  }

  testsupport::TempDir dir;
  plat::testing::Station st;
  std::string control_before, lcc_before;
};

// Up to the grid of concept 6010002 for all centres, the date of the day.
const std::string kToFilete = "{Enter}{Enter}6010002";

// --- the first screen -----------------------------------------------------------------------

TEST_F(CapvtaTest, FirstScreenShowsTheFormAndTheCentreListBesideTheCentrePrompt) {
  auto out = run("");
  ASSERT_TRUE(out.script_exhausted);  // waiting at the centre prompt
  ASSERT_GE(out.started.size(), 2u);
  EXPECT_EQ(out.started[1], "\\ZIVEDI2\\KARINV");

  EXPECT_NE(st.row(2).find("PLANEACION DE COCINA Y BAR"), std::string::npos);
  EXPECT_EQ(st.text_at(3, 3, 15), "Capturar ventas");

  struct Label {
    int row, col;
    std::string text;
  };
  const Label labels[] = {{6, 3, "Cdc"},   {6, 43, "Fecha"}, {8, 3, "Concepto"}, {10, 3, "Cdc   Cantidad"},
                          {12, 22, "Plu"}, {12, 34, "Tipo"}, {12, 43, "Grupo"},  {12, 53, "Unidad"},
                          {12, 67, "%Mando"}};
  // Row 12 from column 55 lies under the centre list: its labels are checked at the date prompt.
  for (const Label& l : labels) {
    if (l.row == 12 && l.col >= 53) continue;
    EXPECT_EQ(st.text_at(l.row, l.col, int(l.text.size())), l.text);
    EXPECT_EQ(st.attr_at(l.row, l.col), kBlackOnGrey) << l.text;
  }
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(st.text_at(11 + n, 4, 1), std::to_string(n));
    EXPECT_EQ(st.attr_at(11 + n, 4), kBlackOnGrey);
  }
  // The quantity box, raised: bright top and left, dark bottom and right.
  EXPECT_EQ(st.text_at(11, 6, 13), testsupport::box_top(11));
  EXPECT_EQ(st.text_at(15, 6, 13), "\xB3" + std::string(11, ' ') + "\xB3");
  EXPECT_EQ(st.text_at(21, 6, 13), testsupport::box_bottom(11));
  EXPECT_EQ(st.attr_at(11, 6), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(15, 6), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(21, 6), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(15, 18), kBlackOnGrey);
  EXPECT_EQ(st.attr_at(21, 7), kBlackOnGrey);
  EXPECT_EQ(st.attr_at(21, 18), kBlackOnGrey);
  // Value areas blanked in their colours.
  EXPECT_EQ(st.attr_at(6, 49), kBlackOnWhite);
  EXPECT_EQ(st.attr_at(6, 57), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(8, 12), kBlackOnWhite);
  EXPECT_EQ(st.attr_at(9, 54), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(20, 17), kWhiteOnGrey);

  // The centre list, blank titles included; centre 9 lies beyond the end of the titles file.
  EXPECT_EQ(st.text_at(6, 55, 24), testsupport::box_top(22));
  EXPECT_EQ(st.text_at(7, 55, 24), "\xB3" "1 COMEDOR             \xB3");
  EXPECT_EQ(st.text_at(10, 55, 24), "\xB3" "4                     \xB3");
  EXPECT_EQ(st.text_at(14, 56, 12), "8 CAFETERIA ");
  EXPECT_EQ(st.text_at(15, 56, 2), "9 ");
  EXPECT_EQ(st.text_at(16, 55, 24), testsupport::box_bottom(22));
  EXPECT_EQ(st.attr_at(7, 56), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(7, 58), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(7, 78), kBlackOnGrey);
  EXPECT_EQ(st.attr_at(16, 55), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(16, 56), kBlackOnGrey);

  EXPECT_EQ(status(), "  N\xA3mero de centro de consumo.  Enter=Todos.  ESC=terminar");
  EXPECT_EQ(st.attr_at(23, 2), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(6, 12), kWhiteOnBlue);

  ASSERT_TRUE(run("{Enter}").script_exhausted);  // the date prompt: the list is gone
  for (const Label& l : labels) {
    EXPECT_EQ(st.text_at(l.row, l.col, int(l.text.size())), l.text);
    EXPECT_EQ(st.attr_at(l.row, l.col), kBlackOnGrey) << l.text;
  }
  EXPECT_EQ(st.attr_at(9, 78), kWhiteOnGrey);  // the description area reaches column 78
}

TEST_F(CapvtaTest, LeavingAtTheCentrePromptTakesTheListAwayAndWritesNothing) {
  auto out = run("{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  // What the list covered is back as the form left it, attributes included.
  std::vector<plat::Cell> after;
  for (int r = 6; r <= 16; ++r)
    for (int c = 55; c <= 78; ++c) after.push_back(st.page().at(r, c));
  EXPECT_EQ(st.text_at(12, 53, 6), "Unidad");
  EXPECT_EQ(st.attr_at(12, 55), kBlackOnGrey);
  EXPECT_EQ(st.attr_at(9, 60), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(7, 60), kNormal);
  EXPECT_EQ(st.text_at(7, 55, 24), std::string(24, ' '));
  ASSERT_TRUE(run("{Enter}").script_exhausted);  // the same form, the list taken away by a choice
  std::vector<plat::Cell> at_date;
  for (int r = 6; r <= 16; ++r)
    for (int c = 55; c <= 78; ++c) at_date.push_back(st.page().at(r, c));
  EXPECT_EQ(after, at_date);
  EXPECT_EQ(control(), control_before);
  EXPECT_EQ(read_file(file("ARLCCRST.DAT")), lcc_before);
}

// --- the centre and date prompts ------------------------------------------------------------

TEST_F(CapvtaTest, TheCentrePromptTakesOneCentreOrAllNine) {
  struct Case {
    std::string key;
    std::string number, name;  // what (6,12) and (6,22) show afterwards; "" when refused
    std::string message;
  };
  const Case cases[] = {
      {"{Enter}", "0", "Todos los CDC       ", ""},
      {"3", "3", "TERRAZA             ", ""},
      {"1", "1", "COMEDOR             ", ""},
      {"0", "", "", "Invalido..."},
      {"a", "", "", "Invalido..."},
      {"4", "", "", "No existe..."},  // a blank title
      {"9", "", "", "No existe..."},  // beyond the end of the titles file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto out = run(c.key);
    ASSERT_TRUE(out.script_exhausted);
    if (c.message.empty()) {
      EXPECT_EQ(st.text_at(6, 12, 1), c.number);
      EXPECT_EQ(st.attr_at(6, 12), kBlackOnWhite);
      EXPECT_EQ(st.text_at(6, 22, 20), c.name);
      EXPECT_EQ(st.attr_at(6, 22), kWhiteOnGrey);
      EXPECT_EQ(status(), "  Fecha de consumo.  Enter=actual.  AA=a\xA4o MM=mes DD=d\xA1" "a.");
    } else {
      EXPECT_EQ(status().substr(0, 1 + c.message.size()), " " + c.message);
      EXPECT_EQ(st.attr_at(23, 2), kBlackOnWhite);
    }
  }
  // After a refusal the prompt is asked again, its list shown anew.
  auto out = run("0x3");
  ASSERT_TRUE(out.script_exhausted);
  EXPECT_EQ(st.text_at(6, 22, 7), "TERRAZA");
}

TEST_F(CapvtaTest, TheDatePromptTakesTheDateOfTheDayOrAValidTypedDate) {
  struct Case {
    std::string keys;
    std::string shown, long_form;
  };
  const Case cases[] = {
      {"{Enter}{Enter}", "990507", "07-May-99"},
      {"{Enter}991231", "991231", "31-Dic-99"},
      {"{Enter}000101", "000101", "01-Ene-00"},
      {"{Enter}990231", "990231", "31-Feb-99"},  // the day is not held against the month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(run(c.keys).script_exhausted);
    EXPECT_EQ(st.text_at(6, 49, 6), c.shown);
    EXPECT_EQ(st.attr_at(6, 49), kBlackOnWhite);
    EXPECT_EQ(st.text_at(6, 57, 9), c.long_form);
    EXPECT_EQ(st.attr_at(6, 57), kWhiteOnGrey);
    EXPECT_EQ(status(), "  N\xA3mero de concepto o receta.  F8 para consulta.");
  }
  for (const std::string bad : {"991301", "990132", "99 101", "9905{Enter}"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(run("{Enter}" + bad).script_exhausted);
    EXPECT_EQ(status().substr(0, 12), " Invalido...");
  }
  // Esc clears the form and goes back to the centre prompt; the typed text is the next
  // default of the date prompt.
  ASSERT_TRUE(run("39912{Esc}").script_exhausted);
  EXPECT_EQ(st.text_at(6, 22, 20), std::string(20, ' '));
  EXPECT_EQ(st.text_at(6, 49, 6), std::string(6, ' '));
  EXPECT_EQ(st.text_at(7, 56, 9), "1 COMEDOR");  // the centre list is up again
  ASSERT_TRUE(run("39912{Esc}3").script_exhausted);
  EXPECT_EQ(st.text_at(6, 49, 6), "9912  ");
  EXPECT_EQ(st.attr_at(6, 49), kWhiteOnBlue);
}

// --- the concept prompt and the grid --------------------------------------------------------

TEST_F(CapvtaTest, TheConceptShowsItsDataAndEveryStoredQuantity) {
  ASSERT_TRUE(run(kToFilete).script_exhausted);  // waiting at row 1 of the grid
  EXPECT_EQ(st.text_at(8, 12, 7), "6010002");
  EXPECT_EQ(st.attr_at(8, 12), kBlackOnWhite);
  EXPECT_EQ(st.text_at(8, 22, 57), pad("FILETE A LA PARRILLA", 57));
  EXPECT_EQ(st.text_at(9, 22, 57), pad("CON PAPAS", 57));
  EXPECT_EQ(st.text_at(10, 22, 57), pad("Y ENSALADA", 57));
  EXPECT_EQ(st.attr_at(9, 22), kWhiteOnGrey);
  EXPECT_EQ(st.text_at(12, 26, 5), "00123");
  EXPECT_EQ(st.text_at(12, 39, 1), "A");
  EXPECT_EQ(st.text_at(12, 49, 1), "1");
  EXPECT_EQ(st.text_at(12, 60, 4), "ORD ");
  EXPECT_EQ(st.text_at(12, 74, 5), "12.50");
  EXPECT_EQ(st.attr_at(12, 74), kWhiteOnGrey);

  // Row 1 is being edited; rows 2-9 show the stored slots. A slot holding a real whose first
  // byte is a blank (.1008) is a value, not an empty slot.
  EXPECT_EQ(cell(1), "5          ");
  EXPECT_EQ(st.attr_at(12, 7), kWhiteOnBlue);
  const std::string shown[] = {"       2.50", "      -1.25", "           ", "           ",
                               "       0.10", "      12.75", "     100   ", "    1234.56"};
  for (int n = 2; n <= 9; ++n) {
    EXPECT_EQ(cell(n), shown[n - 2]) << n;
    EXPECT_EQ(st.attr_at(11 + n, 7), kWhiteOnGrey) << n;
  }
  EXPECT_EQ(status(), "  N\xA3mero o cantidad de concepto (recetas).  ESC=regresar.");

  // The "%Mando" of 9 or less has three decimals.
  ASSERT_TRUE(run("{Enter}{Enter}6020002").script_exhausted);
  EXPECT_EQ(st.text_at(12, 74, 5), "5.000");
  EXPECT_EQ(st.text_at(12, 26, 5), "00456");
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(cell(n), std::string(11, ' ')) << n;
}

TEST_F(CapvtaTest, EachRowOffersTheStoredValueAsPlainDecimalText) {
  const std::string defaults[] = {"5", "2.5", "-1.25", "", "", ".1008", "12.75", "100", "1234.56"};
  std::string keys = kToFilete;
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(run(keys).script_exhausted);
    EXPECT_EQ(cell(n), pad(defaults[n - 1], 11));
    EXPECT_EQ(st.attr_at(11 + n, 7), kWhiteOnBlue);
    keys += "{Enter}";
  }
}

TEST_F(CapvtaTest, StoringAllCentresWritesTheNineSlotsAndKeepsPluAndBlocks) {
  // Row 1 typed, row 2 kept (empty text), row 3 set to 0, 4 and 5 typed, the rest kept.
  auto out = run(kToFilete + "7{Enter}{Del}{Del}{Del}{Enter}0{Enter}4{Enter}-2{Enter}{Enter}{Enter}{Enter}{Enter}|"
                             "{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(lcc(2), lcc_bytes("00123", {k7, k2_5, kZero, k4, kMinus2, k0_1008, k12_75, k100, k1234_56}));
  for (int r : {1, 3, 12, 20}) EXPECT_EQ(lcc(r), lcc_before.substr(size_t(r - 1) * 941, 941)) << r;
  EXPECT_EQ(st.count_events("beep"), 1);
  EXPECT_EQ(control(), control_with_date("990507"));
}

TEST_F(CapvtaTest, AfterAStoreTheConceptPromptOffersTheSameConceptAgain) {
  auto out = run(kToFilete + "7{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  ASSERT_TRUE(out.script_exhausted);
  EXPECT_EQ(st.text_at(8, 12, 7), "6010002");
  EXPECT_EQ(st.attr_at(8, 12), kWhiteOnBlue);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(cell(n), std::string(11, ' ')) << n;  // blanked again
  // Enter takes it: the grid shows what was stored.
  ASSERT_TRUE(run(kToFilete + "7{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}")
                  .script_exhausted);
  EXPECT_EQ(cell(1), "7          ");
  EXPECT_EQ(cell(2), "       2.50");
}

TEST_F(CapvtaTest, OneCentreChangesOnlyItsSlot) {
  auto out = run("3{Enter}6010002" "12.75{Enter}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  std::vector<std::string> slots = kFileteSlots;
  slots[2] = k12_75;
  EXPECT_EQ(lcc(2), lcc_bytes("00123", slots));

  // With one centre the grid has one row: Esc there goes back to the concept prompt unwritten.
  ASSERT_TRUE(run("2{Enter}6010002" "9{Esc}").script_exhausted);
  EXPECT_EQ(st.attr_at(8, 12), kWhiteOnBlue);
  EXPECT_EQ(lcc(2), lcc_bytes("00123", slots));
}

TEST_F(CapvtaTest, EscInTheGridStepsBackARowOrLeavesUnwrittenFromTheFirst) {
  // Row 3 Esc: back to row 2, whose default is what was typed there in this pass.
  ASSERT_TRUE(run(kToFilete + "{Enter}9{Enter}{Esc}").script_exhausted);
  EXPECT_EQ(cell(2), "9          ");
  EXPECT_EQ(st.attr_at(13, 7), kWhiteOnBlue);
  EXPECT_EQ(cell(3), "      -1.25");  // the left row shows its slot again
  EXPECT_EQ(st.attr_at(14, 7), kWhiteOnGrey);

  // Esc back to row 1, then Esc there: the concept prompt, nothing written.
  auto out = run(kToFilete + "{Enter}9{Enter}{Esc}{Esc}{Esc}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(read_file(file("ARLCCRST.DAT")), lcc_before);
  EXPECT_EQ(control(), control_before);
  EXPECT_EQ(st.count_events("beep"), 0);
}

TEST_F(CapvtaTest, ANegativeQuantityIsOfferedWithItsSignAndKeptByEnter) {
  auto out = run("1{Enter}6010002" "-3.5{Enter}|6010002" "{Enter}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  std::vector<std::string> slots = kFileteSlots;
  slots[0] = d8(0xC00C000000000000);  // -3.5
  EXPECT_EQ(lcc(2), lcc_bytes("00123", slots));
  ASSERT_TRUE(run("1{Enter}6010002" "-3.5{Enter}|6010002").script_exhausted);
  EXPECT_EQ(cell(1), "-3.5       ");
}

TEST_F(CapvtaTest, QuantitiesAreBoundedToWhatTheCellShowsInPlainDecimalForm) {
  struct Case {
    std::string typed;
    bool accepted;
    double value;      // stored when accepted
    std::string cell;  // as the cell shows it then
  };
  const Case cases[] = {
      {"99999999.99", true, 99999999.99, "99999999.99"},
      {"100000000", false, 0, ""},
      {"-9999999.99", true, -9999999.99, "-9999999.99"},
      {"-10000000", false, 0, ""},
      {"1E5", false, 0, ""},
      {"2.5d-3", false, 0, ""},
      {"1e+2", false, 0, ""},
      {"12abc", true, 12, "      12   "},
      {"abc", true, 0, "           "},
      {"1 234", true, 1234, "    1234   "},
      {"5E", true, 5, "       5   "},
      {".5", true, 0.5, "       0.50"},
      {"-0.001", true, -0.001, "       0.00"},
      {"0.000000001", true, 0.000000001, "       0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Typing the eleventh place ends the field as Enter does.
    const std::string answer = c.typed + (c.typed.size() < 11 ? "{Enter}" : "");
    // All centres: the cell of row 1 as the grid shows it once the value is taken.
    ASSERT_TRUE(run(kToFilete + answer).script_exhausted);
    if (!c.accepted) {
      EXPECT_EQ(status().substr(0, 12), " Invalido...");
      continue;
    }
    EXPECT_EQ(cell(1), c.cell);
    EXPECT_EQ(st.attr_at(12, 7), kWhiteOnGrey);

    // One centre: stored at once, then offered again as plain text that fits the field and
    // reads back as the stored value.
    ASSERT_TRUE(run("1{Enter}6010002" + answer + "|6010002").script_exhausted);
    std::string rec = lcc(2);
    EXPECT_EQ(plat::get_d8(plat::ConstBytes(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()), 6), c.value);
    const std::string offered = plat::rtrim(cell(1));
    EXPECT_EQ(offered.find_first_of("EeDd"), std::string::npos) << offered;
    double back = -1;
    ASSERT_TRUE(capvta::read_quantity(offered, back));
    EXPECT_EQ(back, c.value) << offered;
  }
}

TEST_F(CapvtaTest, ARecordOfBlanksIsWrittenBackUnchangedByEnterOnEveryRow) {
  auto out = run("{Enter}{Enter}6020002{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(lcc(12), lcc_bytes("00456", kBlankSlots));
  EXPECT_EQ(st.count_events("beep"), 1);
  // A typed value replaces its slot only.
  out = run("5{Enter}6020002" "2.5{Enter}|{Esc}{Esc}");
  std::vector<std::string> slots = kBlankSlots;
  slots[4] = k2_5;
  EXPECT_EQ(lcc(12), lcc_bytes("00456", slots));
}

TEST_F(CapvtaTest, AConceptBeyondTheEndOfTheCentreSalesFileIsCapturedFromEmptyCells) {
  write_file(file("ARLCCRST.DAT"), lcc_before.substr(0, 941));  // record 1 only
  ASSERT_TRUE(run("{Enter}{Enter}6010002").script_exhausted);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(cell(n), std::string(11, ' ')) << n;
  auto out = run("3{Enter}6010002" "4{Enter}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  // Written as it was read (zero bytes) but for the slot typed.
  std::string expected(941, '\0');
  expected.replace(5 + 16, 8, k4);
  EXPECT_EQ(lcc(2), expected);
  EXPECT_EQ(control(), control_with_date("990507"));
}

TEST_F(CapvtaTest, TheConceptPromptRefusesBadCodesAndEmptySlots) {
  struct Case {
    std::string code, message;
  };
  const Case cases[] = {
      {"6030002", "Invalido..."},   // group 3 of 2
      {"1010002", "Invalido..."},   // not a concept
      {"601{Enter}", "Invalido..."},
      {"6010005", "No existe..."},  // an empty slot
      {"6010001", ""},              // a group title is a record: it is captured like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(run("{Enter}{Enter}" + c.code).script_exhausted);
    if (c.message.empty()) {
      EXPECT_EQ(st.text_at(8, 22, 9), "ALIMENTOS");
    } else {
      EXPECT_EQ(status().substr(0, 1 + c.message.size()), " " + c.message);
    }
  }
  // After the key the prompt offers the refused text again.
  ASSERT_TRUE(run("{Enter}{Enter}6030002x").script_exhausted);
  EXPECT_EQ(st.text_at(8, 12, 7), "6030002");
  EXPECT_EQ(st.attr_at(8, 12), kWhiteOnBlue);
}

TEST_F(CapvtaTest, F8PicksAConceptFromTheLookupWindow) {
  // Filter "REF": one entry, picked with Enter; the grid of 6020002 follows.
  ASSERT_TRUE(run("{Enter}{Enter}{F8}REF{Enter}|{Enter}").script_exhausted);
  EXPECT_EQ(st.text_at(8, 12, 7), "6020002");
  EXPECT_EQ(st.text_at(8, 22, 8), "REFRESCO");
  EXPECT_EQ(st.text_at(12, 26, 5), "00456");
  EXPECT_EQ(st.attr_at(12, 7), kWhiteOnBlue);

  // A cancelled lookup offers the text typed before F8 again.
  ASSERT_TRUE(run("{Enter}{Enter}602{F8}{Esc}").script_exhausted);
  EXPECT_EQ(st.text_at(8, 12, 7), "602    ");
  EXPECT_EQ(st.attr_at(8, 12), kWhiteOnBlue);
  EXPECT_EQ(st.text_at(8, 22, 10), std::string(10, ' '));  // the window's screen is gone
  ASSERT_TRUE(run("{Enter}{Enter}602{F8}{Enter}{End}").script_exhausted);
  EXPECT_EQ(st.text_at(8, 12, 7), "602    ");
}

// --- another station, the last sales date ---------------------------------------------------

TEST_F(CapvtaTest, ACaptureMadeMeanwhileByAnotherStationIsKept) {
  // While this station types centre 3, another one stores 4 for centres 3 and 5 and 7 for
  // centre 8 of the same concept.
  auto other_station = [this] {
    std::string all = read_file(file("ARLCCRST.DAT"));
    std::vector<std::string> slots = kFileteSlots;
    slots[2] = k4;
    slots[4] = k4;
    slots[7] = k7;
    all.replace(941, 941, lcc_bytes("00123", slots));
    write_file(file("ARLCCRST.DAT"), all);
  };
  testsupport::HookKeys keys(st.key_source(), other_station);
  st.machine().keys = &keys;
  auto out = run("3{Enter}6010002" "{#1}12.75{Enter}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  // Only the slot typed here replaces what the record holds now.
  std::vector<std::string> slots = kFileteSlots;
  slots[2] = k12_75;
  slots[4] = k4;
  slots[7] = k7;
  EXPECT_EQ(lcc(2), lcc_bytes("00123", slots));
}

TEST_F(CapvtaTest, EnterOnAnOfferedValueKeepsWhatAnotherStationStoredMeanwhile) {
  // All centres: after row 1 the other station stores 4 for centres 1 and 7. Row 1 was typed
  // here, rows 2-9 are passed with Enter on the values offered (12.75 for centre 7).
  auto other_station = [this] {
    std::string all = read_file(file("ARLCCRST.DAT"));
    std::vector<std::string> slots = kFileteSlots;
    slots[0] = k4;
    slots[6] = k4;
    all.replace(941, 941, lcc_bytes("00123", slots));
    write_file(file("ARLCCRST.DAT"), all);
  };
  testsupport::HookKeys keys(st.key_source(), other_station);
  st.machine().keys = &keys;
  auto out = run(kToFilete + "7{Enter}{#1}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}|{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  std::vector<std::string> slots = kFileteSlots;
  slots[0] = k7;
  slots[6] = k4;
  EXPECT_EQ(lcc(2), lcc_bytes("00123", slots));
}

TEST_F(CapvtaTest, TheLastSalesDateIsWrittenWithTheFirstStore) {
  // The run stops (no normal end) right after the first store: the date is already there.
  auto out = run("1{Enter}6010002" "7{Enter}");
  ASSERT_TRUE(out.script_exhausted);
  EXPECT_EQ(control(), control_with_date("990507"));

  // A store under another date writes that date at once.
  out = run("1{Enter}6010002" "7{Enter}{Esc}" "1991231" "6010002" "8{Enter}");
  ASSERT_TRUE(out.script_exhausted);
  EXPECT_EQ(control(), control_with_date("991231"));
}

TEST_F(CapvtaTest, ARunThatStoredNothingLeavesTheControlRecordAlone) {
  auto out = run("1991231" "6010002" "{Esc}{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(control(), control_before);
}

TEST_F(CapvtaTest, LeavingWritesTheLastAcceptedDateNeverATypedInvalidOne) {
  auto out = run("1{Enter}6010002" "7{Enter}{Esc}" "1991301|x{Esc}{Esc}");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(control(), control_with_date("990507"));
}

// --- the access password --------------------------------------------------------------------

class CapvtaPasswordTest : public CapvtaTest {
 protected:
  testsupport::FixtureOptions options() override {
    testsupport::FixtureOptions o;
    o.access_passwords[common::pswrec::kCapvta] = "ABC12";
    return o;
  }
};

TEST_F(CapvtaPasswordTest, TheProgramAsksThePasswordOfItsOwnRecord) {
  auto out = run("ABC13");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(out.started, std::vector<std::string>{"CAPVTA"});  // refused before KARINV
  EXPECT_EQ(st.text_at(6, 3, 3), "   ");
  EXPECT_EQ(control(), control_before);

  out = run("ABC12");
  ASSERT_TRUE(out.script_exhausted);
  EXPECT_EQ(st.text_at(6, 3, 3), "Cdc");
}

}  // namespace
