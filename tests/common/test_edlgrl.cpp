// The field editor as a user meets it: the keys of its table, the first-key rule, the leading
// blank by kind, the automatic end of a full field, the cursor shapes and the drawing.
#include "common/edlgrl.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/station.hpp"
#include "tests/support/temp_dir.hpp"

using plat::testing::text_at;
using plat::testing::WatchingKeys;

namespace {

struct Probe : common::Context {
  using Context::Context;
};

struct Edit {
  std::string text;
  double exit = -1;  // the caller's own exit-key variable
  double field_exit = -1;
  double touched = -1;
};

// One station per edit, so that no key of one case is left for the next.
struct Rig {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  WatchingKeys watch{st};

  Edit edit(double kind, int width, const std::string& proposed, const std::string& keys, int row = 10,
            int col = 20) {
    Edit e;
    st.keys(keys);
    st.add_program("PRUEBA", [&](plat::Runtime& rt) {
      Probe p(rt);
      p.field_col = col;
      p.field_row = row;
      p.field_width = width;
      p.field_text = proposed;
      p.field_kind = kind;
      rt.screen.color(15, 1);
      edit_field(p, p.field_col, p.field_row, p.field_width, p.field_text, e.exit);
      e.text = p.field_text;
      e.field_exit = p.field_exit_key;
      e.touched = p.field_touched;
    });
    auto out = st.run("PRUEBA");
    EXPECT_FALSE(out.script_exhausted) << "keys: " << keys;
    EXPECT_TRUE(st.key_source().exhausted()) << "keys left over: " << keys;
    return e;
  }
};

struct Case {
  const char* what;
  double kind;
  int width;
  std::string proposed;
  std::string keys;
  std::string text;
  double exit;
  double touched;
};

TEST(FieldEditor, KeysOfTheTable) {
  const std::vector<Case> cases = {
      {"Enter at once keeps the trimmed proposal", 1, 8, " 12   ", "{Enter}", "12", 13, 2},
      {"Esc at once", 3, 8, "ABC", "{Esc}", "ABC", 27, 1},
      {"Esc returns the text as edited so far", 3, 8, "ABC", "{End}{Bksp}{Esc}", "AB", 27, 1},
      {"first typed character replaces the proposal", 3, 8, "ABC", "X{Enter}", "X", 13, 2},
      {"Right first, then typing edits", 3, 8, "ABC", "{Right}X{Enter}", "AXBC", 13, 2},
      {"End first, then typing appends", 3, 8, "ABC", "{End}XY{Enter}", "ABCXY", 13, 2},
      {"Home after End", 3, 8, "ABC", "{End}{Home}X{Enter}", "XABC", 13, 2},
      {"Left moves back one", 3, 8, "ABC", "{End}{Left}X{Enter}", "ABXC", 13, 2},
      {"Left at the start stays but counts as handled", 3, 8, "ABC", "{Left}X{Enter}", "XABC", 13, 2},
      {"Right stops at the end of the text", 3, 8, "AB", "{Right}{Right}{Right}X{Enter}", "ABX", 13, 2},
      {"Backspace deletes left of the cursor", 3, 8, "ABC", "{End}{Left}{Bksp}{Enter}", "AC", 13, 2},
      {"Backspace at the start does nothing", 3, 8, "ABC", "{Bksp}{Enter}", "ABC", 13, 2},
      {"Del deletes under the cursor", 3, 8, "ABC", "{Right}{Del}{Enter}", "AC", 13, 2},
      {"Del at the end does nothing", 3, 8, "ABC", "{End}{Del}{Enter}", "ABC", 13, 2},
      {"overwrite replaces", 3, 8, "ABC", "{Ins}XY{Enter}", "XYC", 13, 2},
      {"overwrite at the end appends", 3, 8, "ABC", "{Ins}{End}XY{Enter}", "ABCXY", 13, 2},
      {"Ins twice is insert again", 3, 8, "ABC", "{Ins}{Ins}X{Enter}", "XABC", 13, 2},
      {"insert into a full field drops the character", 3, 5, "ABCDE", "{Home}X{Enter}", "ABCDE", 13, 2},
      {"Up ends", 3, 8, "ABC", "{Up}", "ABC", 72, 1},
      {"Down ends", 3, 8, "ABC", "{Down}", "ABC", 80, 1},
      {"F1 ends", 3, 8, "ABC", "{F1}", "ABC", 59, 1},
      {"F10 ends", 3, 8, "ABC", "{F10}", "ABC", 68, 1},
      {"another extended key counts as handled", 3, 8, "ABC", "{PgUp}{CtrlF5}{ShiftF1}X{Enter}", "XABC", 13, 2},
      {"a control character is not handled", 3, 8, "ABC", "{Tab}{#1}X{Enter}", "X", 13, 2},
      {"a character above 127 is typed", 3, 8, "", "a{#164}o{Enter}", "a\xA4o", 13, 2},
      {"width 1 ends after one character", 1, 1, "", "7", "7", 13, 1},
      {"typing fills the field and ends it", 1, 3, "9", "123", "123", 13, 1},
      {"End in a full field ends at once", 1, 5, "ABCDE", "{End}", "ABCDE", 13, 1},
      {"Right off a full field ends", 1, 3, "ABC", "{Right}{Right}{Right}", "ABC", 13, 1},
      {"overwrite to the last place ends", 3, 3, "ABC", "{Ins}{Right}XY", "AXY", 13, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Edit e = rig.edit(c.kind, c.width, c.proposed, c.keys);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.exit, c.exit);
    EXPECT_EQ(e.field_exit, c.exit);
    EXPECT_EQ(e.touched, c.touched);
  }
}

TEST(FieldEditor, LeadingBlankByKind) {
  const std::vector<Case> cases = {
      {"codes drop one leading blank", 1, 8, " 12", "{Enter}", "12", 13, 2},
      {"only one", 1, 8, "  12", "{Enter}", " 12", 13, 2},
      {"amounts drop one leading blank", 2, 8, " 5.5 ", "{Enter}", "5.5", 13, 2},
      {"free text keeps it", 3, 8, " abc ", "{Enter}", " abc", 13, 2},
      {"blanks only become empty", 3, 8, "    ", "{Enter}", "", 13, 2},
      {"blanks only become empty, code kind", 1, 8, "    ", "{Enter}", "", 13, 2},
      {"a proposal wider than the field is cut to it", 3, 4, "ABCDEFG", "{Enter}", "ABCD", 13, 2},
      {"and End in it ends at once", 3, 4, "ABCDEFG", "{End}", "ABCD", 13, 1},
      {"the cut text loses its trailing blanks", 3, 4, "AB  CD", "{Enter}", "AB", 13, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Edit e = rig.edit(c.kind, c.width, c.proposed, c.keys);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.exit, c.exit);
    EXPECT_EQ(e.touched, c.touched);
  }
}

// What the user sees while editing: the field in the caller's colours with blanks up to its
// width, the cursor at the editing place as an underline while inserting and a block while
// overwriting; at the end the field in 16 on 15; nothing else of the screen touched.
TEST(FieldEditor, DrawingAndCursor) {
  Rig rig;
  // A screen full of something else, to see that the editor keeps to its field.
  for (auto& cell : rig.st.page().cells) cell = plat::Cell{'.', 0x34};
  const plat::VideoPage before = rig.st.page();

  Edit e = rig.edit(1, 6, " 42", "{End}|{Ins}|9|{Enter}", 10, 20);
  EXPECT_EQ(e.text, "429");
  ASSERT_EQ(rig.watch.seen.size(), 4u);

  const auto& first = rig.watch.seen[0];
  EXPECT_EQ(text_at(first, 10, 20, 6), "42    ");
  for (int c = 20; c < 26; ++c) EXPECT_EQ(first.at(10, c).attr, 0x1F) << c;
  EXPECT_EQ(first.at(10, 19), before.at(10, 19));
  EXPECT_EQ(first.at(10, 26), before.at(10, 26));
  EXPECT_EQ(first.cursor.row, 10);
  EXPECT_EQ(first.cursor.col, 20);
  EXPECT_TRUE(first.cursor.visible);
  EXPECT_EQ(first.cursor.shape_start, 7);
  EXPECT_EQ(first.cursor.shape_end, 8);

  const auto& after_end = rig.watch.seen[1];
  EXPECT_EQ(after_end.cursor.col, 22);
  EXPECT_EQ(after_end.cursor.shape_start, 7);

  const auto& overwrite = rig.watch.seen[2];
  EXPECT_EQ(overwrite.cursor.col, 22);
  EXPECT_EQ(overwrite.cursor.shape_start, 0);
  EXPECT_EQ(overwrite.cursor.shape_end, 8);

  const auto& typed = rig.watch.seen[3];
  EXPECT_EQ(text_at(typed, 10, 20, 6), "429   ");
  EXPECT_EQ(typed.cursor.col, 23);

  // The final drawing: the text and the blanks up to the width in 16 on 15.
  const auto& end = rig.st.page();
  EXPECT_EQ(text_at(end, 10, 20, 6), "429   ");
  for (int c = 20; c < 26; ++c) EXPECT_EQ(end.at(10, c).attr, 0xF0) << c;
  EXPECT_EQ(end.at(10, 26), before.at(10, 26));
  for (int r = 1; r <= plat::kRows; ++r) {
    if (r == 10) continue;
    for (int c = 1; c <= plat::kCols; ++c) ASSERT_EQ(end.at(r, c), before.at(r, c)) << r << "," << c;
  }
}

// The first typed character empties the field on the screen as well: no trace of the longer
// proposal is left behind.
TEST(FieldEditor, ReplacedProposalLeavesNoTrace) {
  Rig rig;
  Edit e = rig.edit(3, 8, "LARGO", "X|{Enter}", 5, 1);
  EXPECT_EQ(e.text, "X");
  ASSERT_EQ(rig.watch.seen.size(), 2u);
  EXPECT_EQ(text_at(rig.watch.seen[1], 5, 1, 9), "X        ");
  EXPECT_EQ(text_at(rig.st.page(), 5, 1, 8), "X       ");
}

// A field that reaches past column 80 is drawn up to column 80 only: the row below (here the
// status line) and the rest of the screen stay as they were, nothing scrolls.
TEST(FieldEditor, FieldAtTheRightEdgeStaysOnItsRow) {
  Rig rig;
  for (auto& cell : rig.st.page().cells) cell = plat::Cell{'.', 0x34};
  const plat::VideoPage before = rig.st.page();
  Edit e = rig.edit(3, 10, "", "ABCDEFGHIJ", 24, 75);
  EXPECT_EQ(e.text, "ABCDEFGHIJ");
  EXPECT_EQ(e.exit, 13);
  EXPECT_EQ(text_at(rig.st.page(), 24, 75, 6), "ABCDEF");
  EXPECT_EQ(text_at(rig.st.page(), 24, 1, 74), std::string(74, '.'));
  for (int r = 1; r <= plat::kRows; ++r) {
    if (r == 24) continue;
    for (int c = 1; c <= plat::kCols; ++c) ASSERT_EQ(rig.st.page().at(r, c), before.at(r, c)) << r << "," << c;
  }
}

}  // namespace
