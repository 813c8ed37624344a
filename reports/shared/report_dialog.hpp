// The first screen and the range dialog of the report programs: a range of catalogue codes
// (Desde, Hasta, with the lookup window on F8 and F10 at Hasta for a one-record range), a group
// filter, the choice of reports and the date printed on them, then the confirmation before
// printing. After each report, and after a cancel at the confirmation, every field is cleared
// and Desde is asked again; Esc or Up at Desde ends the dialog.
//
// A program derives from ReportDialog and states only what it does differently: the code
// catalogue of the range (concepts unless it says otherwise), the list of prompts between Hasta
// and the confirmation, the place of a prompt, its own labels through the field list, and the
// report itself (print_report).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/print_frame.hpp"

namespace reports {

// What a prompt asks of the dialog once it was left.
enum class Step {
  next,     // on to the next prompt (after the last one, the report)
  back,     // back to the previous prompt, its value kept
  restart,  // every field cleared, Desde again
  end,      // the dialog ends (Esc or Up at Desde)
  skip,     // nothing asked here: on in the direction the user was going
};

// Where a prompt's field and the text beside it stand.
struct FieldPlace {
  int row = 0, col = 0, width = 0;
  int kind = 1;  // the field editor's kind: 1 codes, digits and dates; 3 free text
  int text_col = 20, text_width = 0;
};

// The catalogue whose codes the range prompts take.
struct RangeCatalogue {
  std::string start_help, end_help;
  std::string first_code;  // Enter at Desde, with the text "PRIMERO" and record 1
  // The check of a typed code (cx.code_to_check; cx.check_failed 0 valid).
  std::function<void(common::Context&)> validate;
  // The record of cx.code_to_find: its record number and the text shown beside the field.
  std::function<void(common::Context&, double& record, std::string& text)> find;
  // The lookup window opened by F8 at cx.lookup_row and cx.lookup_col (cx.lookup_chosen,
  // cx.lookup_code), its index file closed afterwards.
  std::function<void(common::Context&)> lookup;
  // Enter at Hasta: the code shown with "ULTIMO" and the last record of the range.
  std::function<std::string(const common::Context&)> last_code;
  std::function<double(const common::Context&)> last_record;
};

// The concept file: codes of type 6, the concept lookup window, the concepts' description.
RangeCatalogue concept_range();

// The value of the numeric text as the old VAL gives it (0 for no leading digit).
double typed_value(const std::string& text);

// The last code of a catalogue: its type digit, the groups as two digits and the codes per
// group as four, each without sign and zero-padded on the left.
std::string last_code_of(char type, double groups, double per_group);

class ReportDialog : public common::Context {
 public:
  // subtitle: the program's title in the screen header ("Ventas por CDC").
  ReportDialog(plat::Runtime& runtime, std::string subtitle);

  // --- the dialog state (texts blank-padded to their widths) ---
  std::string range_start_code = std::string(7, ' '), range_start_text = std::string(30, ' ');
  double range_start_record = 0;
  std::string range_end_code = std::string(7, ' '), range_end_text = std::string(30, ' ');
  double range_end_record = 0;
  std::string group_filter = " ";   // a blank: all groups
  std::string report_option = " ";  // as typed
  double report_option_value = 0;
  std::string report_option_text = std::string(25, ' ');
  std::string sales_report_chosen = "1", analysis_chosen = "1";
  std::string report_date = std::string(6, ' ');
  std::string report_day, report_month_name, report_year;
  std::string last_sales_date_text;  // the control record's last sales date as read
  double plu_iva_pct = 0;

  // --- what a program may change before set_up_report_screen ---
  std::string report_subtitle;
  RangeCatalogue range_catalogue;
  FieldPlace start_place{7, 11, 7, 1, 20, 30}, end_place{9, 11, 7, 1, 20, 30}, group_place{11, 17, 1, 3, 20, 10},
      option_place{13, 17, 1, 3, 20, 25}, date_place{15, 12, 6, 1, 20, 10};
  // The prompts in their order; the confirmation follows the last. `clear` blanks the field and
  // its text on the screen, `reset` empties its value when the dialog starts over.
  struct DialogField {
    std::string label;  // at column 2 of the field's row, in 0 on 7
    int row = 0;
    std::function<Step()> ask;
    std::function<void()> clear;
    std::function<void()> reset;
  };
  std::vector<DialogField> fields;
  // The five prompts of the sales report, each for a program that keeps some of them.
  DialogField range_start_field(), range_end_field(), group_field(), option_field(), date_field();

  // The first screen (inventory program, header, control record, default date), the labels,
  // then the dialog and its reports until the dialog ends.
  void set_up_report_screen();
  // Both virtual so that a program whose dialog has routines of its own names (FORCAP's
  // labels and start) runs them wherever the shared dialog draws its labels or starts over.
  virtual void show_dialog_labels();
  // Every field cleared and emptied; the next prompt is Desde.
  virtual void start_dialog();

  void clear_range_start_field();
  void clear_range_end_field();
  void clear_group_field();
  void clear_option_field();
  void clear_date_field();

  Step ask_range_start();
  Step ask_range_end();
  Step ask_group_filter();
  Step ask_report_option();
  Step ask_report_date();

  void show_range_start();
  void show_range_end();
  void show_group_filter();
  void show_report_option();
  void show_report_date();

  // The printer-ready box: "1" announces the printing and shows the progress box (next), "C"
  // or "c" starts the dialog over, Esc or Up goes back to the last prompt.
  Step confirm_before_printing();
  // The end of every report: "La impresión terminó, Gracias...", the progress box erased, and
  // the dialog starts over.
  void finish_report();

  // A page header with the date of the day and the company of the hand-off record, as the
  // reports of this dialog print them: the year in two digits, though the screen header has
  // made the context's four.
  common::PageHeaderLayout hand_off_page_header(std::string_view title, int title_column) const;

 protected:
  // The report chosen at the confirmation; it ends with finish_report (or starts the dialog
  // over itself).
  virtual void print_report() = 0;

  // One prompt: the help line, the value offered (an all-blank value as the empty text), the
  // field edited in 15 on 1. Returns the exit key; the edited text is in field_text.
  double edit_prompt(const FieldPlace& place, const std::string& value, const std::string& help);
  // A field's value on the screen in 16 on 15 and the text beside it in 15 on 7.
  void show_field(const FieldPlace& place, const std::string& value, const std::string& text);

 private:
  void run_dialog();
  // Takes a code as the range's start or end: false (after "Invalido...") when refused.
  // F8: the lookup window beside the field; false when nothing was picked.
  bool pick_range_code(const FieldPlace& place, std::string& code);
  bool accept_range_code(const std::string& code, std::string& stored_code, double& record, std::string& text);

  size_t position_ = 0;
};

}  // namespace reports
