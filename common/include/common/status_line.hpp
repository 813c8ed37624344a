// Row 23, the status line: help texts, the message table, one-key prompts, and the two boxes
// of the printing programs. The texts of the message table are written here and nowhere else.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"
#include "plat/numfmt.hpp"

namespace common {

// Input cx.help_text: row 23 in 15 on 7 with the text from column 2; colours back to 7 on 0.
void show_help_line(Context& cx);

// The three ways of showing cx.status_message on row 23 (from column 2, in 16 on 15):
// a warning beeps and waits for one key (cx.answer_key), then leaves the row grey and empty;
// a notice stays; a timed message beeps, stays about a second and a half, then the row is
// cleared in 7 on 0. All leave the colours at 7 on 0.
void show_warning(Context& cx);
void show_notice(Context& cx);
void show_timed_message(Context& cx);

// The message table (status_message_table): each sets cx.status_message (padded with blanks: warnings to 30
// characters, notices and timed messages to 43) and shows it.
void warn_check_printer(Context& cx);
void warn_no_space(Context& cx);
void warn_already_exists(Context& cx);
void warn_not_found(Context& cx);
void warn_invoice_cancelled(Context& cx);
void warn_invoice_written_off(Context& cx);
void warn_not_a_purchase(Context& cx);
void warn_invalid(Context& cx);
void warn_out_of_stock(Context& cx);
void warn_record_transmitted(Context& cx);
void warn_price_not_authorised(Context& cx);
void warn_date_out_of_period(Context& cx);
void warn_has_movements_in_year(Context& cx);
void warn_must_select_option(Context& cx);
void announce_initialising(Context& cx);
void announce_calculating(Context& cx);
void announce_printing(Context& cx);
void announce_computing_statistics(Context& cx);
void announce_sorting(Context& cx);
void tell_printing_finished(Context& cx);
void tell_printing_cancelled(Context& cx);
void tell_process_finished(Context& cx);

// One-key prompts on row 23; the key (as the keyboard gives it, "\0" + code for an extended
// key) goes to cx.answer_key and the caller decides. Row 23 is left grey and empty.
void ask_continue_cancel_back(Context& cx);
void ask_save_cancel_back(Context& cx);

// Once per printed record: cx.pause_result = 3 when no "P" was waiting (any other waiting key
// is swallowed), else asks; 1 cancelled (the cancel message is shown), 2 resumed (the printing
// notice is shown again).
void poll_pause_key(Context& cx);

// The printing confirmation box over a saved screen: a one-character field; cx.answer_key =
// what was typed ("1", "C", ... or "" for Esc) and cx.field_exit_key = the exit key. The screen
// is restored afterwards; colours left at 0 on 7. (Defined beside the field editor.)
void ask_printer_ready(Context& cx);

// The progress box at rows 17-21, columns 53-78; the place of its percentage (row 19, column
// 70, colours 15 on 7), where the caller prints it with the picture "###.##%"; and its erasure.
void show_progress_box(Context& cx);
void place_progress_percent(Context& cx);
void erase_progress_box(Context& cx);

// The text of a progress percentage by its picture, formatted again only when the text shown
// would change: a pass shows its progress at every record, and most records show the same text
// as the one before. The caller still prints the text each time, so the screen is the same.
class ProgressText {
 public:
  explicit ProgressText(std::string picture);
  ProgressText(const ProgressText&) = delete;
  ProgressText& operator=(const ProgressText&) = delete;
  const std::string& text(double percent);

 private:
  std::string picture_text_;  // the picture reads its text from here
  plat::NumericPicture picture_;
  int decimals_ = 0;
  long long shown_ = -1;  // the rounded value that text_ shows; -1 none
  std::string text_;
};

// Drawing pieces the dialogs share. clear_status_row: row 23 all blanks in fg on bg (the
// colours stay). draw_raised_box: a single-line frame in the current colours around the given
// lines (each padded to inner_width), from row `top`, column `left`; then the right side (below
// the top corner) and the bottom line (right of its left corner) again in 0 on 7, which are the
// colours left.
void clear_status_row(Context& cx, int fg, int bg);

// Row 23 as the processing runs use it while they work: the row blank in 16 on 15 with `text`
// from column 2; and i × 100 / n in `picture` at column 70, in 16 on 15 (n is not 0).
void show_run_status(Context& cx, std::string_view text);
void show_run_progress(Context& cx, double i, double n, std::string_view picture);
// The same with the text of a pass's ProgressText, formatted only when it changes.
void show_run_progress(Context& cx, double i, double n, ProgressText& progress);
void draw_raised_box(plat::Screen& scr, int top, int left, int inner_width, const std::vector<std::string>& lines);

}  // namespace common
