// The concept lookup window over a hand-built concept file: the filter, the index file it
// builds and sorts, the box and its keys, the reuse of an index built without a filter, the
// not-found path and a failing sort.
#include "common/concept_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>
#include <unistd.h>

#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "plat/numfmt.hpp"
#include "sortkit/autosort.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using common::ConceptRecord;

namespace {

using namespace testsupport::attr;

struct Concept {
  std::string code;
  std::string description;  // up to 192 characters
  char print_group = '1';
  uint8_t status = 0;
};

// A concept record built byte by byte through its view, the rest blank.
std::string concept_bytes(const Concept& c) {
  std::vector<uint8_t> b(ConceptRecord::kLength, ' ');
  ConceptRecord r{plat::Bytes(b)};
  r.set_key_code(c.code);
  r.set_slot_status(c.status);
  r.set_description(c.description);
  r.set_print_group(uint8_t(c.print_group));
  return std::string(b.begin(), b.end());
}

std::string code_of(int group, int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "6%02d%04d", group, number);
  return buf;
}

// What one use of the window left behind.
struct Use {
  double chosen = 0;
  std::string code;
  double count = 0, first = 0, last = 0, cursor = 0, built_unfiltered = 0;
  bool screen_restored = false;
  std::string filter;
};

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() : st(dir.path()) { fs::create_directories(st.data_dir()); }

  // The concept file with `per_group` slots per group: the given concepts at their slots, every
  // other slot empty (status 255).
  void write_concepts(int groups, int per_group, const std::vector<Concept>& concepts) {
    groups_ = groups;
    per_group_ = per_group;
    std::string file;
    const std::string empty = concept_bytes({"", "", ' ', common::kEmptySlot});
    for (int i = 0; i < groups * per_group; ++i) file += empty;
    for (const Concept& c : concepts) {
      const int g = std::stoi(c.code.substr(1, 2)), n = std::stoi(c.code.substr(3, 4));
      file.replace(size_t((g - 1) * per_group + n - 1) * ConceptRecord::kLength, ConceptRecord::kLength,
                   concept_bytes(c));
    }
    testsupport::write_file(st.data_dir() / "CON001.DAT", file);
  }

  // One concept of group 1 per name, number 2 upward, written in reverse order so that the
  // sort has something to do.
  void write_named(const std::vector<std::string>& names, int per_group = 0) {
    std::vector<Concept> cs;
    cs.push_back({code_of(1, 1), "TITULO DEL GRUPO"});
    for (size_t i = names.size(); i-- > 0;) cs.push_back({code_of(1, int(i) + 2), names[i]});
    write_concepts(1, per_group ? per_group : int(names.size()) + 1, cs);
  }

  // Runs `uses` calls of the window in one program run, as a caller does: row 8, column 22,
  // then file 25 closed at once. The screen is painted with a pattern first so that its
  // restoration can be seen. `between` runs after each use.
  plat::testing::RunOutcome run(int uses, const std::string& keys,
                                std::function<void(common::Context&, int)> between = {}) {
    st.add_program("LOOKUP", [this, uses, between](plat::Runtime& rt) {
      common::Context cx(rt);
      cx.ingredient_file_name = ingredient_file_name;
      cx.dimensions.concept_groups = groups_;
      cx.dimensions.concept_per_group = per_group_;
      cx.lookup_code = "KEPT000";
      rt.files.open(common::fileno::kConcepts, "C:CON001.DAT", ConceptRecord::kLength);
      for (int r = 1; r <= 25; ++r) {
        rt.screen.color(r % 8, (r + 3) % 8);
        rt.screen.locate(r, 1);
        rt.screen.print(std::string(r == 25 ? 79 : 80, char('a' + r)));
      }
      for (int i = 0; i < uses; ++i) {
        plat::ScreenBuffer before{}, after{};
        rt.screen.save(before);
        cx.lookup_row = 8;
        cx.lookup_col = 22;
        common::lookup_concept_by_name(cx);
        rt.files.close(common::fileno::kLookupIndex);
        rt.screen.save(after);
        uses_.push_back({cx.lookup_chosen, cx.lookup_code, cx.index_entry_count, cx.page_first, cx.page_last,
                         cx.cursor_row, cx.index_built_unfiltered, before == after, cx.lookup_filter});
        if (between) between(cx, i);
      }
    });
    st.keys(keys);
    return st.run("LOOKUP");
  }

  // The code shown on a row of the box, and whether it is the cursor row.
  std::string code_on_row(int row) const { return st.text_at(row, 38, 7); }
  bool highlighted(int row) const { return st.attr_at(row, 38) == kWhiteOnBlue; }

  testsupport::TempDir dir;
  plat::testing::Station st;
  std::string ingredient_file_name = "C:INS001.DAT";
  std::vector<Use> uses_;
  int groups_ = 1, per_group_ = 1;
};

std::vector<std::string> numbered_names(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "PLATO %02d", i);
    names.push_back(buf);
  }
  return names;
}

// --- the filter field -----------------------------------------------------------------------

TEST_F(LookupTest, EscOrUpInTheFilterFieldClosesAtOnceWithoutAnIndex) {
  write_named({"ARROZ", "BISTEC"});
  // First a pick, then Esc and Up: each leaves lookup_chosen at 0 and the code as it was.
  auto out = run(3, "{Enter}{Enter}|{Esc}|ARR{Up}");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 3u);
  EXPECT_EQ(uses_[0].chosen, 1);
  EXPECT_EQ(uses_[0].code, code_of(1, 3));
  for (int i : {1, 2}) {
    EXPECT_EQ(uses_[size_t(i)].chosen, 0);
    EXPECT_EQ(uses_[size_t(i)].code, code_of(1, 3));
    EXPECT_TRUE(uses_[size_t(i)].screen_restored);
  }

  // Without an earlier use no index file is made.
  uses_.clear();
  fs::remove(st.data_dir() / "097001.DAT");
  run(1, "{Esc}");
  EXPECT_FALSE(fs::exists(st.data_dir() / "097001.DAT"));
}

TEST_F(LookupTest, TheFilterFieldShowsItsHelpAndAWhiteField) {
  write_named({"ARROZ"});
  auto out = run(1, "AR");
  ASSERT_TRUE(out.script_exhausted);  // stopped while the filter is being edited
  std::string help = "  Nombre del concepto a insertar.  Enter es todos.";
  help.resize(80, ' ');
  EXPECT_EQ(st.row(23), help);
  EXPECT_EQ(st.attr_at(23, 2), kWhiteOnGrey);
  EXPECT_EQ(st.text_at(8, 22, 33), "AR" + std::string(30, ' ') + char('a' + 8));
  EXPECT_EQ(st.attr_at(8, 22), kWhiteOnBlue);  // edited in 15 on 1
}

// --- the index file -------------------------------------------------------------------------

TEST_F(LookupTest, TheIndexHoldsTheUsedConceptsSortedByNameWithoutTitlesOrEmptySlots) {
  write_concepts(2, 4,
                 {{code_of(1, 1), "TITULO UNO"},
                  {code_of(1, 2), "pollo asado", 'B'},
                  {code_of(1, 3), "Zanahoria"},
                  {code_of(1, 4), "BORRADO", '1', common::kEmptySlot},
                  {code_of(2, 1), "TITULO DOS"},
                  {code_of(2, 2), "POLLO ASADO", 'C'},
                  {code_of(2, 3), std::string(64, 'X') + "SEGUNDA LINEA", '7'},
                  {code_of(2, 4), "arroz"}});
  auto out = run(1, "{Enter}{End}");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 1u);
  EXPECT_EQ(uses_[0].count, 5);

  // Byte by byte: name (64, only the first description line), code, group, flag 1.
  auto entry = [](const std::string& name, const std::string& code, char group) {
    std::string e = name.substr(0, 64);
    e.resize(64, ' ');
    return e + code + group + '\x01' + '\x00';
  };
  const std::string expected = entry("arroz", code_of(2, 4), '1') + entry("pollo asado", code_of(1, 2), 'B') +
                               entry("POLLO ASADO", code_of(2, 2), 'C') +
                               entry(std::string(64, 'X'), code_of(2, 3), '7') +
                               entry("Zanahoria", code_of(1, 3), '1');
  // In the session's own work folder, never in the shared data folder.
  EXPECT_EQ(testsupport::read_file(st.work_dir() / "097001.DAT"), expected);
  EXPECT_FALSE(fs::exists(st.data_dir() / "097001.DAT"));
}

TEST_F(LookupTest, ATypedFilterMatchesExactlyWithinTheFirst32Characters) {
  const std::string late = std::string(32, '.') + "SOPA";  // "SOPA" only from character 33
  const std::string edge = std::string(28, '.') + "SOPA";  // "SOPA" ends at character 32
  write_named({"SOPA DE AJO", "sopa fria", "CREMA", late, edge, "LA SOPA"});
  auto out = run(5, "SOPA{Enter}{End}|sopa{Enter}{End}|A D{Enter}{End}|OPA D{Down}{End}|SOPA {Enter}{End}");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 5u);
  EXPECT_EQ(uses_[0].count, 3);  // "SOPA DE AJO", the edge one and "LA SOPA"
  EXPECT_EQ(uses_[1].count, 1);  // case counts
  EXPECT_EQ(uses_[2].count, 1);  // blanks count
  EXPECT_EQ(uses_[3].count, 1);  // any exit key but Esc and Up goes on
  EXPECT_EQ(uses_[0].filter, "SOPA");
  EXPECT_EQ(uses_[0].built_unfiltered, 0);
  // A blank typed at the end belongs to the filter: the edge one would need character 33.
  EXPECT_EQ(uses_[4].filter, "SOPA ");
  EXPECT_EQ(uses_[4].count, 2);
}

TEST_F(LookupTest, AnIndexBuiltWithoutAFilterServesAgainUntilAFilterIsTyped) {
  write_named({"ARROZ", "BISTEC"}, 5);
  // After the first use a new concept arrives in the concept file.
  auto add_concept = [this](common::Context&, int i) {
    if (i != 0) return;
    std::string file = testsupport::read_file(st.data_dir() / "CON001.DAT");
    file.replace(3 * ConceptRecord::kLength, ConceptRecord::kLength, concept_bytes({code_of(1, 4), "CALDO"}));
    testsupport::write_file(st.data_dir() / "CON001.DAT", file);
  };
  auto out = run(5, "{Enter}{End}|{Enter}{End}|CAL{Enter}{End}|{Enter}{End}|{Enter}{End}", add_concept);
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 5u);
  EXPECT_EQ(uses_[0].count, 2);
  EXPECT_EQ(uses_[0].built_unfiltered, 1);
  EXPECT_EQ(uses_[1].count, 2);  // the same index, not built again: CALDO is not in it
  EXPECT_EQ(uses_[2].count, 1);  // a typed filter builds
  EXPECT_EQ(uses_[2].built_unfiltered, 0);
  EXPECT_EQ(uses_[3].count, 3);  // no filter after a filtered build: built again
  EXPECT_EQ(uses_[3].built_unfiltered, 1);
  EXPECT_EQ(uses_[4].count, 3);
}

TEST_F(LookupTest, TheBuildShowsItsProgressAndListsNoSlotBeyondTheEndOfTheConceptFile) {
  write_named({"ARROZ", "BISTEC"});  // records 1-3 of a file whose dimensions say 6
  per_group_ = 6;
  double count = -1;
  std::string index;
  st.add_program("BUILD", [&](plat::Runtime& rt) {
    common::Context cx(rt);
    cx.ingredient_file_name = ingredient_file_name;
    cx.dimensions.concept_groups = groups_;
    cx.dimensions.concept_per_group = per_group_;
    rt.files.open(common::fileno::kConcepts, "C:CON001.DAT", ConceptRecord::kLength);
    common::build_concept_index(cx);
    common::sort_concept_index(cx);
    count = cx.index_entry_count;
  });
  auto out = st.run("BUILD");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(count, 2);
  // The progress of the last slot, at row 23, column 70, in 16 on 15.
  EXPECT_EQ(st.text_at(23, 70, 7), "100.00%");
  EXPECT_EQ(st.attr_at(23, 70), kBlackOnWhite);
  EXPECT_EQ(st.attr_at(23, 76), kBlackOnWhite);
}

// --- the box --------------------------------------------------------------------------------

TEST_F(LookupTest, TheBoxShowsCodeNameAndGroupWithTheCursorOnTheLastEntryOfThePage) {
  write_concepts(1, 3,
                 {{code_of(1, 2), "BISTEC A LA PARRILLA CON PAPAS FRITAS Y ENSALADA", '4'},
                  {code_of(1, 3), "ARROZ", '2'}});
  auto out = run(1, "{Enter}");
  ASSERT_TRUE(out.script_exhausted);  // the box waits for a key

  EXPECT_EQ(st.row(6).substr(36, 42), testsupport::box_top(40));
  EXPECT_EQ(st.row(21).substr(36, 42), testsupport::box_bottom(40));
  EXPECT_EQ(st.attr_at(6, 37), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(7, 37), kWhiteOnGrey);
  EXPECT_EQ(st.attr_at(21, 37), kWhiteOnGrey);
  for (int r = 7; r <= 20; ++r) {
    EXPECT_EQ(st.text_at(r, 78, 1), "\xB3");
    EXPECT_EQ(st.attr_at(r, 78), kBlackOnGrey) << r;
  }
  EXPECT_EQ(st.attr_at(21, 38), kBlackOnGrey);
  EXPECT_EQ(st.attr_at(21, 78), kBlackOnGrey);

  EXPECT_EQ(st.text_at(7, 38, 40), "6010003 ARROZ                          2");
  EXPECT_EQ(st.attr_at(7, 38), kWhiteOnGrey);
  EXPECT_EQ(st.text_at(8, 38, 40), "6010002 BISTEC A LA PARRILLA CON PAPAS 4");
  EXPECT_TRUE(highlighted(8));
  EXPECT_EQ(st.attr_at(8, 77), kWhiteOnBlue);
  EXPECT_EQ(st.text_at(9, 38, 40), std::string(40, ' '));  // rows below keep the blank inside
  EXPECT_EQ(st.text_at(9, 37, 1), "\xB3");

  std::string keys_line = "   <\x18 \x19 PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ";
  keys_line.resize(80, ' ');
  EXPECT_EQ(st.row(23), keys_line);
  EXPECT_EQ(st.attr_at(23, 1), kBlackOnWhite);
  EXPECT_EQ(st.attr_at(23, 80), kBlackOnWhite);
  // The empty filter shows as a white field of 32 places at the prompt.
  EXPECT_EQ(st.text_at(8, 22, 15), std::string(15, ' '));
  EXPECT_EQ(st.attr_at(8, 22), kBlackOnWhite);
}

TEST_F(LookupTest, EnterTakesTheCursorEntryAndEndOrCCancel) {
  write_named(numbered_names(5));
  auto out = run(4, "{Enter}{Up}{Up}{Enter}|{Enter}{End}|{Enter}c|{Enter}{Esc}xC");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 4u);
  EXPECT_EQ(uses_[0].chosen, 1);
  EXPECT_EQ(uses_[0].code, code_of(1, 4));  // "PLATO 03"
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(uses_[size_t(i)].chosen, 0) << i;
    EXPECT_EQ(uses_[size_t(i)].code, code_of(1, 4)) << i;  // keeps its former value
  }
  for (const Use& u : uses_) EXPECT_TRUE(u.screen_restored);
}

TEST_F(LookupTest, ArrowsAndPagesMoveTheCursorAndTheListAsTheTableSays) {
  struct Case {
    int entries;
    std::string keys;
    int first, last, cursor_entry;
  };
  const Case cases[] = {
      {5, "", 1, 5, 5},
      {5, "{Up}", 1, 5, 4},
      {5, "{Down}", 1, 5, 5},                          // the last entry: nothing moves
      {5, "{Up}{Up}{Up}{Up}{Up}{Up}", 1, 5, 1},        // entry 1 on row 7: nothing moves
      {5, "{PgDn}", 1, 5, 5},
      {5, "{Up}{Up}{PgUp}", 1, 5, 1},
      {30, "", 1, 14, 14},
      {30, "{Down}", 2, 15, 15},
      {30, "{PgDn}", 15, 28, 28},
      {30, "{PgDn}{PgDn}", 17, 30, 30},
      {30, "{PgDn}{PgDn}{PgUp}", 3, 16, 3},
      {30, "{PgDn}{PgDn}{PgUp}{Up}", 2, 15, 2},        // row 7: the list scrolls down
      {30, "{PgDn}{PgDn}{PgUp}{PgUp}{PgUp}", 1, 14, 1},
      {30, "{PgDn}{PgDn}{PgDn}{Down}", 17, 30, 30},
      {14, "{PgDn}", 1, 14, 14},
      {15, "{PgDn}", 2, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, keys " + c.keys);
    uses_.clear();
    write_named(numbered_names(c.entries));
    auto out = run(1, "{Enter}" + c.keys);
    ASSERT_TRUE(out.script_exhausted);
    // As the user sees it: the first and last rows of the page and the highlighted entry.
    const int shown = c.last - c.first + 1;
    EXPECT_EQ(code_on_row(7), code_of(1, c.first + 1));
    EXPECT_EQ(code_on_row(6 + shown), code_of(1, c.last + 1));
    const int cursor_row = 7 + c.cursor_entry - c.first;
    EXPECT_TRUE(highlighted(cursor_row));
    for (int r = 7; r <= 20; ++r) {
      if (r != cursor_row) {
        EXPECT_FALSE(highlighted(r)) << r;
      }
    }
    // And Enter takes the highlighted one.
    uses_.clear();
    run(1, "{Enter}" + c.keys + "{Enter}");
    ASSERT_EQ(uses_.size(), 1u);
    EXPECT_EQ(uses_[0].code, code_of(1, c.cursor_entry + 1));
    EXPECT_EQ(uses_[0].first, c.first);
    EXPECT_EQ(uses_[0].last, c.last);
  }
}

TEST_F(LookupTest, MoreThan32767EntriesAreCountedPastTheSignedCount) {
  const int per_group = 16385;  // two groups: 32768 concepts and two titles
  std::string file;
  file.reserve(size_t(2 * per_group) * ConceptRecord::kLength);
  for (int g = 1; g <= 2; ++g)
    for (int n = 1; n <= per_group; ++n) file += concept_bytes({code_of(g, n), n == 1 ? "TITULO" : "PLATO"});
  testsupport::write_file(st.data_dir() / "CON001.DAT", file);
  groups_ = 2;
  per_group_ = per_group;
  auto out = run(1, "{Enter}{PgDn}{PgDn}{PgUp}{End}");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 1u);
  EXPECT_EQ(uses_[0].count, 32768);
  EXPECT_EQ(uses_[0].first, 15);
  EXPECT_EQ(uses_[0].last, 28);
}

// --- nothing found, a failing sort ----------------------------------------------------------

TEST_F(LookupTest, NothingFoundSaysSoWaitsForAKeyAndRestoresTheScreen) {
  write_named({"ARROZ"});
  auto out = run(1, "PESCADO{Enter}");
  ASSERT_TRUE(out.script_exhausted);  // waiting for the one key
  EXPECT_EQ(st.text_at(23, 1, 30), "  No encontr\xA2 el concepto...  ");
  EXPECT_EQ(st.attr_at(23, 2), kBlackOnWhite);
  EXPECT_EQ(st.attr_at(23, 80), kBlackOnWhite);
  EXPECT_EQ(st.count_events("beep"), 1);

  uses_.clear();
  out = run(1, "PESCADO{Enter}x");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 1u);
  EXPECT_EQ(uses_[0].chosen, 0);
  EXPECT_EQ(uses_[0].code, "KEPT000");
  EXPECT_EQ(uses_[0].count, 0);
  EXPECT_TRUE(uses_[0].screen_restored);
}

TEST_F(LookupTest, AnEmptyConceptFileFindsNothing) {
  write_concepts(0, 0, {});
  auto out = run(1, "{Enter}x");
  ASSERT_FALSE(out.script_exhausted);
  ASSERT_EQ(uses_.size(), 1u);
  EXPECT_EQ(uses_[0].chosen, 0);
  EXPECT_EQ(uses_[0].count, 0);
}

TEST_F(LookupTest, ASortErrorShowsItsLineWaitsForAKeyAndEndsTheProgram) {
  write_named({"ARROZ"});
  // No room for the sort's work file beside the index: every name the kit would try is taken.
  for (int i = 0; i < 100; ++i)
    fs::create_directories(st.work_dir() / ("097001.DAT.srt" + std::to_string(::getpid()) + "_" + std::to_string(i)));
  auto out = run(1, "{Enter}");
  ASSERT_TRUE(out.script_exhausted);
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += st.row(r);
  const std::string line = "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE" +
                           plat::number_with_blanks(sortkit::sort_error::output_unwritable);
  EXPECT_NE(screen.find(line), std::string::npos) << st.screen_utf8();
  // The line comes below the sorting notice, which stays as it was shown.
  const std::string sorting = " Ordenando Indice, Favor de Esperar..." + std::string(42, ' ');
  EXPECT_EQ(screen.find(sorting) + 80, screen.find(line)) << st.screen_utf8();

  uses_.clear();
  out = run(1, "{Enter}x|{Enter}");
  EXPECT_FALSE(out.script_exhausted);
  EXPECT_TRUE(uses_.empty());  // the program ended inside the window
}

TEST(ConceptSortParametersTest, IsTheKitsTextForTheIndexFile) {
  EXPECT_EQ(common::concept_sort_parameters("C:097001.DAT"),
            "2\\1\\0\\0\\C:097001.DAT\\C:097001.DAT\\0\\74\\N\\N\\0\\01\\64\\A\\A\\0\\Y\\D\\73\\2\\I\\E\\0\\0");
}

}  // namespace
