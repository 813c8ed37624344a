// Program FORCAP on the hand-built installation with concepts of its own: the three-prompt
// screen, the printed form (header, lines against hand-built bytes, the description lines, group
// titles, the total and the page fill), the group filter, an empty range, a group without a title
// record, the page breaks that group titles cause, and a cancel at the pause key.
#include "reports/forcap/forcap.hpp"

#include <gtest/gtest.h>

#include "common/printout_decoder.hpp"
#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/watching_clock.hpp"

namespace fs = std::filesystem;
using common::printout::Line;
using common::printout::Page;
using testsupport::read_file;
using testsupport::text_is;
using testsupport::write_file;
namespace attr = testsupport::attr;
namespace fixture = testsupport::fixture;

namespace {

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

struct Concept {
  int recno;
  std::string code;
  std::vector<std::string> lines;  // of the description; a title has one
  char group = 'A';
  std::string unit = "PZA ";
};

const std::string kEsc = "\x1b";

// A concept line as printed: condensed, code, PLU, 46 characters of description, nine cells,
// the unit, each at its column.
std::string concept_line(const std::string& code, const std::string& plu, const std::string& description,
                         const std::string& unit) {
  std::string s = kEsc + "!" + std::string(1, '\x04') + code + " " + plu + " " + pad(description, 46) + " ";
  for (int k = 1; k <= 9; ++k) s += k < 9 ? "______ " : "______";
  return s + "   " + unit;
}

class ForcapTest : public ::testing::Test {
 protected:
  ForcapTest() : st(dir.path()) {}

  void SetUp() override {
    testsupport::write_fixture_install(st.data_dir());
    testsupport::add_outside_stand_ins(st);
    st.add_program("FORCAP", forcap::run);
    write_concepts(20, {{1, "6010001", {"ENTRADAS"}},
                        {2, "6010002", {"SOPA DEL DIA", "CON PAN", "Y MANTEQUILLA"}, 'A', "PLA "},
                        {3, "6010003", {"ENSALADA", "", "NO SE IMPRIME"}, 'B'},
                        {5, "6010005", {"TACOS"}, 'A'},
                        {11, "6020001", {"BEBIDAS"}},
                        {12, "6020002", {"REFRESCO"}, 'A'},
                        {13, "6020003", {"AGUA MINERAL"}, 'C', "BOT "}});
  }

  void write_concepts(int slots, const std::vector<Concept>& concepts) {
    std::string file(size_t(common::ConceptRecord::kLength * slots), ' ');
    std::string lcc(size_t(common::LccRecord::kLength * slots), ' ');
    for (int r = 1; r <= slots; ++r) {
      common::ConceptRecord(bytes(file, common::ConceptRecord::kLength, r)).set_slot_status(common::kEmptySlot);
      common::LccRecord v(bytes(lcc, common::LccRecord::kLength, r));
      v.set_plu(std::to_string(10000 + r));
      for (int k = 1; k <= 9; ++k) v.set_centre_quantities(k, 0);  // no sales: listed all the same
    }
    for (const Concept& c : concepts) {
      common::ConceptRecord v(bytes(file, common::ConceptRecord::kLength, c.recno));
      v.set_key_code(c.code);
      v.set_slot_status(0);
      for (size_t i = 0; i < c.lines.size(); ++i) v.set_description_line(int(i) + 1, c.lines[i]);
      v.set_sale_unit(c.unit);
      v.set_print_group(uint8_t(c.group));
    }
    write_file(file_path(fixture::kConceptFile), file);
    write_file(file_path("ARLCCRST.DAT"), lcc);
  }
  static plat::Bytes bytes(std::string& s, int length, int recno) {
    return plat::Bytes(reinterpret_cast<uint8_t*>(s.data()) + size_t(length) * size_t(recno - 1), size_t(length));
  }
  void patch_hand_off(const std::function<void(common::HandOffRecord&)>& fn) {
    std::string h = read_file(file_path("ARCKMN.KMN"));
    common::HandOffRecord v(bytes(h, common::HandOffRecord::kLength, 1));
    fn(v);
    write_file(file_path("ARCKMN.KMN"), h);
  }
  fs::path file_path(const std::string& name) const { return st.data_dir() / name; }

  // Desde, Hasta and Grupo as given, then "1" at the confirmation.
  plat::testing::RunOutcome print(const std::string& dialog) {
    st.keys(dialog + "1");
    return st.run("FORCAP");
  }
  std::vector<Page> pages() const { return common::printout::decode(st.printed()); }
  // The lines below the eight of the page header.
  static std::vector<std::string> body(const Page& p) {
    std::vector<std::string> r;
    for (size_t i = 8; i < p.lines.size(); ++i) r.push_back(p.lines[i].bytes);
    return r;
  }
  static std::vector<std::string> without_fill(std::vector<std::string> lines, int fill) {
    EXPECT_GE(int(lines.size()), fill);
    for (int i = 0; i < fill; ++i) {
      EXPECT_EQ(lines.back(), "") << "fill line " << i;
      lines.pop_back();
    }
    return lines;
  }

  testsupport::TempDir dir;
  plat::testing::Station st;
};

const std::string kTitleCode = kEsc + "!" + std::string(1, '\x08');
std::string title_line(const std::string& title) { return kTitleCode + std::string(7, ' ') + pad(title, 64); }

TEST_F(ForcapTest, TheScreenAsksDesdeHastaAndGrupoOnly) {
  st.keys("");
  ASSERT_TRUE(st.run("FORCAP").script_exhausted);
  const plat::VideoPage& p = st.page();
  EXPECT_TRUE(text_is(p, 3, 3, "Forma de captura"));
  for (auto [row, label] : {std::pair{7, "Desde  "}, {9, "Hasta  "}, {11, "Grupo  "}}) {
    EXPECT_TRUE(text_is(p, row, 2, label));
    EXPECT_TRUE(testsupport::attrs_are(p, row, 2, 8, attr::kBlackOnGrey)) << label;
  }
  EXPECT_EQ(plat::rtrim(st.text_at(13, 1, 40)), "");
  EXPECT_EQ(plat::rtrim(st.text_at(15, 1, 40)), "");
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);

  // After Grupo the confirmation follows at once.
  st.keys("{Enter}{Enter}{Enter}");
  ASSERT_TRUE(st.run("FORCAP").script_exhausted);
  EXPECT_TRUE(text_is(p, 15, 43, " Antes de imprimir, verifique que: "));
}

TEST_F(ForcapTest, TheFormListsEveryConceptOfTheRangeUnderItsGroupTitle) {
  ASSERT_TRUE(print("{Enter}{Enter}{Enter}").script_exhausted);  // back at Desde
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  const Page& p = ps[0];
  ASSERT_GE(p.lines.size(), 8u);
  EXPECT_EQ(p.lines[0].bytes, kTitleCode + std::string(77, '\xCD') + kEsc + "!" + std::string(1, '\0'));
  EXPECT_EQ(p.lines[1].at(2, 16), "FECHA: 07-May-99");
  EXPECT_EQ(p.lines[1].at(69, 9), "HOJA:   1");
  EXPECT_EQ(p.lines[2].at(15, 14), "VENTAS POR CDC");
  EXPECT_EQ(p.lines[2].codes, std::vector<int>{40});
  EXPECT_EQ(p.lines[3].trimmed(), "!" + std::string(27, ' ') + "RESTAURANTE EL FOGON");  // at (77 - 20) / 2 + 1 = 29
  EXPECT_EQ(p.lines[4].bytes, " PLANEACION DE COCINA Y BAR" + std::string(42, ' ') + "GPO:  " + kEsc + "!" +
                                  std::string(1, '\x04') + " ");
  std::string top = "\xD5", middle, bottom = "\xC0";
  const int widths[] = {6, 5, 46, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7};
  for (size_t i = 0; i < std::size(widths); ++i) {
    top += std::string(size_t(widths[i]), '\xCD') + (i + 1 < std::size(widths) ? "\xD1" : "\xB8");
    bottom += std::string(size_t(widths[i]), '\xC4') + (i + 1 < std::size(widths) ? "\xC1" : "\xD9");
  }
  EXPECT_EQ(p.lines[5].bytes, top);
  EXPECT_EQ(p.lines[6].bytes,
            "\xB3" "CONCEP\xB3 PLU \xB3            D E S C R I P C I O N             \xB3 CDC 1\xB3 CDC 2\xB3 CDC 3\xB3"
            " CDC 4\xB3 CDC 5\xB3 CDC 6\xB3 CDC 7\xB3 CDC 8\xB3 CDC 9\xB3 UNIDAD\xB3");
  EXPECT_EQ(p.lines[7].bytes, bottom);
  EXPECT_EQ(top.size(), 132u);

  // Counted: title 1-2, sopa 3-5, ensalada 6, tacos 7, title 8-9, refresco 10, agua 11, the
  // total 12-13: 58 - 13 blank lines fill the page.
  const std::vector<std::string> expected = {
      "",
      title_line("ENTRADAS"),
      concept_line("6010002", "10002", "SOPA DEL DIA", "PLA "),
      std::string(11, ' ') + pad("CON PAN", 46),
      std::string(11, ' ') + pad("Y MANTEQUILLA", 46),
      concept_line("6010003", "10003", "ENSALADA", "PZA "),  // a blank line 2 suppresses line 3
      concept_line("6010005", "10005", "TACOS", "PZA "),
      "",
      title_line("BEBIDAS"),
      concept_line("6020002", "10012", "REFRESCO", "PZA "),
      concept_line("6020003", "10013", "AGUA MINERAL", "BOT "),
      "",
      "TOTAL:    5 CONCEPTOS ",
  };
  EXPECT_EQ(without_fill(body(p), 45), expected);

  // The dialog starts over with its three fields cleared.
  EXPECT_EQ(st.text_at(7, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.text_at(9, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);
}

TEST_F(ForcapTest, AGroupFilterAndTheShortDescriptionSwitch) {
  patch_hand_off([](common::HandOffRecord& h) { h.set_short_description_switch("SI"); });
  ASSERT_TRUE(print("{Enter}{Enter}A").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].lines[4].at(70, 6), "GPO: A");
  const std::vector<std::string> expected = {
      "",
      title_line("ENTRADAS"),
      concept_line("6010002", "10002", "SOPA DEL DIA", "PLA "),  // one line only
      concept_line("6010005", "10005", "TACOS", "PZA "),
      "",
      title_line("BEBIDAS"),
      concept_line("6020002", "10012", "REFRESCO", "PZA "),
      "",
      "TOTAL:    3 CONCEPTOS ",
  };
  EXPECT_EQ(without_fill(body(ps[0]), 58 - 9), expected);
}

TEST_F(ForcapTest, ARangeWithoutListedConceptsPrintsNothing) {
  // 6010004 is an empty slot, F10 makes it a one-record range; then titles only, then a group
  // nobody has.
  for (const std::string dialog : {"6010004{F10}{Enter}", "6010001{F10}{Enter}", "{Enter}{Enter}Z"}) {
    SCOPED_TRACE(dialog);
    st.printer_port().bytes.clear();
    ASSERT_TRUE(print(dialog).script_exhausted);
    EXPECT_EQ(st.printed(), "");
    EXPECT_EQ(st.text_at(7, 11, 7), std::string(7, ' '));
  }
}

TEST_F(ForcapTest, ACancelAtThePauseKeyEndsTheFormOverWhatWasPrinted) {
  ASSERT_TRUE(print("{Enter}{Enter}{Enter}").script_exhausted);
  const std::vector<std::string> whole = body(pages().at(0));
  ASSERT_GE(whole.size(), 7u);
  ASSERT_EQ(whole[6], concept_line("6010005", "10005", "TACOS", "PZA "));
  st.printer_port().bytes.clear();

  testsupport::WatchingClock clock(st);
  // Records 1 to 4 go by (each poll takes one waiting key), "P" waits at record 5, "C" cancels
  // before TACOS is printed.
  st.keys("{Enter}{Enter}{Enter}1xxxxP|C");
  ASSERT_TRUE(st.run("FORCAP").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  // The whole form's lines before TACOS (title 1-2, sopa 3-5, ensalada 6), then the total 7-8:
  // 58 - 8 blank lines fill the page.
  std::vector<std::string> expected(whole.begin(), whole.begin() + 6);
  expected.insert(expected.end(), {"", "TOTAL:    2 CONCEPTOS "});
  EXPECT_EQ(without_fill(body(ps[0]), 50), expected);

  ASSERT_GE(clock.shown.size(), 2u);
  EXPECT_EQ(clock.shown[clock.shown.size() - 2], " La impresi\xA2n fu\x82 cancelada...");
  EXPECT_EQ(clock.shown.back(), " La impresi\xA2n termin\xA2, Gracias...");
  EXPECT_EQ(st.text_at(7, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.attr_at(7, 11), attr::kWhiteOnBlue);
}

// Group 2 has no title record: the title of group 1, wanted but never printed because none of
// its concepts is of group C, is not printed over group 2's concepts.
TEST_F(ForcapTest, AGroupWithoutATitleRecordPrintsNoTitle) {
  write_concepts(20, {{1, "6010001", {"ENTRADAS"}},
                      {2, "6010002", {"SOPA DEL DIA"}, 'A'},
                      {13, "6020003", {"AGUA MINERAL"}, 'C', "BOT "}});
  ASSERT_TRUE(print("{Enter}{Enter}C").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 1u);
  const std::vector<std::string> expected = {
      concept_line("6020003", "10013", "AGUA MINERAL", "BOT "),
      "",
      "TOTAL:    1 CONCEPTOS ",
  };
  EXPECT_EQ(without_fill(body(ps[0]), 58 - 3), expected);
}

// Group 1 fills the first page to its 48th line: the title of group 2 would stand in the last
// lines, so it opens page 2.
TEST_F(ForcapTest, AGroupTitleNearTheFootOfAPageOpensTheNextPage) {
  patch_hand_off([](common::HandOffRecord& h) { h.set_dimension(10, 30); });  // 30 concepts a group
  std::vector<Concept> cs = {{1, "6010001", {"PRIMER GRUPO"}}};
  for (int n = 2; n <= 16; ++n) cs.push_back({n, "60100" + std::string(n < 10 ? "0" : "") + std::to_string(n), {"PLATO", "SEGUNDA", "TERCERA"}});
  cs.push_back({17, "6010017", {"ULTIMO PLATO"}});  // line 48
  cs.push_back({31, "6020001", {"SEGUNDO GRUPO"}});
  cs.push_back({32, "6020002", {"CAFE"}});
  cs.push_back({33, "6020003", {"TE", "DE MANZANILLA"}});
  write_concepts(60, cs);
  ASSERT_TRUE(print("{Enter}{Enter}{Enter}").script_exhausted);
  const auto ps = pages();
  ASSERT_EQ(ps.size(), 2u);

  const std::vector<std::string> first = body(ps[0]);
  ASSERT_EQ(first.size(), 48u);  // no fill on a page that is not the last
  EXPECT_EQ(first[1], title_line("PRIMER GRUPO"));
  EXPECT_EQ(first[47], concept_line("6010017", "10017", "ULTIMO PLATO", "PZA "));

  EXPECT_EQ(ps[1].lines[1].at(69, 9), "HOJA:   2");
  // Page 2: blank and title 1-2, cafe 3, te 4-5, the total 6-7: 57 - 7 blank lines.
  const std::vector<std::string> expected = {
      "",
      title_line("SEGUNDO GRUPO"),
      concept_line("6020002", "10032", "CAFE", "PZA "),
      concept_line("6020003", "10033", "TE", "PZA "),
      std::string(11, ' ') + pad("DE MANZANILLA", 46),
      "",
      "TOTAL:   18 CONCEPTOS ",
  };
  EXPECT_EQ(without_fill(body(ps[1]), 50), expected);
}

}  // namespace
