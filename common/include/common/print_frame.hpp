// The frame of every printed report: the printer codes, the column-positioning rule, the page
// break, the page-header pattern, group titles, the page fill at the end, the table header of
// the two consumption reports, and the end-of-run tail of the processing programs.
//
// A report owns one PrintFrame (a member of its program object) and gives it the routine that
// prints its page header; the frame calls it from check_page_break only.
#pragma once
#include <array>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"
#include "plat/numfmt.hpp"
#include "plat/printer.hpp"

namespace common {

// Epson-style codes as the reports send them.
namespace printcode {
inline constexpr std::string_view kNormal{"\x1b!\x00", 3};
inline constexpr std::string_view kCondensed{"\x1b!\x04", 3};          // the table lines
inline constexpr std::string_view kEmphasised{"\x1b!\x08", 3};         // rule line, group titles
inline constexpr std::string_view kDoubleEmphasised{"\x1b!\x28", 3};   // report title; 0x28 is "("
inline constexpr char kFormFeed = '\x0c';
}  // namespace printcode

// Lines a page holds below its header.
constexpr int kPageLines = 50;

// Moves the printed line to column n: blanks up to it; when the line already stands past n, the
// line is ended and the next one starts with n - 1 blanks. The column counts every byte sent
// since the line end that is not a control byte, so the "!" of a code takes a column.
void print_tab(plat::Printer& printer, int column);
// print_tab, then the text.
void print_at(plat::Printer& printer, int column, std::string_view text);

// A printed line made in memory by the same column rule, then handed to the printer whole: a
// report that prints many lines sends each with one call, and the printer still sends (and on a
// refusal sends again) each line ended by CR LF as one.
//   PrintLine line(printer.column());
//   line.at(10, description);
//   line.at(42, quantity_picture, q);
//   line.end_line();
//   line.send(printer);
class PrintLine {
 public:
  // `column`: where the printer's line stands, which the line goes on from.
  explicit PrintLine(int column = 0) : column_(column) {}
  void print(std::string_view bytes);
  void tab(int column);
  void at(int column, std::string_view text) {
    tab(column);
    print(text);
  }
  // The picture's text of v at the column.
  void at(int column, const plat::NumericPicture& picture, double v);
  void end_line() { print("\r\n"); }
  int column() const { return column_; }
  const std::string& bytes() const { return bytes_; }
  // Prints what was made and starts afresh from the printer's column.
  void send(plat::Printer& printer, std::source_location loc = std::source_location::current());

 private:
  void count_columns(size_t from);
  std::string bytes_;
  int column_;
};

// What a report's page header sets differently (lines 1 to 4, and the start of line 5).
struct PageHeaderLayout {
  std::string_view title;          // printed in double-width emphasised print
  int title_column = 12;
  int rule_length = 77;            // "═" of the rule line
  bool rule_back_to_normal = true; // ESC "!" 0 behind the rule
  int page_column = 69;            // "HOJA: ###"
  int centre_width = 77;           // the company name is centred in this width
  // The date of the day as the report shows it: day, month abbreviation, two-digit year.
  std::string day, month_name, year;
  std::string company_name;
};

class PrintFrame {
 public:
  PrintFrame(Context& cx, std::function<void()> page_header) : cx_(cx), page_header_(std::move(page_header)) {}

  // Page state, all reset by start(): the counter starts at 51 so that the first page break
  // opens a page.
  double line_counter = kPageLines + 1;
  double page_number = 0;
  double pages_printed = 0;  // 0 until the first page is opened

  void start();
  // Before every line that the report counts: the first call opens page 1 without a form feed;
  // a call with 50 lines on the page sends a form feed and opens the next page. The opened
  // page's header is printed by the report's routine and the line counts as line 1.
  void check_page_break();
  // A group title before the first printed line of its group: a title that would stand in the
  // last lines of a page opens a new page instead; a blank line, then the title in emphasised
  // print at `column`. The group's line that follows begins with its own code.
  void print_group_title(std::string_view title, int column);
  // Blank lines to the end of the page (58 - counter on a one-page report, 57 - counter on a
  // longer one); nothing when the report opened no page.
  void page_fill();

  // Lines 1 to 4 of the page-header pattern and "PLANEACION DE COCINA Y BAR" at column 2 of
  // line 5; the report goes on with the rest of line 5. The page number is the frame's.
  void print_header_start(const PageHeaderLayout& layout);

 private:
  Context& cx_;
  std::function<void()> page_header_;
};

// The three 132-character lines of the consumption reports' table box.
std::array<std::string_view, 3> consumption_table_box();
// The end of the page header of the two consumption reports: the ingredient type's title at
// column 65, condensed print, the line end and the three lines of the table's box.
void print_consumption_table_header(Context& cx, std::string_view type_title);

// The step of the consumption reports' record loop: the next ingredient record number; false
// once it is past the last record of the range, when the report's totals follow.
bool next_ingredient_record(double& record, double range_end_record);

// The end-of-run tail of the processing programs, with the end message in cx.status_message: a
// beep, the message on row 23 from column 2 in 16 on 15, the key cell in 15 on 1 just behind it
// (column 23 for the 21-character end messages), one key, all files closed, the program ends.
[[noreturn]] void end_run_with_message(Context& cx);

// The processing runs' refusal of code dimensions that no code can address, before anything is
// written: their passes would run over, and grow files to, records that no code names
// (dimensions of 32767 meant gigabytes). Ends the program through the tail with the reason.
void end_when_dimensions_unaddressable(Context& cx);

// The warning box of the processing runs, before their confirmation: the six lines in a raised
// box from row 9, column 10 (inner width 54) in 15 on 7, its title " CUIDADO!!!... ESTE
// PROCESO ES MUY DELICADO " over row 10 from column 15 in 16 on 15, and `red_text`, the line
// of what will be lost, over row 14 from column 12 in 4 on 7. Colours left at 0 on 7.
void draw_run_warning(Context& cx, const std::vector<std::string>& lines, std::string_view red_text);

// The confirmation of the processing runs: ask_save_cancel_back until "1" (the run goes on);
// Esc, "C" or "c" end the program through the tail with "Proceso cancelado... "; any other
// key is refused with "Invalido..." and the question comes again.
void confirm_run_or_cancel(Context& cx);

// The stop of the processing programs at a last sales date that is not valid: the refusal line
// on the printer, then the end-of-run tail with the reason, which stays on row 23 until a key
// is pressed (the menu would otherwise draw over it at once).
[[noreturn]] void end_at_invalid_sales_date(Context& cx, std::string_view last_sales_date);

}  // namespace common
