// Program PARAMS on the hand-built installation with a control record of distinct bytes: the
// form and the stored values, the eight fields, the walks through a warehouse table with
// untitled warehouses first, in the middle and last, the group list and its checks, the final
// question, and the save, which changes the parameters' bytes and nothing else of the record.
#include "params/params.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hook_keys.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::text_is;
using testsupport::write_file;
namespace attr = testsupport::attr;

namespace {

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Bytes 284-327 as the tests start from, written out by hand: unit "1", waste "1", the nine
// print flags (warehouse 2 blank), the spare byte "Z", the groups 3, 3, 0, 20, -2, 0, 0, 0, 0 as
// 16-bit integers, 15.0 as a 4-byte real, and the report flags "1101X0ABCD".
const std::string kParameters = std::string("11") + "1 0101010" + "Z" +
                                std::string("\x03\x00\x03\x00\x00\x00\x14\x00\xFE\xFF\x00\x00\x00\x00\x00\x00\x00\x00", 18) +
                                std::string("\x00\x00\x70\x41", 4) + "1101X0ABCD";

// The control record: a byte of its own at every place outside the parameters.
std::string control_record() {
  std::string rec(common::ControlRecord::kLength, ' ');
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = char(uint8_t(i * 37 + 11));
  rec.replace(283, 44, kParameters);
  return rec;
}

const std::string kFields = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";  // the eight, as stored
const std::string kFlags = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";  // warehouses 2, 3, 4, 6, 7, 8
const std::string kGroups = kFlags;

class ParamsTest : public ::testing::Test {
 protected:
  ParamsTest() : st(dir.path()) {}

  void SetUp() override {
    testsupport::write_fixture_install(st.data_dir(), options());
    testsupport::add_outside_stand_ins(st);
    st.add_program("PARAMS", params::run);
    write_file(file(testsupport::fixture::kParametersFile), control_record());
    // Warehouses 1, 5 and 9 have no title: first, middle and last.
    set_titles({"", "COCINA", "BAR", "TERRAZA", "", "SALON", "EVENTOS", "ALMACEN GENERAL", ""});
    // Groups 1-3 and 20 named, group 4 an empty slot with a name left in it, the rest empty.
    std::string sub;
    for (int rec = 1; rec <= 30; ++rec) {
      std::string r(114, ' ');
      r[0] = char(255);
      const int g = rec - 10;
      const char* names[] = {"CARNES", "BEBIDAS", "LACTEOS", "BORRADO"};
      if (g >= 1 && g <= 4) r.replace(1, 15, pad(names[g - 1], 15));
      if (g == 20) r.replace(1, 15, pad("POSTRES", 15));
      if ((g >= 1 && g <= 3) || g == 20) r[0] = 0;
      sub += r;
    }
    write_file(file("ARSUBRST.ALM"), sub);
  }

  virtual testsupport::FixtureOptions options() { return {}; }

  void set_titles(const std::vector<std::string>& titles) {
    std::string tit;
    for (int r = 1; r <= 60; ++r) tit += pad("OTRO TITULO", 20);
    for (const auto& t : titles) tit += pad(t, 20);
    write_file(file("ARTITRST.JXT"), tit);
  }
  // `bytes` over the control record from its 1-based byte `at`.
  void set_parameters(size_t at, const std::string& bytes) {
    std::string c = control();
    c.replace(at - 1, bytes.size(), bytes);
    write_file(file(testsupport::fixture::kParametersFile), c);
  }
  fs::path file(const std::string& name) const { return st.data_dir() / name; }
  std::string control() const { return read_file(file(testsupport::fixture::kParametersFile)); }
  std::string parameters() const { return control().substr(283, 44); }
  std::string status() const { return plat::rtrim(st.row(23)); }
  std::pair<int, int> cursor() { return {st.page().cursor.row, st.page().cursor.col}; }

  plat::testing::RunOutcome run(const std::string& keys) {
    st.keys(keys);
    return st.run("PARAMS");
  }

  testsupport::TempDir dir;
  plat::testing::Station st;
};

// --- the form --------------------------------------------------------------------------------

TEST_F(ParamsTest, TheFormShowsItsLabelsBoxesAndTagsAndTheStoredValues) {
  set_parameters(318, "ABCDXEFGHI");  // every report flag its own character
  set_parameters(300, std::string("\x19\x00", 2));  // warehouse 3's group 25: outside 1 to 20
  auto out = run("");
  ASSERT_TRUE(out.script_exhausted);  // at the first field
  ASSERT_GE(out.started.size(), 2u);
  EXPECT_EQ(out.started[1], "\\ZIVEDI2\\KARINV");
  const plat::VideoPage& p = st.page();
  EXPECT_TRUE(text_is(p, 3, 3, "Par\xA0metros"));

  struct Label {
    int row;
    std::string text;
  };
  const Label labels[] = {{8, "Tipo de unidad"},   {9, "Desperdicio"},     {10, "Iva incluido"},
                          {11, "Actualiza precio"}, {16, "Ventas por CDC"}, {17, "An\xA0lisis x CDC"},
                          {18, "Ventas por LOC"},   {19, "An\xA0lisis por LOC"}};
  for (const Label& l : labels) {
    EXPECT_TRUE(text_is(p, l.row, 3, l.text));
    EXPECT_TRUE(testsupport::attrs_are(p, l.row, 3, 2 + int(l.text.size()), attr::kBlackOnGrey)) << l.text;
  }
  EXPECT_TRUE(text_is(p, 6, 40, "A   I Sel      Almacen"));
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(text_is(p, 7 + k, 40, std::to_string(k)));
    EXPECT_EQ(st.attr_at(7 + k, 40), attr::kBlackOnGrey);
  }
  for (auto [row, col, tag] : {std::tuple{8, 31, "Ralfex"}, {16, 26, "Tomvex"}, {18, 26, "Tomlex"}, {8, 72, "Kadrex"}}) {
    EXPECT_TRUE(text_is(p, row, col, tag));
    EXPECT_TRUE(testsupport::attrs_are(p, row, col, col + 5, attr::kRedOnGrey)) << tag;
  }

  // The three raised boxes: bright top and left, dark right and bottom.
  struct Box {
    int top, left, width, bottom;
  };
  for (const Box& b : {Box{7, 20, 8, 12}, Box{15, 20, 3, 20}, Box{7, 42, 27, 17}}) {
    SCOPED_TRACE(b.top * 100 + b.left);
    const int right = b.left + b.width + 1;
    EXPECT_TRUE(text_is(p, b.top, b.left, testsupport::box_top(b.width)));
    EXPECT_TRUE(text_is(p, b.bottom, b.left, testsupport::box_bottom(b.width)));
    EXPECT_TRUE(text_is(p, b.top + 1, b.left, "\xB3"));
    EXPECT_TRUE(text_is(p, b.top + 1, right, "\xB3"));
    EXPECT_TRUE(testsupport::attrs_are(p, b.top, b.left, right, attr::kWhiteOnGrey));
    EXPECT_EQ(st.attr_at(b.top + 1, b.left), attr::kWhiteOnGrey);
    EXPECT_EQ(st.attr_at(b.top + 1, right), attr::kBlackOnGrey);
    EXPECT_EQ(st.attr_at(b.bottom, b.left), attr::kWhiteOnGrey);
    EXPECT_TRUE(testsupport::attrs_are(p, b.bottom, b.left + 1, right, attr::kBlackOnGrey));
  }

  // The values, 15 on 7; rows 16 to 19 show report-flag positions 1, 2, 4 and 3.
  const Label values[] = {{9, "1"}, {10, "15.00%"}, {11, "E"}, {16, "A"}, {17, "B"}, {18, "D"}, {19, "C"}};
  for (const Label& v : values) {
    EXPECT_TRUE(text_is(p, v.row, 22, v.text));
    EXPECT_EQ(st.attr_at(v.row, 22), attr::kWhiteOnGrey) << v.row;
  }
  EXPECT_TRUE(text_is(p, 8, 22, "1"));
  EXPECT_EQ(st.attr_at(8, 22), attr::kWhiteOnBlue);  // the first field is being edited
  EXPECT_EQ(status(), " Reportes en unidad de: 0=An\xA0lisis  1=Compra  F1=grabar  ESC=terminar");

  // The table: flag, group (only 1 to 20) and title of the titled warehouses; the untitled
  // ones show their number only, whatever their flag and group.
  const Label rows[] = {{8, std::string(25, ' ')},
                        {9, "   3 " + pad("COCINA", 20)},
                        {10, "0    " + pad("BAR", 20)},
                        {11, "1 20 " + pad("TERRAZA", 20)},
                        {12, std::string(25, ' ')},
                        {15, "1    " + pad("ALMACEN GENERAL", 20)},
                        {16, std::string(25, ' ')}};
  for (const Label& r : rows) {
    EXPECT_TRUE(text_is(p, r.row, 44, r.text));
    EXPECT_TRUE(testsupport::attrs_are(p, r.row, 44, 68, attr::kWhiteOnGrey)) << r.row;
  }
}

TEST(ParamsPercentage, TheFivePlacesOfTheIvaPercentage) {
  const std::pair<double, std::string> cases[] = {
      {0, " 0.00"}, {16, "16.00"}, {5.5, " 5.50"}, {99.99, "99.99"}, {100, "100.0"}, {1234.5, "%1234"}};
  for (const auto& [pct, text] : cases) EXPECT_EQ(params::percentage_text(pct), text) << pct;
}

// --- the save --------------------------------------------------------------------------------

TEST_F(ParamsTest, TheSaveWritesTheTypedParametersAndNoOtherByte) {
  const std::string before = control();
  // Fields: unit 0, waste 0, 16.5, price 2, then rows 16-19 (positions 1, 2, 4, 3) 0, 0, 0, 1.
  // Flags: 2 left empty (its blank stays), 3 "1", 4 emptied (its "1" stays), 6 "0", 7 "1", 8 as
  // stored. Groups: 2 "2", 3 none, 4 as stored (20), 6 "1", 7 "20", 8 none. Then "1": save.
  auto out = run("0016.5{Enter}20001" + std::string("{Enter}1{Del}{Enter}01{Enter}") +
                 "2{Enter}{Enter}{Enter}1{Enter}20{Enter}" + "1");
  ASSERT_TRUE(out.script_exhausted);  // at the first field again, after the reload
  std::string expected = before;
  expected.replace(283, 44,
                   std::string("00") + "1 1100110" + "Z" +
                       std::string("\x03\x00\x02\x00\x00\x00\x14\x00\xFE\xFF\x01\x00\x14\x00\x00\x00\x00\x00", 18) +
                       std::string("\x00\x00\x84\x41", 4) + "0010X2ABCD");
  EXPECT_EQ(control(), expected);
  EXPECT_EQ(st.count_events("beep"), 1);

  // The form shows the values as now stored.
  const plat::VideoPage& p = st.page();
  EXPECT_TRUE(text_is(p, 10, 22, "16.50%"));
  EXPECT_TRUE(text_is(p, 11, 22, "2"));
  EXPECT_TRUE(text_is(p, 19, 22, "1"));
  EXPECT_TRUE(text_is(p, 9, 44, "   2 COCINA"));
  EXPECT_TRUE(text_is(p, 10, 44, "1    BAR"));
  EXPECT_TRUE(text_is(p, 13, 44, "0  1 SALON"));
}

// Between the load and the save another station stores its last sales date and changes the
// company name: both stay, and only the parameters are the form's.
TEST_F(ParamsTest, TheSaveKeepsWhatAnotherStationStoredSinceTheLoad) {
  testsupport::HookKeys keys(st.key_source(), [&] {
    std::string c = control();
    c.replace(277, 6, "991231");
    c.replace(0, 5, "OTRA ");
    write_file(file(testsupport::fixture::kParametersFile), c);
  });
  st.machine().keys = &keys;
  const std::string before = control();
  auto out = run("0{#1}{F1}");
  ASSERT_TRUE(out.script_exhausted);
  std::string expected = before;
  expected.replace(277, 6, "991231");
  expected.replace(0, 5, "OTRA ");
  expected[283] = '0';
  EXPECT_EQ(control(), expected);
}

// --- the fields ------------------------------------------------------------------------------

TEST_F(ParamsTest, TheFieldsTakeTheirAllowedValuesAndF1SavesWhatWasHeldBefore) {
  struct Case {
    std::string keys;   // from the first field; each ends with F1, the save
    size_t at;          // 1-based byte of the record
    std::string bytes;  // what the save left there
  };
  const Case cases[] = {
      {"{Del}{Enter}{F1}", 284, "0"},                         // an empty unit is "0"
      {"1{Del}{Enter}{F1}", 285, "0"},                        // so is an empty waste switch
      {"11{Del}{Del}{Del}{Del}{Del}{Enter}{F1}", 314, std::string(4, '\0')},  // an empty percentage is 0
      {"11100{Enter}{F1}", 314, std::string("\x00\x00\xC8\x42", 4)},          // 100 is taken
      {"110{Enter}{F1}", 314, std::string(4, '\0')},
      {"1112.25{F1}", 314, std::string("\x00\x00\x44\x41", 4)},  // five places: taken when full
      {"11100.5x{F1}", 314, std::string("\x00\x00\x70\x41", 4)},  // refused: the stored 15 is saved
      {"11-1{Enter}x{F1}", 314, std::string("\x00\x00\x70\x41", 4)},
      {"117{F1}", 314, std::string("\x00\x00\x70\x41", 4)},  // F1 does not take the typed text
      {"11{Enter}3x{F1}", 323, "0"},  // price update 3 refused
      {"11{Enter}2{F1}", 323, "2"},
      {"11{Enter}{Enter}{Enter}{Enter}{Del}{Enter}{F1}", 321, "0"},  // position 4 emptied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    write_file(file(testsupport::fixture::kParametersFile), control_record());
    ASSERT_TRUE(run(c.keys).script_exhausted);
    EXPECT_EQ(control().substr(c.at - 1, c.bytes.size()), c.bytes);
  }
}

TEST_F(ParamsTest, ARefusedValueIsSaidAndTheFieldAskedAgain) {
  for (const std::string keys : {"a", "1a", "11100.5", "11-1{Enter}", "11{Enter}3", "11{Enter}0{Enter}{Enter}{Enter}7"}) {
    SCOPED_TRACE(keys);
    ASSERT_TRUE(run(keys).script_exhausted);
    EXPECT_EQ(status().substr(0, 12), " Invalido...");
    EXPECT_EQ(st.attr_at(23, 2), attr::kBlackOnWhite);
  }
}

// --- the warehouse table ---------------------------------------------------------------------

TEST_F(ParamsTest, TheWalksPassUntitledWarehousesAndGoBackToTheNearestTitledOne) {
  struct Case {
    std::string keys;
    int row, col;  // where the field being edited stands
  };
  const Case cases[] = {
      {kFields, 9, 44},                                  // the first titled warehouse, 2
      {kFields + "{Enter}{Enter}{Enter}", 13, 44},      // 4 and then 6: 5 is passed over
      {kFields + "{Esc}", 19, 22},                       // before the first titled one: field 8
      {kFields + "{Enter}{Up}", 9, 44},
      {kFields + "{Enter}{Enter}{Enter}{Esc}", 11, 44},  // from 6 back to 4
      {kFields + kFlags, 9, 46},                         // the groups, from warehouse 2
      {kFields + kFlags + "{Esc}", 15, 44},              // back to the last print flag, 8
      {kFields + kFlags + "{Enter}{Enter}{Enter}{Up}", 11, 46},  // from 6 back to 4
      {kFields + kFlags + kGroups + "{Esc}", 15, 46},    // the question's Esc: the last group, 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(run(c.keys).script_exhausted);
    EXPECT_EQ(cursor(), std::make_pair(c.row, c.col));
    EXPECT_EQ(st.attr_at(c.row, c.col), attr::kWhiteOnBlue);
  }
  ASSERT_TRUE(run(kFields + kFlags + kGroups).script_exhausted);
  EXPECT_EQ(status(), "  <1> para grabar  <C> para cancelar  <ESC> para regresar");
  EXPECT_EQ(control(), control_record());  // nothing saved on the way
}

TEST_F(ParamsTest, WithNoTitledWarehouseTheLastFieldLeadsToTheQuestionAndBack) {
  set_titles(std::vector<std::string>(9, ""));
  ASSERT_TRUE(run(kFields).script_exhausted);
  EXPECT_EQ(status(), "  <1> para grabar  <C> para cancelar  <ESC> para regresar");
  ASSERT_TRUE(run(kFields + "{Esc}").script_exhausted);
  EXPECT_EQ(cursor(), std::make_pair(19, 22));
}

TEST_F(ParamsTest, TheGroupListStandsBesideTheGroupWhileItIsTyped) {
  ASSERT_TRUE(run(kFields + kFlags).script_exhausted);
  std::vector<std::string> lines;
  const char* names[] = {"CARNES", "BEBIDAS", "LACTEOS", "BORRADO"};
  for (int g = 1; g <= 20; ++g)
    lines.push_back((g < 10 ? " " : "") + std::to_string(g) + " " + (g <= 4 ? names[g - 1] : g == 20 ? "POSTRES" : ""));
  const plat::VideoPage& p = st.page();
  EXPECT_TRUE(testsupport::box_is(p, 2, 59, lines, 18));
  EXPECT_EQ(st.attr_at(2, 59), attr::kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(3, 60), attr::kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(3, 78), attr::kBlackOnGrey);
  EXPECT_TRUE(testsupport::attrs_are(p, 23, 60, 78, attr::kBlackOnGrey));
  EXPECT_EQ(status().substr(0, 56), " Imprime \xA3nicamente el grupo de la selecci\xA2n.  F1=grabar");
  EXPECT_TRUE(text_is(p, 9, 46, "3 "));

  // Leaving the group takes the list away and shows the group in its two places.
  ASSERT_TRUE(run(kFields + kFlags + "{Enter}").script_exhausted);
  EXPECT_TRUE(text_is(p, 9, 44, "   3 COCINA"));
  EXPECT_TRUE(text_is(p, 2, 59, "\xDA"));  // the next group's list, drawn again
  ASSERT_TRUE(run(kFields + kFlags + "{Esc}").script_exhausted);  // at the last print flag
  EXPECT_FALSE(text_is(p, 2, 59, "\xDA"));
  EXPECT_TRUE(text_is(p, 9, 44, "   3 COCINA"));
}

TEST_F(ParamsTest, AGroupIsZeroOrANamedGroupOfTheTwenty) {
  struct Case {
    std::string typed;    // at warehouse 2's group, then F1 at the next field
    std::string message;  // "" when taken
    std::string stored;   // warehouse 2's two bytes after the save
  };
  const Case cases[] = {
      {"{Del}{Enter}", "", std::string("\x00\x00", 2)},
      {"0{Enter}", "", std::string("\x00\x00", 2)},
      {"20", "", std::string("\x14\x00", 2)},
      {"1{Enter}", "", std::string("\x01\x00", 2)},
      {"21", "Invalido...", std::string("\x03\x00", 2)},
      {"4{Enter}", "No existe...", std::string("\x03\x00", 2)},  // an empty slot, named or not
      {"5{Enter}", "No existe...", std::string("\x03\x00", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    write_file(file(testsupport::fixture::kParametersFile), control_record());
    if (!c.message.empty()) {
      ASSERT_TRUE(run(kFields + kFlags + c.typed).script_exhausted);
      EXPECT_EQ(status().substr(1, c.message.size()), c.message);
    }
    // After a refusal the same group is asked again, with its stored value.
    ASSERT_TRUE(run(kFields + kFlags + c.typed + (c.message.empty() ? "" : "x") + "{F1}").script_exhausted);
    EXPECT_EQ(control().substr(297, 2), c.stored);
  }
}

// --- back to the stored values ---------------------------------------------------------------

TEST_F(ParamsTest, EscAtTheSecondFieldAndCAtTheQuestionDropEveryChangeNotSaved) {
  // Changes in the fields and the table, then back up to the second field.
  const std::string back = "{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}{Esc}";
  const std::string changed = "00{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}0";  // unit, waste, flag of 2
  for (const std::string keys : {changed + "{Esc}" + back + "{F1}",
                                 changed + "{Enter}{Enter}{Enter}{Enter}{Enter}" + kGroups + "C{F1}",
                                 changed + "{Enter}{Enter}{Enter}{Enter}{Enter}" + kGroups + "c{F1}"}) {
    SCOPED_TRACE(keys);
    ASSERT_TRUE(run(keys).script_exhausted);
    EXPECT_EQ(control(), control_record());
    EXPECT_TRUE(text_is(st.page(), 8, 22, "1"));
    EXPECT_EQ(cursor(), std::make_pair(8, 22));
  }
  // Esc at the first field ends the program, nothing saved.
  auto out = run("0{Up}{Esc}");
  EXPECT_FALSE(out.script_exhausted);
  EXPECT_EQ(control(), control_record());
}

class ParamsPasswordTest : public ParamsTest {
 protected:
  testsupport::FixtureOptions options() override {
    testsupport::FixtureOptions o;
    o.access_passwords[common::pswrec::kParams] = "PAR49";
    return o;
  }
};

TEST_F(ParamsPasswordTest, TheProgramAsksThePasswordOfItsOwnRecord) {
  auto out = run("PAR48");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(out.started, std::vector<std::string>{"PARAMS"});  // refused before KARINV
  EXPECT_FALSE(text_is(st.page(), 8, 3, "Tipo de unidad"));
  EXPECT_EQ(read_file(file("SISTEMA.KMN")), "0");
  ASSERT_TRUE(run("PAR49").script_exhausted);
  EXPECT_TRUE(text_is(st.page(), 8, 3, "Tipo de unidad"));
}

}  // namespace
