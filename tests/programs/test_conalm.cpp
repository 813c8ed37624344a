// Program CONALM on the hand-built installation with consumption worked out by hand: the six
// prompts with their defaults, checks and back moves, the group list, the ingredient lookup
// window on F8, and the report in analysis units, in purchase units and rounded up, with its
// subtotals, totals and cost of sale; and, over consumption that the quantification left, the
// same lines as the quantification's own report.
#include "reports/conalm/conalm.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include <unistd.h>

#include "common/printout_decoder.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "platform/testing/station.hpp"
#include "plat/numfmt.hpp"
#include "quantify/cuains/cuains.hpp"
#include "reports/conalm/ingredient_lookup.hpp"
#include "sortkit/autosort.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/watching_clock.hpp"

namespace fs = std::filesystem;
using common::printout::Line;
using common::printout::Mode;
using testsupport::read_file;
using testsupport::WatchingClock;
using testsupport::write_file;
namespace attr = testsupport::attr;

namespace {

// The fixture's ingredient file (dimensions 2 x 10, 1 x 5, 1 x 5: records 1-30), with these
// changes, and the consumption of each in warehouses 1 to 9 (analysis units):
//   2 1010002 FILETE DE RES  KG/GR factor 1000, costs 250 / .25: w1 2010, w2 2000
//   3 1010003 CEBOLLA        KG/KG factor 0 (taken as 1), costs .4 / .4: w1 -2.5, w3 1.25
//   4 1010004 SAL            KG/GR factor 1000, costs 100 / .1: w5 4 (.004 KG: nothing shown)
//  12 1020002 REFRESCO DE COLA PZA factor 1, costs 50 / 50: w9 3
//  22 2010002 COCINERO       HR factor 1, costs 50 / 50: w1 1.5
//  27 3010002 ESTUFA         no consumption
//
// By hand:
//   analysis units  FILETE 2010.00 2000.00 = 4010.00; CEBOLLA -2.50 1.25 = -1.25; SAL 4.00;
//                   REFRESCO 3.00; COCINERO 1.50
//   purchase units  FILETE 2.01 2.00 = 4.01; CEBOLLA as above; SAL nothing; the rest as above
//   rounded up      FILETE 3.00 2.00 = 5.00; CEBOLLA -2.00 2.00 = 0.00; COCINERO 2.00
//   cost of sale without rounding up: 4010 x .25 - 1.25 x .4 + 4 x .1 + 3 x 50 + 1.5 x 50
//                   = 1002.5 - .5 + .4 + 150 + 75 = 1227.40, in both units (SAL counts though
//                   it prints no purchase line)
//   rounded up:     5 x 250 + 0 x .4 + 3 x 50 + 2 x 50 = 1500.00
struct IngredientChange {
  int recno;
  std::string code, description, purchase_unit, analysis_unit;
  double factor, purchase_cost, analysis_cost;
  std::array<double, 9> consumption;
};
const IngredientChange kChanges[] = {
    {2, "1010002", "FILETE DE RES", "KG", "GR", 1000, 250, .25, {2010, 2000}},
    {3, "1010003", "CEBOLLA", "KG", "KG", 0, .4, .4, {-2.5, 0, 1.25}},
    {4, "1010004", "SAL", "KG", "GR", 1000, 100, .1, {0, 0, 0, 0, 4}},
    {12, "1020002", "REFRESCO DE COLA", "PZA", "PZA", 1, 50, 50, {0, 0, 0, 0, 0, 0, 0, 0, 3}},
    {22, "2010002", "COCINERO", "HR", "HR", 1, 50, 50, {1.5}},
};

constexpr const char* kConsumptionFile = "ARLCIRST.DAT";
constexpr const char* kGroupNamesFile = "ARSUBRST.ALM";

std::string group_name_of(int g) { return g == 7 ? "POSTRES        " : "GRUPO " + plat::format_using("##", {double(g)}) + "       "; }

// A probe that keeps what the dialog held when the report was chosen, instead of printing.
struct Chosen {
  std::string start, end;
  double start_record, end_record;
  double group;
  std::string group_name;
  double unit;
  std::string unit_text, adjustment, mark, date;
};

class ProbeConalm : public conalm::Conalm {
 public:
  ProbeConalm(plat::Runtime& rt, std::vector<Chosen>& out) : Conalm(rt), out_(out) {}

 protected:
  void print_report() override {
    out_.push_back({range_start_code, range_end_code, range_start_record, range_end_record, selection_group,
                    selection_group_name, unit_option, unit_option_text, cost_adjustment, adjustment_mark,
                    report_day + report_month_name + report_year});
    finish_report();
  }

 private:
  std::vector<Chosen>& out_;
};

class ConalmTest : public ::testing::Test {
 protected:
  ConalmTest() : st(dir.path()) {}

  void SetUp() override {
    testsupport::write_fixture_install(st.data_dir());
    testsupport::add_outside_stand_ins(st);
    st.add_program("CONALM", [](plat::Runtime& rt) { conalm::run(rt); });
    st.add_program("PROBE", [this](plat::Runtime& rt) { ProbeConalm(rt, chosen).run_consumption_report(); });
    st.add_program("CUAINS", [](plat::Runtime& rt) { cuains::run(rt); });
    const fs::path ing = st.data_dir() / testsupport::fixture::kIngredientFile;
    std::string file = read_file(ing);
    std::string lci(30 * common::LciRecord::kLength, '\0');
    for (const auto& c : kChanges) {
      common::IngredientRecord r{plat::Bytes(reinterpret_cast<uint8_t*>(file.data()) + (c.recno - 1) * common::IngredientRecord::kLength,
                                          common::IngredientRecord::kLength)};
      r.set_key_code(c.code);
      r.set_slot_status(0);
      r.set_description(c.description);
      r.set_purchase_unit(c.purchase_unit);
      r.set_analysis_unit(c.analysis_unit);
      r.set_conversion_factor(c.factor);
      r.set_purchase_unit_cost(c.purchase_cost);
      r.set_analysis_unit_cost(c.analysis_cost);
      common::LciRecord l{plat::Bytes(reinterpret_cast<uint8_t*>(lci.data()) + (c.recno - 1) * 936, 936)};
      for (int k = 1; k <= 9; ++k) l.set_warehouse_consumption(k, c.consumption[size_t(k - 1)]);
    }
    write_file(ing, file);
    write_file(st.data_dir() / kConsumptionFile, lci);
    // The group names: twenty groups at records 11 to 30, a pattern in the bytes nobody reads.
    std::string sub(30 * common::SubRecord::kLength, '\xEE');
    for (int g = 1; g <= 20; ++g) {
      common::SubRecord s{plat::Bytes(reinterpret_cast<uint8_t*>(sub.data()) + (9 + g) * 114, 114)};
      s.set_slot_status(0);
      s.set_group_name(group_name_of(g));
    }
    write_file(st.data_dir() / kGroupNamesFile, sub);
  }

  // Each run starts on a blank page: a working program draws over what it finds, and what an
  // earlier run left standing would hide what this one fails to put back.
  plat::testing::RunOutcome run(const std::string& keys, const std::string& program = "PROBE") {
    chosen.clear();
    for (auto& c : st.page().cells) c = plat::Cell{' ', 0x07};
    st.keys(keys);
    return st.run(program);
  }
  std::string status() const { return plat::rtrim(st.row(23)); }
  bool invalid_shown() const { return status().rfind(" Invalido...", 0) == 0; }
  std::vector<common::printout::Page> pages() const { return common::printout::decode(st.printed()); }

  testsupport::TempDir dir;
  plat::testing::Station st;
  std::vector<Chosen> chosen;
};

const Line* find_line(const std::vector<common::printout::Page>& pages, const std::string& start) {
  for (const auto& p : pages)
    for (const auto& l : p.lines)
      if (l.columns.size() > start.size() && l.columns.compare(1, start.size(), start) == 0) return &l;
  return nullptr;
}

// The lines of a report below its page headers: ingredient lines, group titles, the global
// lines; the subtotals and headers differ by design between the two consumption reports.
std::vector<std::string> body_lines(const std::vector<common::printout::Page>& pages) {
  std::vector<std::string> out;
  for (const auto& p : pages)
    for (const auto& l : p.lines) {
      const std::string t = l.trimmed();
      const bool ingredient = l.at(2, 7).find_first_not_of("0123456789") == std::string::npos;
      const bool title = l.mode == Mode::Emphasised && l.at(2, 5) == "     " && !l.at(7, 30).empty() &&
                         l.at(7, 1) != " ";
      if (ingredient || title || t.find("TOTAL GLOBAL") != std::string::npos ||
          t.find("COSTO DE VENTA") != std::string::npos)
        out.push_back(l.bytes);
    }
  return out;
}

// Desde, Hasta, Grupo as Enter, then these keys for Opción and Ajuste, then Fecha and the
// confirmation.
std::string report_keys(const std::string& option_and_adjustment) {
  return "{Enter}{Enter}{Enter}" + option_and_adjustment + "{Enter}1";
}

// --- the dialog -----------------------------------------------------------------------------

TEST_F(ConalmTest, FirstScreenShowsTheSixLabelsAndAsksDesde) {
  ASSERT_TRUE(run("").script_exhausted);
  EXPECT_NE(st.row(3).find("Consumos por almacen"), std::string::npos);
  const std::pair<int, std::string> labels[] = {{7, "Desde  "},  {9, "Hasta  "},  {11, "Grupo  "},
                                                {13, "Opci\xA2n "}, {15, "Ajuste "}, {17, "Fecha  "}};
  for (const auto& [row, label] : labels) {
    EXPECT_EQ(st.text_at(row, 2, 7), label);
    EXPECT_EQ(st.attr_at(row, 2), attr::kBlackOnGrey);
  }
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);
  EXPECT_EQ(status(), "  N\xA3mero de insumo desde donde se quiere el reporte. F8 para consulta.");
}

TEST_F(ConalmTest, EnterEverywhereCoversTheWholeIngredientFileInAnalysisUnits) {
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}{Enter}").script_exhausted);  // at the confirmation
  EXPECT_EQ(st.text_at(7, 11, 7) + st.text_at(7, 20, 8), "1010001PRIMERO ");
  // The last raw-material code is shown; the range runs to record 30, equipment included.
  EXPECT_EQ(st.text_at(9, 11, 7) + st.text_at(9, 20, 7), "1020010ULTIMO ");
  EXPECT_EQ(st.text_at(11, 16, 2) + "|" + st.text_at(11, 20, 7), " 0|Todos  ");
  EXPECT_EQ(st.text_at(13, 17, 1) + "|" + st.text_at(13, 20, 25), "1|Unidad de an\xA0lisis       ");
  EXPECT_EQ(st.text_at(15, 16, 2) + "|" + st.text_at(15, 20, 10), "NO|No ajustar");
  EXPECT_EQ(st.attr_at(15, 16), attr::kBlackOnWhite);
  EXPECT_EQ(st.attr_at(15, 20), attr::kWhiteOnGrey);
  EXPECT_EQ(st.text_at(17, 12, 6) + "|" + st.text_at(17, 20, 9), "990507|07-May-99");

  ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}{Enter}1").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].start_record, 1);
  EXPECT_EQ(chosen[0].end_record, 30);
  EXPECT_EQ(chosen[0].unit, 1);
  EXPECT_EQ(chosen[0].adjustment + "|" + chosen[0].mark, "NO|" + std::string(13, ' '));
  // After the report every field is cleared and Desde is asked again.
  EXPECT_EQ(st.text_at(11, 16, 2) + st.text_at(11, 20, 15), std::string(17, ' '));
  EXPECT_EQ(st.text_at(15, 16, 2) + st.text_at(15, 20, 15), std::string(17, ' '));
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);
}

TEST_F(ConalmTest, TheRangeTakesIngredientCodesOfTheThreeTypes) {
  struct Case {
    std::string keys;
    bool refused;
    std::string start, end;
    double start_record, end_record;
  };
  const Case cases[] = {
      {"10100022010002", false, "1010002", "2010002", 2, 22},
      {"3010002{F10}", false, "3010002", "3010002", 27, 27},
      {"1010005{Enter}", false, "1010005", "1020010", 5, 30},  // an empty slot is taken
      {"4010002", true, "", "", 0, 0},                          // a type-4 sub-recipe
      {"1030001", true, "", "", 0, 0},                          // group 3 of 2
      {"20100021010002", true, "", "", 0, 0},                   // Hasta before Desde
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    if (c.refused) {
      ASSERT_TRUE(run(c.keys).script_exhausted);
      EXPECT_TRUE(invalid_shown());
      continue;
    }
    ASSERT_TRUE(run(c.keys + "{Enter}{Enter}{Enter}1").script_exhausted);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].start + chosen[0].end, c.start + c.end);
    EXPECT_EQ(chosen[0].start_record, c.start_record);
    EXPECT_EQ(chosen[0].end_record, c.end_record);
  }
  ASSERT_TRUE(run("1010003").script_exhausted);
  EXPECT_EQ(st.text_at(7, 20, 30), "CEBOLLA" + std::string(23, ' '));
}

TEST_F(ConalmTest, GrupoShowsTheTwentyGroupsAndTakesOneOfThem) {
  ASSERT_TRUE(run("{Enter}{Enter}").script_exhausted);
  // The raised list: the frame in 15 on 7, the shadowed edge in 0 on 7.
  EXPECT_EQ(st.text_at(6, 40, 39), "\xDA" + std::string(18, '\xC4') + "\xC2" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(st.attr_at(6, 40), attr::kWhiteOnGrey);
  EXPECT_EQ(st.text_at(17, 40, 39), "\xC0" + std::string(37, '\xC4') + "\xD9");
  EXPECT_EQ(st.attr_at(17, 40), attr::kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(17, 41), attr::kBlackOnGrey);
  EXPECT_EQ(st.attr_at(7, 78), attr::kBlackOnGrey);
  EXPECT_EQ(st.text_at(7, 41, 18) + st.text_at(7, 59, 1) + st.text_at(7, 60, 18),
            " 1 " + group_name_of(1) + "\xB3" + "11 " + group_name_of(11));
  EXPECT_EQ(st.text_at(13, 41, 18), " 7 POSTRES        ");
  EXPECT_EQ(st.text_at(16, 60, 18), "20 " + group_name_of(20));
  EXPECT_EQ(st.attr_at(13, 44), attr::kWhiteOnGrey);
  EXPECT_EQ(status(), "  (01-18) Imprime \xA3nicamente los asignados al grupo.  Enter=todas");

  // Taken: the list is gone, the group and its name stand beside the field.
  ASSERT_TRUE(run("{Enter}{Enter}7{Enter}").script_exhausted);
  EXPECT_EQ(st.text_at(11, 16, 2) + "|" + st.text_at(11, 20, 15), " 7|POSTRES        ");
  EXPECT_EQ(st.text_at(6, 40, 5), std::string(5, ' '));
  EXPECT_EQ(st.text_at(13, 41, 10), std::string(10, ' '));
  ASSERT_TRUE(run("{Enter}{Enter}20{Enter}{Enter}1").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].group, 20);
  EXPECT_EQ(chosen[0].group_name, group_name_of(20));

  for (const std::string bad : {"21", "0{Enter}", "x{Enter}"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(run("{Enter}{Enter}" + bad).script_exhausted);
    EXPECT_TRUE(invalid_shown());
    ASSERT_TRUE(run("{Enter}{Enter}" + bad + "|x").script_exhausted);
    EXPECT_EQ(st.attr_at(11, 16), attr::kWhiteOnBlue);
    EXPECT_EQ(plat::rtrim(st.text_at(11, 16, 2)), bad.substr(0, bad[1] == '1' ? 2 : 1));
    EXPECT_EQ(st.text_at(13, 41, 10), " 7 POSTRES");  // the list again
  }
  // Up goes back to Hasta; the group list goes with it.
  ASSERT_TRUE(run("{Enter}{Enter}{Up}").script_exhausted);
  EXPECT_EQ(st.attr_at(9, 11), attr::kWhiteOnBlue);
  EXPECT_EQ(st.text_at(6, 40, 5), std::string(5, ' '));
}

TEST_F(ConalmTest, OpcionAjusteAndTheirBackMoves) {
  struct Case {
    std::string keys;  // from Opción on, up to Fecha
    bool refused;
    double unit;
    std::string unit_text, adjustment, mark;
  };
  const std::string an = "Unidad de an\xA0lisis       ", pu = "Unidad de compra         ", blank13(13, ' ');
  const Case cases[] = {
      {"{Enter}", false, 1, an, "NO", blank13},
      {"0", false, 1, an, "NO", blank13},
      {"x", false, 1, an, "NO", blank13},
      {"1", false, 1, an, "NO", blank13},
      {"2{Enter}", false, 2, pu, "NO", blank13},
      {"2NO", false, 2, pu, "NO", blank13},
      {"2SI", false, 2, pu, "SI", " * AJUSTADO *"},
      {"3", true, 0, "", "", ""},
      {"2si", true, 0, "", "", ""},
      {"2 S", true, 0, "", "", ""},  // the leading blank stays
      {"2S{Enter}", true, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    if (c.refused) {
      ASSERT_TRUE(run("{Enter}{Enter}{Enter}" + c.keys).script_exhausted);
      EXPECT_TRUE(invalid_shown());
      continue;
    }
    ASSERT_TRUE(run("{Enter}{Enter}{Enter}" + c.keys + "{Enter}1").script_exhausted);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].unit, c.unit);
    EXPECT_EQ(chosen[0].unit_text, c.unit_text);
    EXPECT_EQ(chosen[0].adjustment, c.adjustment);
    EXPECT_EQ(chosen[0].mark, c.mark);
  }
  // After "SI" in purchase units, analysis units show "NO" without asking.
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}2SI{Up}{Up}1").script_exhausted);
  EXPECT_EQ(st.text_at(15, 16, 2) + "|" + st.text_at(15, 20, 10), "NO|No ajustar");
  EXPECT_EQ(st.attr_at(17, 12), attr::kWhiteOnBlue);
  // Up at Fecha: to Opción in analysis units, to Ajuste in purchase units.
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}1{Up}").script_exhausted);
  EXPECT_EQ(st.attr_at(13, 17), attr::kWhiteOnBlue);
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}2{Enter}{Up}").script_exhausted);
  EXPECT_EQ(st.attr_at(15, 16), attr::kWhiteOnBlue);
  EXPECT_EQ(status(), "  Ajustar costo al entero superior?.  SI o NO.  Enter=NO.");
}

// --- the ingredient lookup window -----------------------------------------------------------

TEST_F(ConalmTest, F8ListsIngredientsOfEveryTypeByNameAndTakesThePick) {
  // "ES" stands in ESTUFA (equipment), FILETE DE RES and REFRESCO DE COLA (raw materials).
  ASSERT_TRUE(run("{F8}ES{Enter}").script_exhausted);
  EXPECT_EQ(st.text_at(7, 38, 40), "3010002 ESTUFA" + std::string(26, ' '));
  EXPECT_EQ(st.attr_at(7, 38), attr::kWhiteOnGrey);
  EXPECT_EQ(st.text_at(8, 38, 40), "1010002 FILETE DE RES" + std::string(19, ' '));
  EXPECT_EQ(st.text_at(9, 38, 40), "1020002 REFRESCO DE COLA" + std::string(16, ' '));
  EXPECT_EQ(st.attr_at(9, 38), attr::kWhiteOnBlue);  // the cursor on the last entry
  EXPECT_EQ(st.text_at(10, 38, 40), std::string(40, ' '));

  // The index as built and sorted: name, code, flag 1.
  std::string entry(45, ' ');
  entry.replace(0, 6, "ESTUFA");
  entry += std::string("3010002\x01\x00", 9);
  EXPECT_EQ(testsupport::read_record(st.work_dir() / "102RST.DAT", 54, 1), entry);
  EXPECT_EQ(fs::file_size(st.work_dir() / "102RST.DAT"), 3u * 54);

  ASSERT_TRUE(run("{F8}ES{Enter}|{Up}{Up}{Enter}").script_exhausted);
  EXPECT_EQ(st.text_at(7, 11, 7) + "|" + plat::rtrim(st.text_at(7, 20, 30)), "3010002|ESTUFA");
  EXPECT_EQ(st.attr_at(9, 11), attr::kWhiteOnBlue);
  EXPECT_EQ(st.text_at(6, 37, 5), std::string(5, ' '));  // the box is gone

  // At Hasta the filter field stands on row 9.
  ASSERT_TRUE(run("{Enter}{F8}").script_exhausted);
  EXPECT_EQ(st.attr_at(9, 20), attr::kWhiteOnBlue);
  EXPECT_EQ(status(), "  Nombre del insumo a buscar.  Enter es todos.");
}

TEST_F(ConalmTest, TheLookupSaysWhenNothingMatches) {
  ASSERT_TRUE(run("{F8}ZZZ{Enter}").script_exhausted);
  EXPECT_EQ(status(), "  No encontr\xA2 el insumo...");
  EXPECT_EQ(st.attr_at(23, 2), attr::kBlackOnWhite);
  // The key gives Desde back, with the screen as it was.
  ASSERT_TRUE(run("{F8}ZZZ{Enter}|x").script_exhausted);
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);
  EXPECT_EQ(st.text_at(6, 37, 5), std::string(5, ' '));
}

TEST_F(ConalmTest, ASortFailureInTheLookupShowsWhyAndWaitsForAKeyBeforeTheEnd) {
  // No room for the sort's work file beside the index: every name the kit would try is taken.
  for (int i = 0; i < 100; ++i)
    fs::create_directories(st.work_dir() / ("102RST.DAT.srt" + std::to_string(::getpid()) + "_" + std::to_string(i)));
  ASSERT_TRUE(run("{F8}{Enter}").script_exhausted);
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += st.row(r);
  EXPECT_NE(screen.find("*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE" +
                        plat::number_with_blanks(sortkit::sort_error::output_unwritable)),
            std::string::npos)
      << st.screen_utf8();
  // The key ends the program.
  EXPECT_FALSE(run("{F8}{Enter}|x").script_exhausted);
}

TEST(IngredientLookup, IndexRecordLayoutAndSortParameters) {
  std::vector<uint8_t> b(54, 0xAA);
  conalm::IngredientIndexRecord r{plat::Bytes(b)};
  r.set_index_name("SAL");
  r.set_key_code("1010004");
  r.set_index_flag(1);
  std::string want = "SAL" + std::string(42, ' ') + "1010004" + std::string("\x01\x00", 2);
  EXPECT_EQ(std::string(b.begin(), b.end()), want);
  EXPECT_EQ(r.index_name(), "SAL" + std::string(42, ' '));
  EXPECT_EQ(conalm::ingredient_sort_parameters("C:102RST.DAT"),
            "2\\1\\0\\0\\C:102RST.DAT\\C:102RST.DAT\\0\\54\\N\\N\\0\\01\\45\\A\\A\\0\\Y\\D\\53\\2\\I\\E\\0\\0");
}

// --- the report -----------------------------------------------------------------------------

TEST_F(ConalmTest, AnalysisUnitsPrintTheConsumptionWithTitlesSubtotalsAndTotals) {
  ASSERT_TRUE(run(report_keys("1"), "CONALM").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  const auto& L = ps[0].lines;
  ASSERT_GE(L.size(), 8u);
  EXPECT_EQ(L[1].bytes, " FECHA: 07-May-99" + std::string(51, ' ') + "HOJA:   1");
  EXPECT_EQ(L[2].bytes, "\x1b!(" + std::string(9, ' ') + "CONSUMOS POR ALMACEN");
  EXPECT_EQ(L[4].at(2, 26), "PLANEACION DE COCINA Y BAR");
  EXPECT_EQ(L[4].at(32, 26), "Consumos del dia 07-May-99");
  EXPECT_EQ(L[4].at(65, 13), "Materai prima");

  const Line* filete = find_line(ps, "1010002");
  ASSERT_NE(filete, nullptr);
  EXPECT_EQ(filete->mode, Mode::Condensed);
  EXPECT_EQ(filete->at(10, 27), "FILETE DE RES" + std::string(14, ' '));
  EXPECT_EQ(filete->at(38, 4), "GR  ");
  EXPECT_EQ(filete->at(42, 18), "  2010.00  2000.00");
  EXPECT_EQ(filete->at(60, 63), std::string(63, ' '));
  EXPECT_EQ(filete->at(123, 10), "   4010.00");
  const Line* cebolla = find_line(ps, "1010003");
  ASSERT_NE(cebolla, nullptr);
  EXPECT_EQ(cebolla->at(42, 27), "    -2.50              1.25");
  EXPECT_EQ(cebolla->at(123, 10), "     -1.25");
  const Line* sal = find_line(ps, "1010004");
  ASSERT_NE(sal, nullptr);
  EXPECT_EQ(sal->at(78, 9), "     4.00");
  ASSERT_EQ(find_line(ps, "3010002"), nullptr);  // no consumption, no line

  std::vector<std::string> texts;
  for (const auto& l : L) texts.push_back(l.trimmed());
  auto index_of = [&](const std::string& start) {
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].rfind(start, 0) == 0 || texts[i].rfind("!" + start, 0) == 0) return int(i);
    return -1;
  };
  // Titles over their groups; the equipment's title has no line under it.
  EXPECT_EQ(L[size_t(index_of("     CARNES"))].mode, Mode::Emphasised);
  EXPECT_LT(index_of("     CARNES"), index_of("1010002"));
  EXPECT_LT(index_of("     BEBIDAS"), index_of("1020002"));
  EXPECT_LT(index_of("     MANO DE OBRA"), index_of("2010002"));
  EXPECT_EQ(index_of("     EQUIPO"), -1);
  const std::string an = "Unidad de an\xA0lisis        " + std::string(13, ' ');
  const int raw = index_of("TOTAL         :        4  Materai prima En ");
  ASSERT_GT(raw, 0);
  EXPECT_EQ(L[size_t(raw)].bytes, "TOTAL         :        4  Materai prima En " + an);
  EXPECT_EQ(L[size_t(raw) - 1].bytes, "\x1b!\x04 ");
  EXPECT_EQ(L[size_t(index_of("TOTAL         :        1"))].bytes, "TOTAL         :        1  Mano de obra  En " + an);
  EXPECT_EQ(texts[size_t(index_of("TOTAL GLOBAL"))], "TOTAL GLOBAL  :        5  Insumos");
  EXPECT_EQ(texts[size_t(index_of("COSTO DE VENTA"))], "COSTO DE VENTA:  $       1,227.40");
}

TEST_F(ConalmTest, PurchaseUnitsConvertAndTheAdjustmentRoundsUp) {
  struct Case {
    std::string keys;
    std::string filete, filete_total, cebolla, cebolla_total, cocinero, count, cost, mark;
  };
  const Case cases[] = {
      {"2{Enter}", "     2.01     2.00", "      4.01", "    -2.50              1.25", "     -1.25", "     1.50", "4",
       "1,227.40", std::string(13, ' ')},
      {"2SI", "     3.00     2.00", "      5.00", "    -2.00              2.00", "      0.00", "     2.00", "4",
       "1,500.00", " * AJUSTADO *"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(run(report_keys(c.keys), "CONALM").script_exhausted);
    const auto ps = pages();
    const Line* filete = find_line(ps, "1010002");
    ASSERT_NE(filete, nullptr);
    EXPECT_EQ(filete->at(38, 4), "KG  ");
    EXPECT_EQ(filete->at(42, 18), c.filete);
    EXPECT_EQ(filete->at(123, 10), c.filete_total);
    const Line* cebolla = find_line(ps, "1010003");  // factor 0 divides by 1
    ASSERT_NE(cebolla, nullptr);
    EXPECT_EQ(cebolla->at(42, 27), c.cebolla);
    EXPECT_EQ(cebolla->at(123, 10), c.cebolla_total);
    EXPECT_EQ(find_line(ps, "1010004"), nullptr);  // .004 KG
    const Line* cocinero = find_line(ps, "2010002");
    ASSERT_NE(cocinero, nullptr);
    EXPECT_EQ(cocinero->at(42, 9), c.cocinero);
    std::string all;
    for (const auto& l : ps[0].lines) all += l.bytes + "\n";
    EXPECT_NE(all.find("TOTAL         :        3  Materai prima En Unidad de compra          " + c.mark + "\n"),
              std::string::npos);
    EXPECT_NE(all.find("TOTAL GLOBAL  :        " + c.count + "  Insumos"), std::string::npos);
    EXPECT_NE(all.find("COSTO DE VENTA:  $       " + c.cost), std::string::npos) << all;
    st.printer_port().bytes.clear();
  }
}

TEST_F(ConalmTest, ARangeWithoutConsumptionPrintsNothingAndStillThanks) {
  WatchingClock clock(st);
  ASSERT_TRUE(run("30100013010005{Enter}1{Enter}1", "CONALM").script_exhausted);
  EXPECT_EQ(st.printed(), "");
  ASSERT_FALSE(clock.shown.empty());
  EXPECT_EQ(clock.shown.back(), " La impresi\xA2n termin\xA2, Gracias...");
}

TEST_F(ConalmTest, ACancelAtThePauseKeyEndsTheReportAndStartsTheDialogOver) {
  WatchingClock clock(st);
  // "P" waits while the first record is read; "C" cancels before anything was printed.
  ASSERT_TRUE(run(report_keys("1") + "P|C", "CONALM").script_exhausted);
  EXPECT_EQ(st.printed(), "");
  ASSERT_GE(clock.shown.size(), 2u);
  EXPECT_EQ(clock.shown[clock.shown.size() - 2], " La impresi\xA2n fu\x82 cancelada...");
  EXPECT_EQ(clock.shown.back(), " La impresi\xA2n termin\xA2, Gracias...");
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);
}

TEST_F(ConalmTest, PrintsTheSameLinesAsTheQuantificationsReport) {
  // Sales for the fixture's two concepts, exploded by the quantification into the consumption
  // file: FILETE A LA PARRILLA 10 in centre 1 and 20 in centre 4, REFRESCO 7 in centre 9.
  std::string lcc(20 * common::LccRecord::kLength, ' ');
  const std::map<int, std::array<double, 9>> sales = {{2, {10, 0, 0, 20}}, {12, {0, 0, 0, 0, 0, 0, 0, 0, 7}}};
  for (const auto& [recno, q] : sales) {
    common::LccRecord r{plat::Bytes(reinterpret_cast<uint8_t*>(lcc.data()) + (recno - 1) * 941, 941)};
    for (int k = 1; k <= 9; ++k) r.set_centre_quantities(k, q[size_t(k - 1)]);
  }
  write_file(st.data_dir() / "ARLCCRST.DAT", lcc);
  st.keys("1|{Enter}");
  st.run("CUAINS");
  const auto quantified = body_lines(pages());
  ASSERT_GE(quantified.size(), 6u);
  st.printer_port().bytes.clear();
  ASSERT_TRUE(run(report_keys("1"), "CONALM").script_exhausted);
  EXPECT_EQ(body_lines(pages()), quantified);
}

}  // namespace
