// The video page as the programs draw on it: colours as attribute bytes, the deferred wrap
// that lets row 25 column 80 be written without a scroll, scrolling of rows 1-24 only, and the
// 4000-byte save and restore.
#include <gtest/gtest.h>

#include <string>

#include "plat/machine.hpp"
#include "plat/screen.hpp"

namespace {

using plat::Screen;

struct Page {
  plat::VideoPage page;
  plat::EventLog log;
  plat::Machine machine;
  Screen screen{machine};
  Page() {
    machine.page = &page;
    machine.log = &log;
  }
  // Every row filled with its own letter ("A" on row 1 ...), in 7 on 0, as a program's screen.
  void fill_rows() {
    for (int r = 1; r <= plat::kRows; ++r) {
      screen.locate(r, 1);
      screen.print(std::string(80, char('A' + r - 1)));
    }
  }
  std::string row(int r) const { return screen.row_text(r); }
};

TEST(Screen, ColoursAreThePcAttributeBytes) {
  struct Case {
    int fg, bg;
    uint8_t attr;
  } cases[] = {
      {7, 0, 0x07},   // the normal screen
      {0, 7, 0x70},   // labels
      {15, 7, 0x7F},  // values shown
      {15, 1, 0x1F},  // a field being edited
      {16, 15, 0xF0}, // status-line messages: blinking black on white
      {31, 4, 0xCF},  // blinking bright white on red
      {14, 6, 0x6E},  // yellow on brown
  };
  Page p;
  for (const Case& c : cases) {
    p.screen.color(c.fg, c.bg);
    p.screen.locate(3, 5);
    p.screen.print("X");
    EXPECT_EQ(p.page.at(3, 5).attr, c.attr) << c.fg << " on " << c.bg;
  }
}

TEST(Screen, TextGoesAtTheCursorAndTheCursorFollows) {
  Page p;
  p.screen.color(0, 7);
  p.screen.locate(5, 10);
  p.screen.print("C\xA2" "digo:");  // CP437 bytes as they are
  EXPECT_EQ(p.row(5).substr(9, 7), "C\xA2" "digo:");
  EXPECT_EQ(p.page.at(5, 9).attr, 0x07);
  EXPECT_EQ(p.page.at(5, 10).attr, 0x70);
  EXPECT_EQ(p.page.at(5, 16).attr, 0x70);
  EXPECT_EQ(p.page.at(5, 17).attr, 0x07);
  EXPECT_EQ(p.screen.cursor().row, 5);
  EXPECT_EQ(p.screen.cursor().col, 17);
  // Out-of-range positions are held to the page.
  p.screen.locate(0, 99);
  EXPECT_EQ(p.screen.cursor().row, 1);
  EXPECT_EQ(p.screen.cursor().col, 80);
}

TEST(Screen, WritingRow25Column80NeverScrolls) {
  Page p;
  p.fill_rows();  // the last byte of this goes to (25,80)
  for (int r = 1; r <= plat::kRows; ++r) EXPECT_EQ(p.row(r), std::string(80, char('A' + r - 1))) << r;
  EXPECT_EQ(p.screen.cursor().row, 25);
  EXPECT_EQ(p.screen.cursor().col, 80);
  // The key bar of the menu: the whole of row 25 in one print, in its own colours.
  p.screen.color(0, 3);
  p.screen.locate(25, 1);
  p.screen.print(std::string(79, '\xDB') + "\xDD");
  EXPECT_EQ(p.row(1), std::string(80, 'A'));
  EXPECT_EQ(p.row(24), std::string(80, 'X'));
  EXPECT_EQ(p.row(25), std::string(79, '\xDB') + "\xDD");
  EXPECT_EQ(p.page.at(25, 80).attr, 0x30);
  EXPECT_EQ(p.screen.cursor().row, 25);
  EXPECT_EQ(p.screen.cursor().col, 80);
  // A locate after it starts afresh: nothing is pending.
  p.screen.locate(25, 80);
  p.screen.print("Z");
  EXPECT_EQ(p.row(1), std::string(80, 'A'));
  EXPECT_EQ(p.page.at(25, 80).ch, 'Z');
}

TEST(Screen, TheByteAfterColumn80WrapsAndOnlyRows1To24Scroll) {
  Page p;
  p.fill_rows();
  p.screen.color(15, 1);
  p.screen.locate(24, 78);
  p.screen.print("abcde");  // c lands on (24,80); d wraps below row 24: rows 1-24 scroll
  EXPECT_EQ(p.row(1), std::string(80, 'B'));
  EXPECT_EQ(p.row(22), std::string(80, 'W'));
  EXPECT_EQ(p.row(23), std::string(77, 'X') + "abc");
  EXPECT_EQ(p.row(24), "de" + std::string(78, ' '));
  EXPECT_EQ(p.page.at(24, 3).attr, 0x1F);  // the new row takes the current colour
  EXPECT_EQ(p.row(25), std::string(80, 'Y'));
  EXPECT_EQ(p.screen.cursor().row, 24);
  EXPECT_EQ(p.screen.cursor().col, 3);
}

TEST(Screen, NewLineScrollsRows1To24Only) {
  Page p;
  p.fill_rows();
  p.screen.locate(10, 40);
  p.screen.new_line();  // inside the page: just the next row
  EXPECT_EQ(p.screen.cursor().row, 11);
  EXPECT_EQ(p.screen.cursor().col, 1);
  EXPECT_EQ(p.row(1), std::string(80, 'A'));
  for (int from : {24, 25}) {
    Page q;
    q.fill_rows();
    q.screen.color(7, 0);
    q.screen.locate(from, 5);
    q.screen.new_line();
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(q.row(r), std::string(80, char('A' + r))) << from << " row " << r;
    EXPECT_EQ(q.row(24), std::string(80, ' ')) << from;
    EXPECT_EQ(q.row(25), std::string(80, 'Y')) << from;
    EXPECT_EQ(q.screen.cursor().row, 24) << from;
    EXPECT_EQ(q.screen.cursor().col, 1) << from;
  }
}

TEST(Screen, SaveIsTheLiteral4000Bytes) {
  Page p;
  p.screen.color(15, 1);
  p.screen.locate(1, 1);
  p.screen.print("\xC9");
  p.screen.color(16, 15);
  p.screen.locate(23, 80);
  p.screen.print("!");
  p.screen.color(7, 0);
  p.screen.locate(25, 80);
  p.screen.print("\xDB");
  plat::ScreenBuffer buf{};
  p.screen.save(buf);
  EXPECT_EQ(buf[0], 0xC9);
  EXPECT_EQ(buf[1], 0x1F);
  EXPECT_EQ(buf[2], ' ');
  EXPECT_EQ(buf[3], 0x07);
  EXPECT_EQ(buf[size_t((23 - 1) * 160 + (80 - 1) * 2)], '!');
  EXPECT_EQ(buf[size_t((23 - 1) * 160 + (80 - 1) * 2 + 1)], 0xF0);
  EXPECT_EQ(buf[3998], 0xDB);
  EXPECT_EQ(buf[3999], 0x07);
}

TEST(Screen, RestorePutsBackEveryCellButNotTheCursor) {
  Page p;
  p.fill_rows();
  plat::ScreenBuffer saved{};
  p.screen.save(saved);
  // A pop-up over the middle, then the screen put back.
  p.screen.color(15, 4);
  for (int r = 10; r <= 14; ++r) {
    p.screen.locate(r, 20);
    p.screen.print(std::string(30, ' '));
  }
  p.screen.locate(12, 22);
  p.screen.show_cursor(false);
  p.screen.restore(saved);
  for (int r = 1; r <= plat::kRows; ++r) EXPECT_EQ(p.row(r), std::string(80, char('A' + r - 1)));
  EXPECT_EQ(p.page.at(12, 22).attr, 0x07);
  EXPECT_EQ(p.screen.cursor().row, 12);
  EXPECT_EQ(p.screen.cursor().col, 22);
  EXPECT_FALSE(p.screen.cursor().visible);
  // A hand-built buffer restores as its bytes say.
  plat::ScreenBuffer built{};
  for (size_t i = 0; i < built.size(); i += 2) {
    built[i] = 0xB0;
    built[i + 1] = 0x17;
  }
  built[(2 - 1) * 160 + (3 - 1) * 2] = 'Q';
  built[(2 - 1) * 160 + (3 - 1) * 2 + 1] = 0x4E;
  p.screen.restore(built);
  EXPECT_EQ(p.page.at(2, 3), (plat::Cell{'Q', 0x4E}));
  EXPECT_EQ(p.page.at(25, 80), (plat::Cell{0xB0, 0x17}));
}

TEST(Screen, ClsUsesTheCurrentColourAndHomesTheCursor) {
  Page p;
  p.fill_rows();
  p.screen.color(7, 1);
  p.screen.cls();
  for (int r = 1; r <= plat::kRows; ++r) EXPECT_EQ(p.row(r), std::string(80, ' '));
  EXPECT_EQ(p.page.at(25, 80).attr, 0x17);
  EXPECT_EQ(p.screen.cursor().row, 1);
  EXPECT_EQ(p.screen.cursor().col, 1);
}

TEST(Screen, CursorShapeAndBeep) {
  Page p;
  p.screen.cursor_shape(0, 8);
  EXPECT_TRUE(p.screen.cursor().block());
  p.screen.cursor_shape(7, 8);
  EXPECT_FALSE(p.screen.cursor().block());
  p.screen.beep();
  p.screen.beep();
  EXPECT_EQ(p.log.events(), (std::vector<std::string>{"beep", "beep"}));
}

}  // namespace

namespace {

struct CountingDisplay : plat::Display {
  bool is_watched = true;
  int flushes = 0;
  void flush(bool) override { ++flushes; }
  void beep() override {}
  bool watched() const override { return is_watched; }
};

struct CountingClock : plat::Clock {
  long long slept = 0;
  std::string date_text() override { return "05-07-1999"; }
  void sleep_ms(int ms) override { slept += ms; }
};

TEST(Screen, APauseShowsTheScreenAndWaitsOnlyWhereSomeoneWatches) {
  Page p;
  CountingDisplay display;
  CountingClock clock;
  p.machine.display = &display;
  p.machine.clock = &clock;
  p.screen.pause_ms(1500);
  EXPECT_EQ(display.flushes, 1);
  EXPECT_EQ(clock.slept, 1500);
  display.is_watched = false;  // render = none
  p.screen.pause_ms(1500);
  EXPECT_EQ(clock.slept, 1500);
}

}  // namespace
