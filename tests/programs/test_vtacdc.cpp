// Program VTACDC on the hand-built installation with recipes of its own: the unit costs
// computed by hand and checked against the stored bytes and the printed lines, the sales by
// centre (lines, footer, page fill, group filter and title, pause and cancel), the analysis of
// the sale, and the cases the report settles itself (price 0, a percentage too wide for its
// picture, a recipe with nothing costed, a line whose code names no slot).
#include "reports/vtacdc/vtacdc.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/printout_decoder.hpp"
#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using common::ConceptRecord;
using common::printout::Line;
using testsupport::read_file;
using testsupport::write_file;
namespace fixture = testsupport::fixture;

namespace {

// The 8 bytes of a real as stored (IEEE, little-endian): what a unit cost field must hold.
std::string d8(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  std::string s;
  for (int i = 0; i < 8; ++i) s += char(uint8_t(bits >> (8 * i)));
  return s;
}

struct Component {
  std::string code;
  float quantity;
  float waste = 0;
};

struct Concept {
  int recno;
  std::string code, description;
  std::vector<Component> raw, labour, equipment;
  std::string sale_unit = "PZA ";
  float mando = 0;
  uint8_t group = 'A';
  std::string concept_class = "A";
  double ideal = 30, price = 200, stored_cost = 0;
};

class VtacdcTest : public ::testing::Test {
 protected:
  VtacdcTest() : st(dir.path()) {}

  void SetUp() override {
    testsupport::write_fixture_install(st.data_dir());
    testsupport::add_outside_stand_ins(st);
    st.add_program("VTACDC", [this](plat::Runtime& rt) { vtacdc::run(rt, {&counts}); });
    set_hand_off(0, 0, 0);
    set_control([](common::ControlRecord& c) {
      c.set_last_sales_date("990506");
      c.set_plu_iva_pct(0);
    });
    // The centre sales file: every concept slot with a PLU and no sales.
    std::string lcc;
    for (int r = 1; r <= 20; ++r) {
      std::string rec(common::LccRecord::kLength, ' ');
      common::LccRecord v(bytes(rec));
      v.set_plu(std::to_string(10000 + r));
      for (int k = 1; k <= 9; ++k) v.set_centre_quantities(k, 0);
      lcc += rec;
    }
    write_file(file("ARLCCRST.DAT"), lcc);

    // Ingredients and sub-recipes (analysis-unit costs per unit):
    //   1010002 80.00   1010003 12.50   1010004 3.33336 (3.3334 once rounded)
    //   1020002 6.00    2010002 50.00   3010002 4.00
    //   4010002 SALSA ROJA: 0.5 x 1010003 + 2 x 1010004            = 6.25 + 6.6668 = 12.9168
    //   5010002 GUARNICION: 0.25 x 4010002 + 1 x 1010003           = 3.2292 + 12.5 = 15.7292
    ingredient(2, "1010002", 80);
    ingredient(3, "1010003", 12.5);
    ingredient(4, "1010004", 3.33336);
    ingredient(12, "1020002", 6);
    ingredient(22, "2010002", 50);
    ingredient(27, "3010002", 4);
    subrecipe(fixture::kType4File, 2, "4010002", {{"1010003", 0.5f}, {"1010004", 2}});
    subrecipe(fixture::kType5File, 2, "5010002", {{"4010002", 0.25f}, {"1010003", 1}});
  }

  static plat::Bytes bytes(std::string& s) { return plat::Bytes(reinterpret_cast<uint8_t*>(s.data()), s.size()); }
  fs::path file(const std::string& name) const { return st.data_dir() / name; }

  void patch(const std::string& name, int length, int recno, const std::function<void(plat::Bytes)>& fn) {
    std::string all = read_file(file(name));
    if (all.size() < size_t(length * recno)) all.resize(size_t(length * recno), ' ');
    fn(plat::Bytes(reinterpret_cast<uint8_t*>(all.data()) + size_t(length) * size_t(recno - 1), size_t(length)));
    write_file(file(name), all);
  }
  void set_hand_off(float uh, float ind, float iva, const std::string& costing = "SI",
                    const std::string& short_description = "NO") {
    patch("ARCKMN.KMN", common::HandOffRecord::kLength, 1, [&](plat::Bytes b) {
      common::HandOffRecord h(b);
      h.set_uh_pct(uh);
      h.set_ind_pct(ind);
      h.set_iva_pct(iva);
      h.set_recipe_costing_switch(costing);
      h.set_short_description_switch(short_description);
    });
  }
  void set_control(const std::function<void(common::ControlRecord&)>& fn) {
    patch(fixture::kParametersFile, common::ControlRecord::kLength, 1, [&](plat::Bytes b) {
      common::ControlRecord c(b);
      fn(c);
    });
  }
  void ingredient(int recno, const std::string& code, double cost) {
    patch(fixture::kIngredientFile, common::IngredientRecord::kLength, recno, [&](plat::Bytes b) {
      std::fill(b.begin(), b.end(), uint8_t(' '));
      common::IngredientRecord r(b);
      r.set_key_code(code);
      r.set_description("INSUMO " + code);
      r.set_analysis_unit_cost(cost);
    });
  }
  void subrecipe(const std::string& name, int recno, const std::string& code, const std::vector<Component>& lines) {
    patch(name, common::SubRecipeRecord::kLength, recno, [&](plat::Bytes b) {
      std::fill(b.begin(), b.end(), uint8_t(' '));
      common::SubRecipeRecord r(b);
      r.set_key_code(code);
      r.set_description("SUBRECETA " + code);
      for (size_t i = 0; i < lines.size(); ++i) r.set_component_lines(int(i) + 1, lines[i].code, lines[i].quantity);
    });
  }
  void put_concept(const Concept& c) {
    patch(fixture::kConceptFile, ConceptRecord::kLength, c.recno, [&](plat::Bytes b) {
      std::fill(b.begin(), b.end(), uint8_t(' '));
      ConceptRecord r(b);
      r.set_key_code(c.code);
      r.set_description(c.description);
      r.set_sale_unit(c.sale_unit);
      for (size_t i = 0; i < c.raw.size(); ++i) {
        r.set_raw_material_lines(int(i) + 1, c.raw[i].code, c.raw[i].quantity);
        r.set_waste_pcts(int(i) + 1, c.raw[i].waste);
      }
      for (size_t i = 0; i < c.labour.size(); ++i) r.set_labour_lines(int(i) + 1, c.labour[i].code, c.labour[i].quantity);
      for (size_t i = 0; i < c.equipment.size(); ++i)
        r.set_equipment_lines(int(i) + 1, c.equipment[i].code, c.equipment[i].quantity);
      r.set_mando_pct(c.mando);
      r.set_print_group(c.group);
      r.set_ideal_cost_pct(c.ideal);
      r.set_unit_cost(c.stored_cost);
      r.set_concept_class(c.concept_class);
      r.set_sale_price(c.price);
    });
  }
  void sell(int recno, std::vector<std::pair<int, double>> sales) {
    patch("ARLCCRST.DAT", common::LccRecord::kLength, recno, [&](plat::Bytes b) {
      common::LccRecord v(b);
      for (auto [k, q] : sales) v.set_centre_quantities(k, q);
    });
  }
  std::string unit_cost_bytes(int recno) const {
    return testsupport::read_record(file(fixture::kConceptFile), ConceptRecord::kLength, recno).substr(633, 8);
  }

  // The dialog to the confirmation, then "1": one report over the range.
  plat::testing::RunOutcome report(const std::string& range, const std::string& group = "{Enter}",
                                   const std::string& option = "{Enter}", const std::string& extra = "") {
    st.keys(range + group + option + "{Enter}1" + extra);
    return st.run("VTACDC");
  }
  std::vector<common::printout::Page> pages() const { return common::printout::decode(st.printed()); }
  // The printed lines of all pages, in order.
  std::vector<Line> lines() const {
    std::vector<Line> all;
    for (const auto& p : pages()) all.insert(all.end(), p.lines.begin(), p.lines.end());
    return all;
  }
  // The first printed line whose columns hold `text` at `column`.
  const Line* line_with(const std::vector<Line>& ls, int column, const std::string& text) const {
    for (const Line& l : ls)
      if (l.at(column, int(text.size())) == text) return &l;
    return nullptr;
  }
  std::string status() const { return plat::rtrim(st.row(23)); }

  testsupport::TempDir dir;
  plat::testing::Station st;
  vtacdc::IoCounts counts;
};

// The concepts of the hand calculation. FILETE: section 1 is 0.3 x 1010002 with 10 % waste
// (26.4), 0.1 x 4010002 with 5 % (1.3563) and 1 x 5010002 (15.7292), 43.4855; section 2 is
// 0.25 x 2010002, 12.5; section 3 is 0.5 x 3010002, 2. REFRESCO: 1 x 1020002 (6), and its "*"
// sale unit puts 10 % of the section-1 total in section 2 although it has no labour line.
Concept filete() {
  Concept c{2, "6010002", "FILETE A LA PARRILLA"};
  c.raw = {{"1010002", 0.3f, 10}, {"4010002", 0.1f, 5}, {"5010002", 1, 0}};
  c.labour = {{"2010002", 0.25f}};
  c.equipment = {{"3010002", 0.5f}};
  return c;
}
Concept refresco() {
  Concept c{12, "6020002", "REFRESCO DE COLA"};
  c.raw = {{"1020002", 1}};
  c.sale_unit = "*BOT";
  c.mando = 10;
  c.group = 'B';
  c.concept_class = "B";
  c.ideal = 25;
  c.price = 20;
  return c;
}

TEST_F(VtacdcTest, UnitCostsByHandForEachSurchargeAloneStoredAndPrinted) {
  struct Case {
    const char* name;
    float uh, ind, iva, mando;
    std::string sale_unit;
    double filete, refresco;  // the unit costs stored
    std::string filete_pct, mark, refresco_pct;
  };
  const Case cases[] = {
      // 43.4855 + 12.5 + 2; 6 + .6
      {"none", 0, 0, 0, 0, "PZA ", 57.9855, 6.6, " 28.99%", " ", " 33.00%"},
      // IVA 15 % of section 1: 6.522825 -> 6.5228; on REFRESCO .9, and the "*" MANDO of 6.9
      {"iva", 0, 0, 15, 0, "PZA ", 64.5083, 7.59, " 32.25%", "*", " 37.95%"},
      // UH 10 % of section 2: 1.25
      {"uh", 10, 0, 0, 0, "PZA ", 59.2355, 6.6, " 29.62%", " ", " 33.00%"},
      // IND 5 % of the total: 2.899275 -> 2.8993
      {"ind", 0, 5, 0, 0, "PZA ", 60.8848, 6.93, " 30.44%", "*", " 34.65%"},
      // MANDO 20 % of section 2: 2.5
      {"mando", 0, 0, 0, 20, "PZA ", 60.4855, 6.6, " 30.24%", "*", " 33.00%"},
      // "*": MANDO 20 % of the section-1 total instead, 8.6971
      {"mando *", 0, 0, 0, 20, "*PZA", 66.6826, 6.6, " 33.34%", "*", " 33.00%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_hand_off(c.uh, c.ind, c.iva);
    Concept f = filete();
    f.mando = c.mando;
    f.sale_unit = c.sale_unit;
    put_concept(f);
    put_concept(refresco());
    sell(2, {{1, 3}, {4, 2}});
    sell(12, {{1, 10}});
    st.printer_port().bytes.clear();
    ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "1").script_exhausted);

    EXPECT_EQ(unit_cost_bytes(2), d8(c.filete));
    EXPECT_EQ(unit_cost_bytes(12), d8(c.refresco));
    const auto ls = lines();
    const Line* l = line_with(ls, 2, "6010002");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->at(10, 5), "10002");
    EXPECT_EQ(l->at(16, 32), "FILETE A LA PARRILLA            ");
    EXPECT_EQ(l->at(48, 7), "      3");
    EXPECT_EQ(l->at(55, 14), std::string(14, ' '));
    EXPECT_EQ(l->at(69, 7), "      2");
    EXPECT_EQ(l->at(111, 8), "       5");
    EXPECT_EQ(l->at(119, 7), c.filete_pct);
    EXPECT_EQ(l->at(126, 7), " 30.00%");
    EXPECT_EQ(l->at(133, 1), c.mark);
    const Line* r = line_with(ls, 2, "6020002");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->at(119, 7), c.refresco_pct);
    EXPECT_EQ(r->at(133, 1), "*");
  }
}

TEST_F(VtacdcTest, PageHeaderLinesFooterAndFill) {
  Concept f = filete();
  f.description = std::string("FILETE A LA PARRILLA").append(44, ' ') + "CON PAPAS";
  put_concept(f);
  put_concept(refresco());
  sell(2, {{1, 3}, {4, 2}});
  sell(12, {{1, 10}});
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "1").script_exhausted);

  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  const auto& ls = ps[0].lines;
  // The header: rule, date and page, title, company, report line, and the box.
  EXPECT_EQ(ls[0].bytes, "\x1b!\x08" + std::string(77, '\xCD') + "\x1b!" + std::string(1, '\0'));
  EXPECT_EQ(ls[1].at(2, 16), "FECHA: 07-May-99");
  EXPECT_EQ(ls[1].at(69, 9), "HOJA:   1");
  EXPECT_EQ(ls[2].at(15, 14), "VENTAS POR CDC");
  EXPECT_EQ(ls[4].at(2, 26), "PLANEACION DE COCINA Y BAR");
  EXPECT_EQ(ls[4].at(50, 28), "VENTAS POR CDC DEL 06-May-99");
  EXPECT_EQ(ls[4].bytes.substr(ls[4].bytes.size() - 4), "\x1b!\x04 ");
  EXPECT_EQ(ls[5].bytes.size(), 132u);
  EXPECT_EQ(ls[5].bytes.substr(0, 15), "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xD1\xCD");
  EXPECT_EQ(ls[5].bytes.substr(124), "\xD1" + std::string(6, '\xCD') + "\xB8");
  EXPECT_EQ(ls[6].bytes,
            "\xB3" "CONCEP\xB3 PLU \xB3     D E S C R I P C I O N      \xB3 CDC 1\xB3 CDC 2\xB3 CDC 3\xB3 CDC 4\xB3"
            " CDC 5\xB3 CDC 6\xB3 CDC 7\xB3 CDC 8\xB3 CDC 9\xB3 TOTAL \xB3%COSTO\xB3%IDEAL\xB3");
  EXPECT_EQ(ls[7].bytes.size(), 132u);
  EXPECT_EQ(ls[7].bytes.substr(0, 2), "\xC0\xC4");
  // The group title above the first concept of its group, then the line; the second line of
  // the description follows.
  EXPECT_EQ(ls[8].bytes, "");
  EXPECT_EQ(ls[9].at(9, 9), "ALIMENTOS");
  EXPECT_EQ(ls[9].codes, std::vector<int>{8});
  EXPECT_EQ(ls[10].bytes.substr(0, 3), "\x1b!\x04");
  EXPECT_EQ(ls[10].at(2, 7), "6010002");
  EXPECT_EQ(ls[11].at(12, 10), "CON PAPAS ");
  EXPECT_EQ(ls[11].at(1, 11), std::string(11, ' '));
  EXPECT_EQ(ls[13].at(9, 7), "BEBIDAS");
  EXPECT_EQ(ls[14].at(2, 7), "6020002");
  // The footer: the count, the concepts per centre, the units; the percentages and the filter.
  EXPECT_EQ(ls[15].bytes, "");
  EXPECT_EQ(ls[16].at(1, 22), "TOTAL:    2 CONCEPTOS ");
  EXPECT_EQ(ls[16].at(47, 7), "      2");
  EXPECT_EQ(ls[16].at(54, 14), std::string(14, ' '));
  EXPECT_EQ(ls[16].at(68, 7), "      1");
  EXPECT_EQ(ls[16].at(110, 8), "      15");
  EXPECT_EQ(ls[17].bytes, "");
  EXPECT_EQ(ls[18].at(2, 33), "UH:  0.00%   IND:  0.00%   SEL:  ");
  EXPECT_EQ(ls[18].at(38, 20), "MU:  0%   IVA:  0.00");
  // Counted: 2 titles with their blank lines, 2 concepts, 1 second line, 4 footer lines: 11;
  // one page, sales report only: 58 - 11 blank lines.
  EXPECT_EQ(ls.size(), 19u + 47u);
  for (size_t i = 19; i < ls.size(); ++i) EXPECT_EQ(ls[i].bytes, "");
  // Back at Desde with the fields cleared.
  EXPECT_EQ(st.text_at(7, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.attr_at(7, 11), testsupport::attr::kWhiteOnBlue);
}

TEST_F(VtacdcTest, TheShortDescriptionSwitchKeepsEachConceptToOneLine) {
  Concept f = filete();
  // Line 2 blank, line 3 not: line 3 is never printed without line 2.
  f.description = std::string("FILETE").append(122, ' ') + "TERCERA LINEA";
  Concept r = refresco();
  r.description = std::string("REFRESCO").append(56, ' ') + "SEGUNDA" + std::string(57, ' ') + "TERCERA";
  put_concept(f);
  put_concept(r);
  sell(2, {{1, 1}});
  sell(12, {{1, 1}});
  struct Case {
    std::string switch_value;
    std::vector<std::string> after_refresco;  // the lines that follow its line, at column 12
  };
  const Case cases[] = {{"NO", {"SEGUNDA", "TERCERA"}}, {"SI", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switch_value);
    set_hand_off(0, 0, 0, "SI", c.switch_value);
    st.printer_port().bytes.clear();
    ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "1").script_exhausted);
    const auto ls = lines();
    const Line* fl = line_with(ls, 2, "6010002");
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ((fl + 1)->bytes, "");  // the blank line before the next group's title
    const Line* rl = line_with(ls, 2, "6020002");
    ASSERT_NE(rl, nullptr);
    for (size_t i = 0; i < c.after_refresco.size(); ++i)
      EXPECT_EQ((rl + 1 + i)->trimmed(), std::string(11, ' ') + c.after_refresco[i]);
    EXPECT_EQ((rl + 1 + c.after_refresco.size())->bytes, "");  // the footer's blank line
  }
}

TEST_F(VtacdcTest, ARangeWithoutSalesPrintsNothingButWritesTheCosts) {
  put_concept(filete());
  put_concept(refresco());
  const std::string before = read_file(file(fixture::kConceptFile));
  ASSERT_TRUE(report("{Enter}{Enter}").script_exhausted);
  EXPECT_EQ(st.printed(), "");
  EXPECT_EQ(unit_cost_bytes(2), d8(57.9855));
  EXPECT_EQ(unit_cost_bytes(12), d8(6.6));
  // Only the unit cost of the two concepts changed; titles and empty slots are not written.
  std::string after = read_file(file(fixture::kConceptFile));
  for (int r : {2, 12}) {
    const size_t at = size_t(r - 1) * ConceptRecord::kLength + 633;
    after.replace(at, 8, before, at, 8);
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(counts.writes, 2);
}

TEST_F(VtacdcTest, AConceptFileShorterThanItsDimensionsIsNotLengthened) {
  put_concept(filete());
  put_concept(refresco());
  std::string concepts = read_file(file(fixture::kConceptFile));
  concepts.resize(size_t(ConceptRecord::kLength) * 12);
  write_file(file(fixture::kConceptFile), concepts);
  sell(2, {{1, 1}});
  sell(15, {{1, 1}});  // beyond the end of the concept file
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "1").script_exhausted);
  EXPECT_EQ(read_file(file(fixture::kConceptFile)).size(), concepts.size());
  EXPECT_NE(line_with(lines(), 1, "TOTAL:    1 CONCEPTOS "), nullptr);
}

TEST_F(VtacdcTest, GroupFilterSkipsOtherGroupsAndTheirTitles) {
  put_concept(filete());
  put_concept(refresco());
  sell(2, {{1, 3}});
  sell(12, {{1, 10}});
  ASSERT_TRUE(report("{Enter}{Enter}", "B", "1").script_exhausted);
  const auto ls = lines();
  EXPECT_EQ(line_with(ls, 2, "6010002"), nullptr);
  EXPECT_EQ(line_with(ls, 9, "ALIMENTOS"), nullptr);
  ASSERT_NE(line_with(ls, 9, "BEBIDAS"), nullptr);
  ASSERT_NE(line_with(ls, 2, "6020002"), nullptr);
  EXPECT_NE(line_with(ls, 2, "UH:  0.00%   IND:  0.00%   SEL: B"), nullptr);
  // A concept outside the filter keeps its stored cost.
  EXPECT_EQ(unit_cost_bytes(2), d8(0));
  EXPECT_EQ(unit_cost_bytes(12), d8(6.6));
}

TEST_F(VtacdcTest, PriceZeroAndAPercentageTooWideForItsPicture) {
  Concept f = filete();
  f.price = 0;
  Concept r = refresco();
  r.price = 0.5;  // 6.6 / .5 = 1320 %
  r.ideal = 1500;
  put_concept(f);
  put_concept(r);
  sell(2, {{1, 3}});
  sell(12, {{1, 10}});
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "1").script_exhausted);
  const auto ls = lines();
  const Line* l = line_with(ls, 2, "6010002");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->trimmed().size(), 118u);  // nothing from %COSTO on
  const Line* w = line_with(ls, 2, "6020002");
  ASSERT_NE(w, nullptr);
  // Each in its overflow form, the next one right behind it; 1320 is below the ideal 1500.
  EXPECT_EQ(w->at(119, 20), "%1320.00%%1500.00%  ");
  // The footer follows the line at once: no line was broken in two.
  const size_t at = size_t(w - ls.data());
  ASSERT_LT(at + 2, ls.size());
  EXPECT_EQ(ls[at + 1].bytes, "");
  EXPECT_EQ(ls[at + 2].at(1, 6), "TOTAL:");
}

TEST_F(VtacdcTest, ARecipeWithNothingCostedKeepsTheStoredCost) {
  Concept f = filete();
  f.raw = {{"1010009", 2}};  // an empty slot
  f.labour = {};
  f.equipment = {{"3010002", 0}};  // quantity 0
  f.stored_cost = 55.5;
  put_concept(f);
  sell(2, {{1, 2}});
  ASSERT_TRUE(report("60100026010002", "{Enter}", "1").script_exhausted);
  EXPECT_EQ(unit_cost_bytes(2), d8(55.5));
  const auto ls = lines();
  const Line* l = line_with(ls, 2, "6010002");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->at(119, 7), " 27.75%");
}

TEST_F(VtacdcTest, ALineWhoseCodeNamesNoSlotIsSkippedAndCounted) {
  Concept f = filete();
  // Group 9 of 2, a type-4 number beyond the file, a type-5 line inside nothing: all refused.
  f.raw.push_back({"1090002", 1});
  f.labour.push_back({"4010009", 1});
  f.equipment.push_back({"7010002", 1});  // names nothing: not a refusal
  put_concept(f);
  subrecipe(fixture::kType5File, 2, "5010002", {{"4010002", 0.25f}, {"1010003", 1}, {"6010002", 1}});
  sell(2, {{1, 1}});
  ASSERT_TRUE(report("60100026010002", "{Enter}", "1").script_exhausted);
  EXPECT_EQ(unit_cost_bytes(2), d8(57.9855));
  EXPECT_EQ(status(), " L\xA1neas de receta omitidas: 3");
  // The warning waits for a key, then Desde is asked.
  ASSERT_TRUE(report("60100026010002", "{Enter}", "1", "|x").script_exhausted);
  EXPECT_EQ(st.attr_at(7, 11), testsupport::attr::kWhiteOnBlue);
  EXPECT_EQ(status().substr(0, 8), "  N\xA3mero");
}

TEST_F(VtacdcTest, CostingOffUsesTheStoredCost) {
  set_hand_off(0, 0, 0, "NO");
  Concept f = filete();
  f.stored_cost = 40;
  put_concept(f);
  sell(2, {{1, 1}});
  ASSERT_TRUE(report("60100026010002", "{Enter}", "1").script_exhausted);
  EXPECT_EQ(unit_cost_bytes(2), d8(40));
}

// --- the analysis of the sale ----------------------------------------------------------------

class AnalysisTest : public VtacdcTest {
 protected:
  void SetUp() override {
    VtacdcTest::SetUp();
    // Costing off: the stored costs. Food 115.00 at 40, beverage 23.00 at 5, IVA 15 %.
    set_hand_off(0, 0, 0, "NO");
    set_control([](common::ControlRecord& c) { c.set_plu_iva_pct(15); });
    Concept f = filete();
    f.price = 115;
    f.stored_cost = 40;
    put_concept(f);
    Concept r = refresco();
    r.price = 23;
    r.stored_cost = 5;
    put_concept(r);
    sell(2, {{1, 3}, {4, 2}});
    sell(12, {{1, 10}});
  }
};

TEST_F(AnalysisTest, BothReportsTheAnalysisOnAPageOfItsOwn) {
  ASSERT_TRUE(report("{Enter}{Enter}").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 2u);
  // Page 1: 18 lines, 10 of them counted, filled with 58 - 10 - 1 as both reports are printed.
  EXPECT_EQ(ps[0].lines.size(), 18u + 47u);
  const auto& ls = ps[1].lines;
  EXPECT_EQ(ls[0].bytes, "\x1b!\x08" + std::string(77, '\xCD'));
  EXPECT_EQ(ls[1].at(69, 9), "HOJA:   1");
  EXPECT_EQ(ls[1].mode, common::printout::Mode::Emphasised);
  EXPECT_EQ(ls[2].at(12, 20), "ANALISIS DE LA VENTA");
  EXPECT_EQ(ls[4].at(54, 24), "VENTAS DEL DIA 06-May-99");
  EXPECT_EQ(ls[5].bytes, "\xD5\xCD\xCD\xCD\xD1" + std::string(8, '\xCD') + "\xD1" + std::string(4, '\xCD') + "\xD1" +
                             std::string(5, '\xCD') + "\xD1" + std::string(12, '\xCD') + "\xD1" +
                             std::string(12, '\xCD') + "\xD1" + std::string(10, '\xCD') + "\xD1" +
                             std::string(7, '\xCD') + "\xD1" + std::string(7, '\xCD') + "\xB8");
  EXPECT_EQ(ls[6].bytes,
            "\xB3"
            "CDC\xB3 A y B  \xB3"
            "CONC\xB3 UNID\xB3    VENTA   \xB3    COSTO   \xB3 UTILIDAD \xB3 VENTA%\xB3 COSTO%\xB3");
  EXPECT_EQ(ls[7].bytes.substr(78), "\x1b!" + std::string(1, '\0') + " ");
  EXPECT_EQ(ls[8].bytes, "");

  struct Row {
    size_t line;
    std::string text;  // columns 1 to 77
  };
  const Row rows[] = {
      {9, "  1 ALIMENTOS    1     3       300.00       120.00     180.00  60.00%  40.00%"},
      {10, "  1 BEBIDAS      1    10       200.00        50.00     150.00  75.00%  25.00%"},
      {11, ""},
      {12, "  4 ALIMENTOS    1     2       200.00        80.00     120.00  60.00%  40.00%"},
      {13, ""},
      {14, "TOT ALIMENTOS    1     5       500.00       200.00     300.00  60.00%  40.00%"},
      {15, "TOT BEBIDAS      1    10       200.00        50.00     150.00  75.00%  25.00%"},
      {16, ""},
      {18, ""},
      {19, "    VENTAS NETAS               700.00"},
      {20, "    IVA                        105.00"},
      {21, "    TOTAL                      805.00"},
      {22, ""},
      {24, ""},
      {25, "    NOTA: Verifique diariamente su inventario !!!."},
      {26, "          El ingreso est\x82 considerado a precio de venta !!!."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(ls[r.line].trimmed(), r.text);
  }
  EXPECT_EQ(ls[17].bytes.substr(0, 3), "\x1b!\x08");
  EXPECT_EQ(ls[17].trimmed(), "!   TOTAL AyB    2    15       700.00       250.00     450.00  64.29%  35.71%!");
  EXPECT_EQ(ls[23].trimmed(), "!TOTAL GLOBAL    2    15       700.00       250.00     450.00  64.29%  35.71%!");
  // 18 counted lines, then 57 - 18 - 1 blank lines.
  EXPECT_EQ(ls.size(), 27u + 38u);
}

TEST_F(AnalysisTest, OptionTwoPrintsOnlyTheAnalysisAndStillWritesTheCosts) {
  set_hand_off(0, 0, 0, "SI");
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "2").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].lines[2].at(12, 20), "ANALISIS DE LA VENTA");
  EXPECT_EQ(ps[0].lines.size(), 27u + 39u);  // 57 - 18
  EXPECT_EQ(unit_cost_bytes(2), d8(57.9855));
  EXPECT_EQ(unit_cost_bytes(12), d8(6.6));
  // The food cost is the computed one: 5 x 57.9855.
  EXPECT_EQ(ps[0].lines[14].at(38, 13), "       289.93");
}

TEST_F(AnalysisTest, TheIvaIncludedInThePriceComesOffTheSale) {
  sell(2, {{1, 1}, {4, 0}});
  sell(12, {{1, 0}});
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "2").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  const auto& ls = ps[0].lines;
  EXPECT_EQ(ls[9].trimmed(), "  1 ALIMENTOS    1     1       100.00        40.00      60.00  60.00%  40.00%");
  EXPECT_EQ(ls[15].trimmed(), "    VENTAS NETAS               100.00");
  EXPECT_EQ(ls[16].trimmed(), "    IVA                         15.00");
  EXPECT_EQ(ls[17].trimmed(), "    TOTAL                      115.00");
  EXPECT_EQ(ls[19].at(25, 13), "       100.00");
}

TEST_F(AnalysisTest, ACancelAtThePauseKeyEndsWithWhatWasCounted) {
  // Records 1 to 4 go by (each poll takes one waiting key), "P" waits at record 5, "C" cancels.
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "{Enter}", "xxxxP|C").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 2u);
  const auto& sales = ps[0].lines;
  EXPECT_NE(line_with(sales, 2, "6010002"), nullptr);
  EXPECT_EQ(line_with(sales, 2, "6020002"), nullptr);
  EXPECT_NE(line_with(sales, 1, "TOTAL:    1 CONCEPTOS "), nullptr);
  const Line* tot = line_with(ps[1].lines, 5, "TOTAL AyB");
  ASSERT_NE(tot, nullptr);
  EXPECT_EQ(tot->at(14, 5), "    1");
  EXPECT_EQ(line_with(ps[1].lines, 5, "BEBIDAS"), nullptr);
  // The concept after the cancel keeps its stored cost.
  EXPECT_EQ(unit_cost_bytes(12), d8(5));
}

TEST_F(AnalysisTest, TwoReportsInOneRunGiveTheSameFigures) {
  ASSERT_TRUE(report("{Enter}{Enter}", "{Enter}", "{Enter}", "|{Enter}{Enter}{Enter}{Enter}{Enter}1").script_exhausted);
  const std::string both = st.printed();
  const size_t half = both.size() / 2;
  EXPECT_EQ(both.substr(0, half), both.substr(half));
}

}  // namespace
