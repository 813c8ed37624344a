// The print frame of the reports (column rule, page breaks, group titles, page fill, the page
// header pattern, the consumption table header, the end-of-run tail) and the printout decoder
// through which the report tests read the printer's bytes.
#include "common/print_frame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/printout_decoder.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/program_rig.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using common::PrintFrame;
// Three bytes each: ESC, "!" and a mode byte. The length 3 is given outright because kNormal ends
// in a NUL, at which a string built from the bare literal would stop after two bytes.
const std::string kCondensed("\x1b!\x04", 3);
const std::string kNormal("\x1b!\x00", 3);
const std::string kEmphasised("\x1b!\x08", 3);

// Runs `body` as a program on a fresh station and returns what it printed.
struct FrameStation {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  std::string run(std::function<void(common::Context&)> body) {
    // The body runs as program "T" and leaves its text on the station's printer; the caller gets
    // all of it as one string once the program has ended. Values of the frame itself have to be
    // copied out inside the body, because the context is gone afterwards.
    testsupport::run_as_program<common::Context>(
        st,
        [&](common::Context& cx) {
          // 150 is wider than the longest line these tests print, the 132 columns of the
          // consumption table.
          cx.rt.printer.set_width(150);
          body(cx);
          cx.rt.printer.flush();
        },
        nullptr, "T");
    return st.printed();
  }
};

TEST(PrintFrameColumns, PositioningRule) {
  struct Case {
    std::string before;
    int column;
    std::string added;
  };
  // `added` is what print_at must send between `before` and the X. With kNormal and column 22, ESC
  // and NUL take no column and "!" takes column 1, so the next place is 2 and 22 - 2 = 20 blanks
  // follow.
  const std::vector<Case> cases = {
      {"", 1, ""},
      {"", 5, "    "},
      {kCondensed, 2, ""},                     // the "!" of the code stands at column 1
      {std::string("\x1b!(", 3), 12, std::string(9, ' ')},  // "!" and "(" take columns 1 and 2
      {kNormal, 22, std::string(20, ' ')},
      {"ABCDEFGHIJ", 11, ""},                  // already there
      {"ABCDEFGHIJ", 10, "\r\n" + std::string(9, ' ')},  // past it: a new line, n - 1 blanks
      {"ABCDEFGHIJ", 1, "\r\n"},
      {"AB\x0c" "CD", 6, " "},                 // control bytes take no column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + std::to_string(c.column));
    // A new station per case, so that the printer's column does not carry over from the line
    // before.
    FrameStation fs;
    const std::string out = fs.run([&](common::Context& cx) {
      cx.rt.printer.print(c.before);
      common::print_at(cx.rt.printer, c.column, "X");
      cx.rt.printer.end_line();
    });
    EXPECT_EQ(out, c.before + c.added + "X\r\n");
  }
}

// A frame whose page header is one line "H<page>", and a record of the counter after each call.
struct CountingReport {
  common::Context& cx;
  PrintFrame frame;
  // The header callback captures `this` and reads page_number when it is called, so it prints the
  // number of the page being opened. The object must stay where it was built as long as the frame
  // may call back.
  explicit CountingReport(common::Context& c)
      : cx(c), frame(c, [this] { cx.rt.printer.print("H" + std::to_string(int(frame.page_number)) + "\r\n"); }) {}
};

TEST(PrintFrameColumns, PageBreakEveryFiftyCountedLines) {
  FrameStation fs;
  std::vector<double> counters;
  std::vector<std::string> printed_after;
  double pages = 0;
  const std::string out = fs.run([&](common::Context& cx) {
    CountingReport r(cx);
    r.frame.start();
    for (int call = 1; call <= 102; ++call) {
      // The check comes before the line it counts: a break has to send the form feed and the
      // header first, so that the line lands on the new page.
      r.frame.check_page_break();
      counters.push_back(r.frame.line_counter);
      cx.rt.printer.print("L" + std::to_string(call) + "\r\n");
    }
    pages = r.frame.pages_printed;
  });
  // The first call opens page 1 without a form feed; calls 2-50 count lines 2-50; the 51st
  // sends the form feed and page 2's header and counts its line as line 1.
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[49], 50);
  EXPECT_EQ(counters[50], 1);
  EXPECT_EQ(counters[100], 1);
  // 102 lines make 50 + 50 + 2, hence three pages. pages_printed already includes the page that is
  // still being filled.
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(out.substr(0, 8), "H1\r\nL1\r\n");
  EXPECT_NE(out.find("L50\r\n\x0c\r\nH2\r\nL51\r\n"), std::string::npos);
  EXPECT_NE(out.find("L100\r\n\x0c\r\nH3\r\nL101\r\n"), std::string::npos);
  // The decoder takes the form feed and the line end behind it as the break itself. Without that
  // rule page 2 would show an empty line before H2 and count 52 lines.
  const auto pages_read = common::printout::decode(out);
  ASSERT_EQ(pages_read.size(), 3u);
  EXPECT_EQ(pages_read[1].lines.size(), 51u);  // header + 50 lines
}

TEST(PrintFrameColumns, GroupTitleNeverStandsInTheLastLines) {
  struct Case {
    double counter;
    bool new_page;
  };
  // The title takes two lines, a blank one and its own. At 47 it still fits and leaves the counter
  // at 49; from 48 on the page changes first, and the counter then stands at 2, the title's two
  // lines on the new page.
  for (const Case c : {Case{47, false}, Case{48, true}, Case{50, true}}) {
    SCOPED_TRACE(c.counter);
    FrameStation fs;
    double after = 0;
    const std::string out = fs.run([&](common::Context& cx) {
      CountingReport r(cx);
      r.frame.start();
      r.frame.check_page_break();  // page 1
      cx.rt.printer.print("x\r\n");
      // Setting the counter by hand puts the frame near the foot of the page without printing the
      // lines before it.
      r.frame.line_counter = c.counter;
      r.frame.print_group_title("CARNES", 7);
      after = r.frame.line_counter;
    });
    // Column 7 gives five blanks and not six, because the "!" of the emphasised code already holds
    // column 1: 7 - 2 = 5.
    const std::string title = "\r\n" + kEmphasised + "     CARNES\r\n";
    if (c.new_page) {
      EXPECT_EQ(out, "H1\r\nx\r\n\x0c\r\nH2\r\n" + title);
      EXPECT_EQ(after, 2);
    } else {
      EXPECT_EQ(out, "H1\r\nx\r\n" + title);
      EXPECT_EQ(after, c.counter + 2);
    }
  }
  // A title as the first thing of a report opens page 1 without a form feed.
  FrameStation fs;
  EXPECT_EQ(fs.run([&](common::Context& cx) {
    CountingReport r(cx);
    r.frame.start();
    r.frame.print_group_title("T", 7);
  }),
            "H1\r\n\r\n" + kEmphasised + "     T\r\n");
}

TEST(PrintFrameColumns, PageFill) {
  struct Case {
    int pages;
    double counter;
    size_t blank_lines;
  };
  for (const Case c : {Case{1, 20, 38}, Case{3, 20, 37}, Case{0, 51, 0}, Case{1, 58, 0}}) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages");
    FrameStation fs;
    const std::string out = fs.run([&](common::Context& cx) {
      CountingReport r(cx);
      r.frame.start();
      for (int p = 0; p < c.pages; ++p) {
        // A counter of 50 makes the next check open a page at once, so the loop opens exactly
        // c.pages pages. The counter under test is set after the loop, since the checks change it.
        r.frame.line_counter = 50;
        r.frame.check_page_break();
      }
      r.frame.line_counter = c.counter;
      cx.rt.printer.print("END\r\n");
      r.frame.page_fill();
    });
    const size_t end = out.find("END\r\n") + 5;
    std::string fill;
    for (size_t i = 0; i < c.blank_lines; ++i) fill += "\r\n";
    EXPECT_EQ(out.substr(end), fill);
    // Page 1 opens without a form feed, so one is expected just from the second page on; the fill
    // itself must not send one.
    EXPECT_EQ(out.find('\x0c') != std::string::npos, c.pages > 1);
  }
}

TEST(PrintFrameHeader, PatternLinesOneToFive) {
  FrameStation fs;
  const std::string company(35, 'C');  // 35 characters: column 22, so 20 blanks follow the code
  const std::string out = fs.run([&](common::Context& cx) {
    CountingReport r(cx);
    r.frame.page_number = 3;
    common::PageHeaderLayout l;
    l.title = "CONSUMOS POR ALMACEN";
    l.title_column = 12;
    l.day = "05";
    l.month_name = "Jul";
    l.year = "99";
    l.company_name = company;
    r.frame.print_header_start(l);
    cx.rt.printer.end_line();
  });
  // The date part is 17 characters and 51 blanks bring the line to 68, so "HOJA:" starts at column
  // 69 and its nine characters end at 77, flush with the rule. The title at column 12 gets nine
  // blanks because "!(" holds columns 1 and 2.
  const std::string want = kEmphasised + std::string(77, '\xCD') + kNormal + "\r\n" +
                           " FECHA: 05-Jul-99" + std::string(51, ' ') + "HOJA:   3\r\n" + "\x1b!(" +
                           std::string(9, ' ') + "CONSUMOS POR ALMACEN\r\n" + kNormal + std::string(20, ' ') +
                           company + "\r\n" + " PLANEACION DE COCINA Y BAR\r\n";
  EXPECT_EQ(out, want);
}

TEST(PrintFrameHeader, ReportsSetTheirOwnRuleAndColumns) {
  // The stock report's values: rule 76, page number at 68, centred in 76; and a rule that is
  // not set back to normal print (the analysis of the sale).
  FrameStation fs;
  const std::string out = fs.run([&](common::Context& cx) {
    CountingReport r(cx);
    r.frame.page_number = 12;
    common::PageHeaderLayout l;
    l.title = "EXISTENCIAS";
    l.title_column = 16;
    l.rule_length = 76;
    l.rule_back_to_normal = false;
    l.page_column = 68;
    l.centre_width = 76;
    l.day = "01";
    l.month_name = "Jun";
    l.year = "93";
    l.company_name = "ABCD";
    r.frame.print_header_start(l);
    cx.rt.printer.end_line();
  });
  const auto pages = common::printout::decode(out);
  ASSERT_EQ(pages.size(), 1u);
  const auto& L = pages[0].lines;
  ASSERT_EQ(L.size(), 5u);
  EXPECT_EQ(L[0].bytes, kEmphasised + std::string(76, '\xCD'));
  // The page number is set right in four places after "HOJA:", so 12 comes with two blanks before
  // it where 3 has three.
  EXPECT_EQ(L[1].at(68, 9), "HOJA:  12");
  EXPECT_EQ(L[2].at(16, 11), "EXISTENCIAS");
  EXPECT_EQ(L[3].at(37, 4), "ABCD");  // INT((76 - 4) / 2) + 1
  EXPECT_EQ(L[1].mode, common::printout::Mode::Emphasised);  // the rule left emphasised print on
}

TEST(PrintFrameHeader, ConsumptionTableHeader) {
  FrameStation fs;
  const std::string out = fs.run([](common::Context& cx) {
    cx.rt.printer.print(" PLANEACION");
    common::print_consumption_table_header(cx, "Materia prima");
  });
  const auto pages = common::printout::decode(out);
  ASSERT_EQ(pages.size(), 1u);
  const auto& L = pages[0].lines;
  ASSERT_EQ(L.size(), 4u);
  // The text already on the line is 11 characters, and 53 blanks put the caption at column 65. The
  // condensed code closes this line, so the table below starts in condensed print with no code of
  // its own.
  EXPECT_EQ(L[0].bytes, " PLANEACION" + std::string(53, ' ') + "Materia prima" + kCondensed);
  EXPECT_EQ(L[1].text,
            "╒══════╤═══════════════════════════╤════╤════════╤════════╤════════╤════════╤════════╤════════╤════════╤"
            "════════╤════════╤═════════╕");
  EXPECT_EQ(L[2].text,
            "│INSUMO│   D E S C R I P C I O N   │UNID│  ALM 1 │  ALM 2 │  ALM 3 │  ALM 4 │  ALM 5 │  ALM 6 │  ALM 7 │"
            "  ALM 8 │  ALM 9 │  TOTAL  │");
  EXPECT_EQ(L[3].text,
            "└──────┴───────────────────────────┴────┴────────┴────────┴────────┴────────┴────────┴────────┴────────┴"
            "────────┴────────┴─────────┘");
  for (int i = 1; i <= 3; ++i) {
    // `columns` has one byte per printed place, while `text` is UTF-8, where a frame character
    // takes several bytes; the width can be checked on `columns` alone. The cells hold 6 + 27 + 4
    // + 9 x 8 + 9 = 118 places, and 14 upright lines make 132.
    EXPECT_EQ(L[size_t(i)].columns.size(), 132u);
    EXPECT_EQ(L[size_t(i)].mode, common::printout::Mode::Condensed);
  }
}

TEST(PrintFrameTail, EndRunWithMessage) {
  testsupport::TempDir dir;
  plat::testing::Station st(dir.path());
  bool went_on = false;
  st.add_program("T", [&](plat::Runtime& rt) {
    common::Context cx(rt);
    rt.screen.color(7, 0);
    rt.screen.locate(23, 1);
    // The row is filled first, so that a place the message line fails to blank out shows up as a
    // "z".
    rt.screen.print(std::string(80, 'z'));
    cx.status_message = "Fin de proceso...    ";
    common::end_run_with_message(cx);
    // Not reached: end_run_with_message ends the program instead of returning to its caller.
    went_on = true;
  });
  st.keys("{Enter}");
  const auto out = st.run("T");
  EXPECT_FALSE(out.script_exhausted);
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(st.key_source().exhausted());
  EXPECT_EQ(st.count_events("beep"), 1);
  // One leading blank and the 21 characters of the message fill columns 1 to 22, so the key cell
  // falls on column 23, where the cursor waits; 58 more blanks complete the 80.
  EXPECT_EQ(st.row(23), " Fin de proceso...    " + std::string(58, ' '));
  EXPECT_EQ(st.attr_at(23, 1), 0xF0);
  EXPECT_EQ(st.attr_at(23, 22), 0xF0);
  EXPECT_EQ(st.attr_at(23, 23), 0x1F);  // the key cell
  EXPECT_EQ(st.attr_at(23, 24), 0xF0);
  EXPECT_EQ(st.page().cursor.row, 23);
  EXPECT_EQ(st.page().cursor.col, 23);
}

// ---------------------------------------------------------------------------------------------

TEST(PrintoutDecoder, PagesLinesModesAndColumns) {
  const std::string stream = kEmphasised + "\xCD\xCD" + kNormal + "\r\n" +  // mode changes at the end
                             " FECHA\r\n" +                                 // normal
                             "\x0c\r\n" +                                   // the page break itself
                             kCondensed + "1010002 RES\r\n" +               // page 2
                             "AB\x0c" "CD\r\n" +                            // a form feed inside a line
                             "\x1b!(T";                                     // unterminated
  const auto pages = common::printout::decode(stream);
  // Two form feeds give three pages; the one inside "AB", "CD" splits its line in two, and "CD"
  // becomes the first line of page 3.
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].lines.size(), 2u);
  EXPECT_EQ(pages[0].lines[0].text, "══");
  // The printable byte of a code counts as a column, so "!" stands in `columns` but not in `text`.
  // That is why the key code on page 2 is read from column 2.
  EXPECT_EQ(pages[0].lines[0].columns, "!\xCD\xCD!");
  EXPECT_EQ(pages[0].lines[0].mode, common::printout::Mode::Emphasised);
  EXPECT_EQ(pages[0].lines[0].codes, (std::vector<int>{8, 0}));
  EXPECT_EQ(pages[0].lines[1].mode, common::printout::Mode::Normal);
  ASSERT_EQ(pages[1].lines.size(), 2u);
  EXPECT_EQ(pages[1].lines[0].at(2, 7), "1010002");
  EXPECT_EQ(pages[1].lines[0].text, "1010002 RES");
  EXPECT_EQ(pages[1].lines[0].mode, common::printout::Mode::Condensed);
  EXPECT_EQ(pages[1].lines[1].text, "AB");
  ASSERT_EQ(pages[2].lines.size(), 2u);
  EXPECT_EQ(pages[2].lines[0].text, "CD");
  EXPECT_EQ(pages[2].lines[0].mode, common::printout::Mode::Condensed);  // modes hold across pages
  EXPECT_EQ(pages[2].lines[1].columns, "!(T");
  EXPECT_EQ(pages[2].lines[1].mode, common::printout::Mode::DoubleWide);
  // Asking for places beyond the end of the line gives blanks, not a shorter string.
  EXPECT_EQ(pages[2].lines[1].at(3, 3), "T  ");

  // The letter is the mode in which the line's text starts. A change in mid-line is shown in
  // braces, as in A{E}B, and a change after the last character, as on the first line, is left out.
  EXPECT_EQ(common::printout::render(pages),
            "=== page 1 ===\nE | ══\nN |  FECHA\n"
            "=== page 2 ===\nC | 1010002 RES\nC | AB\n"
            "=== page 3 ===\nC | CD\nW | T\n");
  EXPECT_EQ(common::printout::render(common::printout::decode("A" + kEmphasised + "B\r\n")), "=== page 1 ===\nN | A{E}B\n");
  EXPECT_TRUE(common::printout::decode("").empty());
}

}  // namespace
