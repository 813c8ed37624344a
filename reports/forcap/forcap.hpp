// Program FORCAP, the capture form: for a range of concepts, optionally of one print group, a
// printed list with each concept's PLU, description and unit of sale and nine empty cells, one
// per consumption centre, where the day's sales are written down by hand for the capture. It
// reads the concepts and the PLUs of the centre sales file and writes no file.
#pragma once
#include <string>

#include "common/print_frame.hpp"
#include "plat/runtime.hpp"
#include "reports/shared/report_dialog.hpp"

namespace forcap {

// The program's entry.
void run(plat::Runtime& rt);

class CaptureForm : public reports::ReportDialog {
 public:
  explicit CaptureForm(plat::Runtime& runtime);

  void run_capture_form();

  // --- the state of one form (all reset when a form starts) ---
  double concept_count = 0;
  bool line_printed = false;
  std::string pending_group_title;
  bool group_title_pending = false;
  std::string current_group = "00";

 protected:
  void print_report() override { print_capture_form(); }
  void show_dialog_labels() override { show_form_labels(); }
  void start_dialog() override { start_form_dialog(); }

 private:
  // The labels of the three prompts, and the dialog started over with those three cleared:
  // the shared dialog's own over this form's field list.
  void show_form_labels() { reports::ReportDialog::show_dialog_labels(); }
  void start_form_dialog() { reports::ReportDialog::start_dialog(); }
  reports::Step ask_form_range_start();
  void print_capture_form();
  // One record of the range; false ends the form (a cancel at the pause).
  bool print_capture_form_record(double r);
  void print_capture_form_header();

  common::PrintFrame frame_;
  double concept_records_ = 0;  // records of the concept file when the form started
};

}  // namespace forcap
