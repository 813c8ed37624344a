/*
 * Checks a terminal renderer by its effect: the bytes it emits are fed to a terminal model, and
 * the model's cells, cursor and modes are compared with the page that was to be shown. A session
 * keeps renderer, terminal, page and shadow together, so that a test edits the page, renders, and
 * sees both the bytes and the screen they make. The shadow carries what the terminal already shows
 * from one render to the next, which is why full paints, diffs and repaints are tried separately.
 * Further tests pin exact byte strings, size limits and the colour modes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plat/ansi_renderer.hpp"
#include "plat/cp437.hpp"
#include "tests/support/mini_term.hpp"

namespace {

using plat::AnsiRenderer;
using plat::RenderOptions;
using plat::TerminalShadow;
using plat::VideoPage;
using test_support::MiniTerm;
using Colour = MiniTerm::Colour;

// PC colour number to ANSI colour number, written out here independently of the renderer.
int pc_to_ansi(int pc) {
  // The two numberings swap bit 0 and bit 2, which exchanges red and blue, while bits 1 and 3 keep
  // their places. PC 14 is 1110 and becomes 1011, ANSI 11.
  static const int table[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return table[pc & 15];
}

// The ASSERT macros return from this helper only, not from the test that called it, so a caller
// that loops has to look at HasFatalFailure itself. The colour checks hold for the default options
// only: sixteen indexed colours, with bit 7 as a bright background.
void expect_screen(const MiniTerm& term, const VideoPage& page, const std::string& where) {
  for (int r = 1; r <= plat::kRows; ++r) {
    for (int c = 1; c <= plat::kCols; ++c) {
      const plat::Cell& want = page.at(r, c);
      const MiniTerm::Cell& got = term.cell(r, c);
      ASSERT_EQ(got.glyph, plat::cp437_to_utf8(want.ch)) << where << " at " << r << "," << c;
      ASSERT_EQ(got.fg, Colour::indexed(pc_to_ansi(want.attr & 15))) << where << " fg at " << r << "," << c;
      // Bits 4 to 6 give the background and bit 7 adds 8, so 0xF0 yields 7 | 8 = 15.
      ASSERT_EQ(got.bg, Colour::indexed(pc_to_ansi(((want.attr >> 4) & 7) | ((want.attr & 0x80) ? 8 : 0))))
          << where << " bg at " << r << "," << c;
      ASSERT_FALSE(got.blink || got.bold || got.reverse) << where;
    }
  }
  EXPECT_EQ(term.cursor_row(), page.cursor.row) << where;
  EXPECT_EQ(term.cursor_col(), page.cursor.col) << where;
  EXPECT_EQ(term.cursor_visible(), page.cursor.visible) << where;
  // Styles 1 and 3 are the blinking block and the blinking underline of the cursor-style sequence
  // ESC [ n SP q.
  EXPECT_EQ(term.cursor_style(), page.cursor.block() ? 1 : 3) << where;
}

// The renderer has to place text by cursor moves alone. Random pages also hold character codes 10
// and 13, so a cell byte passed through raw instead of as its glyph shows up here.
void expect_clean(const MiniTerm& term, const std::string& out) {
  EXPECT_EQ(out.find('\n'), std::string::npos);
  EXPECT_EQ(out.find('\r'), std::string::npos);
  EXPECT_EQ(term.unknown_sequences(), 0);
  EXPECT_EQ(term.scrolls(), 0);
  EXPECT_EQ(term.line_feeds(), 0);
}

// Every SGR parameter in the output.
std::vector<int> sgr_parameters(const std::string& out) {
  std::vector<int> params;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    // Stops at the first byte that is neither digit nor semicolon. In ESC[?25l that is the
    // question mark, so private sequences are passed over along with everything else not ending in
    // m.
    const size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    // The added semicolon closes the last parameter too: "1;33" becomes "1;33;" and gives 1 and
    // 33. The leading 0 put before each number makes an empty parameter read as 0 instead of
    // making stoi throw.
    std::string body = out.substr(at + 2, end - at - 2) + ";";
    for (size_t p = 0, q; (q = body.find(';', p)) != std::string::npos; p = q + 1)
      params.push_back(std::stoi("0" + body.substr(p, q - p)));
  }
  return params;
}

// Covers all byte values for characters and attributes. The generator's sequence is fixed by the
// standard and braces evaluate left to right, so a seed gives the same page on each run. The
// cursor stays within 25 by 80, and its shape starts at 0 for a block or 7 for an underline.
VideoPage random_page(std::mt19937& rng) {
  VideoPage page;
  for (auto& cell : page.cells) cell = plat::Cell{uint8_t(rng()), uint8_t(rng())};
  page.cursor.row = uint8_t(1 + rng() % 25);
  page.cursor.col = uint8_t(1 + rng() % 80);
  page.cursor.visible = rng() % 2;
  page.cursor.shape_start = rng() % 2 ? 0 : 7;
  return page;
}

// The terminal is put through enter() at construction, so every session starts on the alternate
// screen with auto-wrap off. Tests may change page or shadow directly between renders.
struct Session {
  explicit Session(RenderOptions options = {}) : renderer(options) { term.feed(renderer.enter()); }
  // The output is fed to the terminal before it is returned. Dropping a result is therefore
  // harmless, but feeding it again would apply it twice.
  std::string render() {
    std::string out = renderer.render(page, shadow);
    term.feed(out);
    return out;
  }
  AnsiRenderer renderer;
  MiniTerm term;
  VideoPage page;
  TerminalShadow shadow;
};

TEST(AnsiRenderer, EnterAndLeave) {
  AnsiRenderer r;
  MiniTerm term;
  term.feed("main screen text");
  term.feed(r.enter());
  EXPECT_TRUE(term.alternate_screen());
  EXPECT_FALSE(term.autowrap());
  EXPECT_EQ(term.row_text(1), std::string(80, ' '));
  // Hides the cursor and changes its shape without the renderer's knowledge. leave() must
  // therefore restore both regardless of what the renderer itself has sent; style 0 is the
  // terminal's own default.
  term.feed("\x1b[?25l\x1b[3 q");
  term.feed(r.leave());
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_TRUE(term.autowrap());
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.cursor_style(), 0);
  EXPECT_EQ(term.row_text(1).substr(0, 16), "main screen text");
  EXPECT_EQ(term.unknown_sequences(), 0);
}

TEST(AnsiRenderer, RandomPagesAreReproduced) {
  std::mt19937 rng(437);
  for (int i = 0; i < 20; ++i) {
    // A new session for each page makes every render a first, full paint; diffs are the business
    // of the next test.
    Session s;
    s.page = random_page(rng);
    const std::string out = s.render();
    expect_screen(s.term, s.page, "page " + std::to_string(i));
    expect_clean(s.term, out);
    EXPECT_TRUE(s.shadow.valid);
    EXPECT_EQ(s.shadow.cells, s.page.cells);
  }
}

// One session lives through all 400 steps, so a shadow that drifts from the terminal in one step
// stays wrong and is found by a later comparison of the whole screen.
TEST(AnsiRenderer, RandomEditsAreReproduced) {
  std::mt19937 rng(2024);
  Session s;
  s.page = random_page(rng);
  s.render();
  for (int step = 0; step < 400; ++step) {
    switch (rng() % 6) {
      case 0:  // a few scattered cells
        // Counts down to 0 inclusive, so one to five cells change.
        for (int n = int(rng() % 5); n >= 0; --n)
          s.page.cells[rng() % plat::kCells] = plat::Cell{uint8_t(rng()), uint8_t(rng())};
        break;
      case 1: {  // a text in one colour, as print does
        const int row = 1 + int(rng() % 25), col = 1 + int(rng() % 80), len = 1 + int(rng() % 30);
        const uint8_t attr = uint8_t(rng());
        for (int c = col; c < col + len && c <= 80; ++c) s.page.at(row, c) = {uint8_t(rng()), attr};
        break;
      }
      case 2: {  // a box cleared, as a pop-up window does
        const int r0 = 1 + int(rng() % 25), c0 = 1 + int(rng() % 80);
        const uint8_t attr = uint8_t(rng());
        for (int r = r0; r <= std::min(25, r0 + 6); ++r)
          for (int c = c0; c <= std::min(80, c0 + 20); ++c) s.page.at(r, c) = {' ', attr};
        break;
      }
      case 3:  // every other cell of a row, to try the gap rule
        for (int c = 1 + int(rng() % 2); c <= 80; c += 1 + int(rng() % 4))
          s.page.at(1 + int(rng() % 25), c) = {uint8_t(rng()), uint8_t(rng() % 3 ? 0x1F : 0x70)};
        break;
      case 4:
        s.page.cursor.row = uint8_t(1 + rng() % 25);
        s.page.cursor.col = uint8_t(1 + rng() % 80);
        break;
      case 5:
        s.page.cursor.visible = rng() % 2;
        s.page.cursor.shape_start = rng() % 2 ? 0 : 7;
        break;
    }
    const std::string out = s.render();
    expect_screen(s.term, s.page, "step " + std::to_string(step));
    expect_clean(s.term, out);
    // Without this, one wrong cell would be reported again at nearly every remaining step.
    if (HasFatalFailure()) return;
  }
}

TEST(AnsiRenderer, WritingTheLastRowNeverScrolls) {
  Session s;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) s.page.at(r, c) = {uint8_t('A' + (r - 1) % 26), 0x1F};
  // With the cursor resting on the last cell, the final position is also the one where a wrap
  // would be pending.
  s.page.cursor.row = 25;
  s.page.cursor.col = 80;
  s.render();
  const std::string row1 = s.term.row_text(1);
  EXPECT_EQ(row1, std::string(80, 'A'));
  // Row 25 written again whole, column 80 included, then only its last cell.
  for (int c = 1; c <= 80; ++c) s.page.at(25, c) = {0xDB, 0x4E};
  s.render();
  s.page.at(25, 80) = {0xCD, 0x70};
  const std::string out = s.render();
  EXPECT_EQ(s.term.row_text(1), row1);
  EXPECT_EQ(s.term.scrolls(), 0);
  expect_screen(s.term, s.page, "last row");
  expect_clean(s.term, out);
}

TEST(AnsiRenderer, AutowrapWouldHaveScrolled) {
  // The same bytes on a terminal that wraps show why auto-wrap is switched off: the renderer's
  // cell at (25,80) followed by any more output would scroll a wrapping terminal.
  MiniTerm term;
  // This terminal has not been fed enter(), so it still wraps. X leaves a wrap pending at column
  // 80, and Y carries it out and scrolls once, which proves that the scroll counter used by the
  // other tests does count.
  term.feed("\x1b[25;80HX");
  term.feed("Y");
  EXPECT_EQ(term.scrolls(), 1);
}

TEST(AnsiRenderer, OneCellChangeIsSmall) {
  Session s;
  for (auto& cell : s.page.cells) cell = {'.', 0x17};
  s.page.cursor = {10, 10, true, 7, 8};
  s.render();
  s.page.at(12, 40) = {0xC9, 0xF0};  // another colour, a three-byte glyph
  std::string out = s.render();
  // A move such as ESC[12;40H takes 8 bytes. Going there, drawing the three-byte glyph and
  // returning to (10,10) comes to 19, which leaves 21 for the colours.
  EXPECT_LE(out.size(), 40u) << testing::PrintToString(out);
  expect_screen(s.term, s.page, "one cell");
  s.page.at(12, 41) = {'x', 0x17};  // the page's colour
  out = s.render();
  EXPECT_LE(out.size(), 32u) << testing::PrintToString(out);
  expect_screen(s.term, s.page, "second cell");
  EXPECT_EQ(s.render(), "");  // nothing changed, nothing sent
}

// The strings are compared exactly, so each render may send only the cursor property that changed.
// A new shape goes out even while the cursor is hidden, and shape comes before visibility when
// both change.
TEST(AnsiRenderer, CursorIsSentOnlyWhenItChanges) {
  Session s;
  s.render();
  s.page.cursor.visible = false;
  EXPECT_EQ(s.render(), "\x1b[?25l");
  s.page.cursor.shape_start = 0;
  EXPECT_EQ(s.render(), "\x1b[1 q");
  s.page.cursor.row = 5;
  s.page.cursor.col = 7;
  EXPECT_EQ(s.render(), "\x1b[5;7H");
  s.page.cursor.visible = true;
  s.page.cursor.shape_start = 7;
  EXPECT_EQ(s.render(), "\x1b[3 q\x1b[?25h");
  EXPECT_EQ(s.term.cursor_style(), 3);
  EXPECT_TRUE(s.term.cursor_visible());
}

TEST(AnsiRenderer, InvalidShadowRepaintsEverything) {
  std::mt19937 rng(7);
  Session s;
  s.page = random_page(rng);
  const size_t full = s.render().size();
  // Upsets colours, cells and cursor alike. An equal byte count afterwards means that cursor state
  // is sent again along with the cells.
  s.term.feed("\x1b[0m\x1b[2J\x1b[?25h\x1b[0 q");  // something else drew over the terminal
  s.shadow.valid = false;
  EXPECT_EQ(s.render().size(), full);
  expect_screen(s.term, s.page, "repaint");
}

// After the refusal (or anything else) has been on the terminal, the repaint clears it and puts
// the page back whole, with the shadow right for the next diff.
TEST(AnsiRenderer, RefusalFoldsItsMessageAndTheRepaintTakesItAway) {
  std::mt19937 rng(11);
  Session s;
  s.page = random_page(rng);
  s.render();
  // Folded at blanks to 12 columns, three rows at most; a word longer than a row is cut.
  s.term.feed(s.renderer.refusal("Too small: abcdefghijklmnop 80 x 25 needed", 12, 3));
  // Thirteen characters are compared so that the blank after column 12 is seen too. The 16-letter
  // word does not fit after "Too small:", so it starts row 2 and is cut after 12 letters; "mnop 80
  // x 25" then fills row 3 exactly, and "needed" is dropped for want of a fourth row.
  EXPECT_EQ(s.term.row_text(1).substr(0, 13), "Too small:   ");
  EXPECT_EQ(s.term.row_text(2).substr(0, 13), "abcdefghijkl ");
  EXPECT_EQ(s.term.row_text(3).substr(0, 13), "mnop 80 x 25 ");
  EXPECT_EQ(s.term.row_text(4), std::string(80, ' '));
  EXPECT_FALSE(s.term.cursor_visible());
  s.term.feed(s.renderer.repaint(s.page, s.shadow));
  expect_screen(s.term, s.page, "repaint");
  EXPECT_TRUE(s.shadow.valid);
  // An empty diff shows that repaint() also brought the shadow up to date, cursor included.
  EXPECT_EQ(s.render(), "");
  EXPECT_EQ(s.term.unknown_sequences(), 0);
}

TEST(AnsiRenderer, BrightBackgroundByDefault) {
  Session s;
  s.page.at(1, 1) = {'A', plat::attr_of(0, 15)};  // "0 on 15": black on bright white, 0xF0
  ASSERT_EQ(s.page.at(1, 1).attr, 0xF0);
  s.render();
  EXPECT_EQ(s.term.cell(1, 1).fg, Colour::indexed(0));
  EXPECT_EQ(s.term.cell(1, 1).bg, Colour::indexed(15));
  EXPECT_FALSE(s.term.cell(1, 1).blink);
}

TEST(AnsiRenderer, Bit7AsBlink) {
  Session s(RenderOptions{RenderOptions::Colours::Ansi16, true, false});
  s.page.at(1, 1) = {'A', 0xF0};
  s.page.at(1, 2) = {'B', 0x70};
  // 0x9E splits into bit 7 for blink, 1 for the background and 14 for the foreground.
  s.page.at(1, 3) = {'C', 0x9E};
  s.render();
  EXPECT_EQ(s.term.cell(1, 1).bg, Colour::indexed(7));
  EXPECT_TRUE(s.term.cell(1, 1).blink);
  EXPECT_FALSE(s.term.cell(1, 2).blink);
  EXPECT_EQ(s.term.cell(1, 3).fg, Colour::indexed(11));  // PC 14 yellow
  EXPECT_EQ(s.term.cell(1, 3).bg, Colour::indexed(4));   // PC 1 blue
  EXPECT_TRUE(s.term.cell(1, 3).blink);
}

// With eight colours, bold alone tells yellow from brown: PC 14 and PC 6 both become ANSI 3. A
// background has no such substitute, so bright white falls back to 7.
TEST(AnsiRenderer, EightColours) {
  Session s(RenderOptions{RenderOptions::Colours::Ansi8, false, false});
  s.page.at(1, 1) = {'A', 0x1E};  // yellow on blue
  s.page.at(1, 2) = {'B', 0x16};  // brown on blue
  s.page.at(1, 3) = {'C', 0xF4};  // red on bright white
  const std::string out = s.render();
  EXPECT_EQ(s.term.cell(1, 1).fg, Colour::indexed(3));
  EXPECT_TRUE(s.term.cell(1, 1).bold);
  EXPECT_EQ(s.term.cell(1, 1).bg, Colour::indexed(4));
  EXPECT_EQ(s.term.cell(1, 2).fg, Colour::indexed(3));
  EXPECT_FALSE(s.term.cell(1, 2).bold);
  EXPECT_EQ(s.term.cell(1, 3).fg, Colour::indexed(1));
  EXPECT_EQ(s.term.cell(1, 3).bg, Colour::indexed(7));
  // Bright colours use the SGR numbers 90 to 97 and 100 to 107.
  for (int p : sgr_parameters(out)) EXPECT_TRUE(p < 90) << p;  // no bright colours asked for
}

TEST(AnsiRenderer, VgaPalette) {
  Session s(RenderOptions{RenderOptions::Colours::VgaRgb, false, false});
  s.page.at(1, 1) = {'A', 0x06};  // brown on black
  s.page.at(1, 2) = {'B', 0xF1};  // blue on bright white
  s.render();
  // Brown is the irregular entry of the VGA palette: its green is 85, where the plain pattern
  // would give a dark yellow of 170, 170, 0.
  EXPECT_EQ(s.term.cell(1, 1).fg, Colour::rgb(170, 85, 0));
  EXPECT_EQ(s.term.cell(1, 1).bg, Colour::rgb(0, 0, 0));
  EXPECT_EQ(s.term.cell(1, 2).fg, Colour::rgb(0, 0, 170));
  EXPECT_EQ(s.term.cell(1, 2).bg, Colour::rgb(255, 255, 255));
  EXPECT_EQ(s.term.unknown_sequences(), 0);
}

// Colours are left at the terminal's defaults, and attributes carry the difference: 0x70 turns
// into reverse and the bright foreground of 0x0F into bold.
TEST(AnsiRenderer, Monochrome) {
  Session s(RenderOptions{RenderOptions::Colours::Ansi16, false, true});
  s.page.at(1, 1) = {'A', 0x07};
  s.page.at(1, 2) = {'B', 0x70};
  s.page.at(1, 3) = {'C', 0x0F};
  s.render();
  EXPECT_EQ(s.term.cell(1, 1).fg, Colour{});
  EXPECT_EQ(s.term.cell(1, 1).bg, Colour{});
  EXPECT_FALSE(s.term.cell(1, 1).reverse);
  EXPECT_TRUE(s.term.cell(1, 2).reverse);
  EXPECT_TRUE(s.term.cell(1, 3).bold);
  EXPECT_FALSE(s.term.cell(1, 3).reverse);
}

}  // namespace
