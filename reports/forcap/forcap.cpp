// FORCAP: program start, the three-prompt dialog, the form over the concepts of the range and
// its page header.
#include "reports/forcap/forcap.hpp"

#include "common/centre_files.hpp"
#include "common/codes.hpp"
#include "common/programs.hpp"
#include "common/records.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"
#include "reports/shared/box_rule.hpp"

namespace forcap {

using common::fileno::kCentreSales;
using common::fileno::kConcepts;
using common::print_at;

namespace {

constexpr int kGroupTitleCol = 9;
constexpr int kCodeCol = 2, kPluCol = 10, kDescriptionCol = 16, kFirstCellCol = 63, kCellStep = 7, kUnitCol = 128,
              kMoreLinesCol = 12;
constexpr size_t kDescriptionWidth = 46, kLineLength = 64;

// The columns of the header's box: code, PLU, description, the nine centres, the unit.
constexpr int kBoxWidths[] = {6, 5, 46, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7};

}  // namespace

void run(plat::Runtime& rt) {
  CaptureForm program(rt);
  program.run_capture_form();
}

CaptureForm::CaptureForm(plat::Runtime& runtime)
    : reports::ReportDialog(runtime, "Forma de captura"), frame_(*this, [this] { print_capture_form_header(); }) {
  // Desde, Hasta and Grupo only: the confirmation follows Grupo at once, and the labels, the
  // clearing when the dialog starts over and the restart after a form are those three.
  DialogField start = range_start_field();
  start.ask = [this] { return ask_form_range_start(); };
  fields = {start, range_end_field(), group_field()};
}

void CaptureForm::run_capture_form() {
  common::install_trap_error(*this);
  common::load_hand_off_and_open_files(*this);
  access_password_record = common::pswrec::kForcap;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);
  common::open_lcc_file(*this);
  set_up_report_screen();
  rt.printer.flush();
  rt.files.close_all();
}

reports::Step CaptureForm::ask_form_range_start() { return ask_range_start(); }

void CaptureForm::print_capture_form() {
  frame_.start();
  concept_count = 0;
  line_printed = false;
  pending_group_title.clear();
  group_title_pending = false;
  current_group = "00";
  concept_records_ = rt.files.record_count(kConcepts);
  for (double r = range_start_record; r <= range_end_record; ++r)
    if (!print_capture_form_record(r)) break;

  if (line_printed) {
    plat::Printer& p = rt.printer;
    p.end_line();
    p.print(plat::format_using("TOTAL: #### CONCEPTOS ", {concept_count}));
    p.end_line();
    frame_.line_counter += 2;
    frame_.page_fill();
  }
  finish_report();
}

bool CaptureForm::print_capture_form_record(double r) {
  rt.files.get(kConcepts, uint32_t(r));
  rt.files.get(kCentreSales, uint32_t(r));
  common::poll_pause_key(*this);
  if (pause_result == 1) return false;
  const double last = range_end_record == 0 ? 1 : range_end_record;
  common::place_progress_percent(*this);
  rt.screen.print(plat::format_using("###.##%", {r * 100 / last}));

  const common::ConceptRecord c(rt.files.buffer(kConcepts));
  // A record past the end of a concept file shorter than its dimensions reads as zeros: no
  // concept.
  if (c.empty_slot() || r > concept_records_) return true;
  const std::string code = c.key_code();
  if (code.substr(1, 2) != current_group) {
    current_group = code.substr(1, 2);
    // A title belongs to its own group: a group without a title record must not print the
    // title of a group before it whose concepts were all left out.
    group_title_pending = false;
  }
  if (common::is_group_title(code)) {
    pending_group_title = c.description().substr(0, kLineLength);
    group_title_pending = true;
    return true;
  }
  if (group_filter != " " && uint8_t(group_filter[0]) != c.print_group()) return true;

  plat::Printer& p = rt.printer;
  if (group_title_pending) {
    frame_.print_group_title(pending_group_title, kGroupTitleCol);
    group_title_pending = false;
  }
  frame_.check_page_break();
  p.print(common::printcode::kCondensed);
  print_at(p, kCodeCol, code);
  print_at(p, kPluCol, common::LccRecord(rt.files.buffer(kCentreSales)).plu());
  const std::string description = c.description();
  print_at(p, kDescriptionCol, description.substr(0, kDescriptionWidth));
  for (int k = 1; k <= 9; ++k) print_at(p, kFirstCellCol + kCellStep * (k - 1), "______");
  print_at(p, kUnitCol, c.sale_unit());
  p.end_line();

  // Lines 2 and 3 of the description, each only when it holds something and the one before
  // it was printed; they are counted but never break the page.
  if (short_description_switch != "SI" && description[kLineLength] != ' ') {
    frame_.line_counter += 1;
    print_at(p, kMoreLinesCol, description.substr(kLineLength, kDescriptionWidth));
    p.end_line();
    if (description[2 * kLineLength] != ' ') {
      frame_.line_counter += 1;
      print_at(p, kMoreLinesCol, description.substr(2 * kLineLength, kDescriptionWidth));
      p.end_line();
    }
  }
  concept_count += 1;
  line_printed = true;
  return true;
}

void CaptureForm::print_capture_form_header() {
  plat::Printer& p = rt.printer;
  frame_.print_header_start(hand_off_page_header("VENTAS POR CDC", 15));
  print_at(p, 70, "GPO: " + group_filter);
  p.print(common::printcode::kCondensed);
  p.print(" ");
  p.end_line();
  p.print(reports::box_top(kBoxWidths));
  p.end_line();
  p.print(
      "\xB3" "CONCEP\xB3 PLU \xB3            D E S C R I P C I O N             \xB3 CDC 1\xB3 CDC 2\xB3 CDC 3\xB3 CDC 4\xB3"
      " CDC 5\xB3 CDC 6\xB3 CDC 7\xB3 CDC 8\xB3 CDC 9\xB3 UNIDAD\xB3");
  p.end_line();
  p.print(reports::box_bottom(kBoxWidths));
  p.end_line();
}

}  // namespace forcap
