/*
 * Runs a report's prompts as a small state machine: run_dialog asks the field at position_, and
 * the returned Step moves on, goes back, starts over or ends. Past the last field comes the
 * printer confirmation, whose acceptance calls print_report. The prompts and the common routines
 * pass values through members of the Context base, such as field_text, date_text and check_failed,
 * so the order of the calls matters. The range prompts reach their codes through range_catalogue,
 * so a report can range over something other than concepts.
 */
#include "reports/shared/report_dialog.hpp"

#include <cmath>

#include "common/codes.hpp"
#include "common/concept_lookup.hpp"
#include "common/dates.hpp"
#include "common/edlgrl.hpp"
#include "common/records.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/fields.hpp"
#include "plat/key.hpp"
#include "plat/numfmt.hpp"

namespace reports {

namespace {

constexpr double kF8 = 66, kF10 = 68;

// The date shown when the stored last sales date is no date.
constexpr const char* kFallbackDate = "930701";

// Esc and Up count alike; each prompt decides what leaving means: end, restart or back.
bool leaves(double exit_key) { return exit_key == plat::keys::kEsc || exit_key == plat::keys::kUp; }

// An empty string is blank too, as nothing but spaces is found in it.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Also cuts: a string longer than width loses its tail.
std::string padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// Drops sign and fraction and fills with zeros on the left. A number wider than width is not cut:
// 12345 at width 4 stays five digits.
std::string digits(double v, int width) {
  std::string s = std::to_string((long long)std::fabs(std::trunc(v)));
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s;
}

}  // namespace

double typed_value(const std::string& text) { return plat::text_value(text); }

// Type, two digits of group, four within the group: '6', 12 and 150 give "6120150". The code has
// seven characters only while groups stay below 100 and per_group below 10000.
std::string last_code_of(char type, double groups, double per_group) {
  return std::string(1, type) + digits(groups, 2) + digits(per_group, 4);
}

RangeCatalogue concept_range() {
  RangeCatalogue c;
  c.start_help = " N\xA3mero del concepto desde donde se quiere el reporte. F8 para consulta. ";
  c.end_help = " N\xA3mero del concepto hasta donde se quiere el reporte. F8=consulta  F10=mismo";
  c.first_code = "6010001";
  c.validate = common::validate_concept_code;
  // The description comes from the concept file's record buffer, so it must be read right after
  // the find, before another read replaces it.
  c.find = [](common::Context& cx, double& record, std::string& text) {
    common::find_concept_record(cx);
    record = cx.concept_record_number;
    text = common::ConceptRecord(cx.rt.files.buffer(common::fileno::kConcepts)).description().substr(0, 30);
  };
  // The index is closed whether or not an entry was picked.
  c.lookup = [](common::Context& cx) {
    common::lookup_concept_by_name(cx);
    cx.rt.files.close(common::fileno::kLookupIndex);
  };
  c.last_code = [](const common::Context& cx) { return last_code_of('6', cx.dimensions.concept_groups, cx.dimensions.concept_per_group); };
  // Has to name the same slot as last_code: 12 groups of 150 give record 1800 for code 6120150.
  c.last_record = [](const common::Context& cx) { return cx.dimensions.concept_groups * cx.dimensions.concept_per_group; };
  return c;
}

// The default is all five prompts; a derived constructor may assign a shorter list, as the capture
// form does. The field actions capture this, so they always act on the object that made them.
ReportDialog::ReportDialog(plat::Runtime& runtime, std::string subtitle)
    : common::Context(runtime), report_subtitle(std::move(subtitle)), range_catalogue(concept_range()) {
  fields = {range_start_field(), range_end_field(), group_field(), option_field(), date_field()};
}

// Each field carries three actions: ask, clear its place on the screen, reset its value. The reset
// here touches the code alone; record and text keep their old values until the prompt accepts
// again.
ReportDialog::DialogField ReportDialog::range_start_field() {
  return {"Desde  ", start_place.row, [this] { return ask_range_start(); }, [this] { clear_range_start_field(); },
          [this] { range_start_code = std::string(7, ' '); }};
}
ReportDialog::DialogField ReportDialog::range_end_field() {
  return {"Hasta  ", end_place.row, [this] { return ask_range_end(); }, [this] { clear_range_end_field(); },
          [this] { range_end_code = std::string(7, ' '); }};
}
ReportDialog::DialogField ReportDialog::group_field() {
  return {"Grupo  ", group_place.row, [this] { return ask_group_filter(); }, [this] { clear_group_field(); },
          [this] { group_filter = " "; }};
}
ReportDialog::DialogField ReportDialog::option_field() {
  return {"Opci\xA2n ", option_place.row, [this] { return ask_report_option(); }, [this] { clear_option_field(); },
          [this] { report_option = " "; }};
}
ReportDialog::DialogField ReportDialog::date_field() {
  return {"Fecha  ", date_place.row, [this] { return ask_report_date(); }, [this] { clear_date_field(); },
          [this] { report_date = std::string(6, ' '); }};
}

// ---------------------------------------------------------------------------------------------

void ReportDialog::set_up_report_screen() {
  common::run_inventory_program(*this);
  header_title = "PLANEACION DE COCINA Y BAR";
  centre_width = 79;
  header_subtitle = report_subtitle;
  common::draw_screen_header(*this);
  rt.screen.color(7, 0);

  rt.files.get(common::fileno::kParameters, uint32_t(parameters_record_number));
  const common::ControlRecord control(rt.files.buffer(common::fileno::kParameters));
  plu_iva_pct = control.plu_iva_pct();
  last_sales_date_text = control.last_sales_date();
  // validate_date works on date_text, so the stored date is copied there and last_sales_date_text
  // stays available as the default of the date prompt.
  date_text = last_sales_date_text;
  common::validate_date(*this);
  // The fallback goes through the same validation, so that the date parts copied below come from
  // it and not from the refused text.
  if (check_failed != 0) {
    date_text = kFallbackDate;
    common::validate_date(*this);
  }
  common::get_month_abbreviation(*this);
  // Starting values, which a report without a date prompt keeps; ask_report_date replaces them
  // when it accepts a date.
  report_day = date_day;
  report_month_name = date_month;
  report_year = date_year;

  show_dialog_labels();
  // Returns only when the dialog ends, so every report is printed within this call and the files
  // must stay open until then.
  run_dialog();
}

void ReportDialog::show_dialog_labels() {
  for (const DialogField& f : fields) rt.screen.print_at(f.row, 2, f.label, 0, 7);
}

// Also reached from finish_report, while run_dialog is still in its loop; the next pass then asks
// the first field.
void ReportDialog::start_dialog() {
  for (const DialogField& f : fields) {
    f.clear();
    f.reset();
  }
  position_ = 0;
}

void ReportDialog::run_dialog() {
  start_dialog();
  // Remembers the last move so that a skipped prompt is passed in the same direction: going back
  // from field 3 to a skipping field 2 lands on 1, not on 3 again.
  int direction = 1;
  for (;;) {
    // One position past the last field stands for the confirmation: with five fields, position 5.
    // Going back from there asks field 4.
    const bool confirming = position_ >= fields.size();
    const Step step = confirming ? confirm_before_printing() : fields[position_].ask();
    switch (step) {
      case Step::end:
        return;
      case Step::restart:
        start_dialog();
        direction = 1;
        break;
      case Step::back:
        direction = -1;
        if (position_ > 0) --position_;
        break;
      case Step::skip:
        if (direction < 0 && position_ > 0) --position_;
        else if (direction > 0) ++position_;
        break;
      case Step::next:
        direction = 1;
        // position_ is not moved here. print_report has to finish with finish_report, which starts
        // the dialog over; otherwise the confirmation would be asked again.
        if (confirming) print_report();
        else ++position_;
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------

void ReportDialog::clear_range_start_field() { show_field(start_place, "", ""); }
void ReportDialog::clear_range_end_field() { show_field(end_place, "", ""); }
void ReportDialog::clear_group_field() { show_field(group_place, "", ""); }
void ReportDialog::clear_option_field() { show_field(option_place, "", ""); }
void ReportDialog::clear_date_field() { show_field(date_place, "", ""); }

// Both parts are padded to their full width so that a shorter value wipes out the longer one
// before it. A text_width of 0 marks a field without a description.
void ReportDialog::show_field(const FieldPlace& place, const std::string& value, const std::string& text) {
  rt.screen.print_at(place.row, place.col, padded(value, size_t(place.width)), 16, 15);
  if (place.text_width > 0) rt.screen.print_at(place.row, place.text_col, padded(text, size_t(place.text_width)), 15, 7);
}

// Returns the key that ended the edit and leaves the typed text in field_text, which the caller
// must take before another prompt. A blank value is edited as an empty string, not as a row of
// spaces.
double ReportDialog::edit_prompt(const FieldPlace& place, const std::string& value, const std::string& help) {
  help_text = help;
  common::show_help_line(*this);
  field_text = blank(value) ? std::string() : value;
  rt.screen.color(15, 1);
  field_row = place.row;
  field_col = place.col;
  field_width = place.width;
  field_kind = place.kind;
  double exit_key = 0;
  common::edit_field(*this, field_col, field_row, field_width, field_text, exit_key);
  return exit_key;
}

// Writes its three results only on success; after a refusal the caller's stored code, record and
// text are unchanged.
bool ReportDialog::accept_range_code(const std::string& code, std::string& stored_code, double& record,
                                     std::string& text) {
  code_to_check = code;
  range_catalogue.validate(*this);
  if (check_failed != 0) {
    common::warn_invalid(*this);
    return false;
  }
  // An empty slot is not refused: the range simply begins or ends at its record.
  code_to_find = code;
  double found_record = 0;
  std::string found_text;
  range_catalogue.find(*this, found_record, found_text);
  stored_code = padded(code, 7);
  record = found_record;
  text = padded(found_text, 30);
  return true;
}

// The search text is typed in the description's column, beside the code. When nothing is picked,
// code stays as it was and the caller asks again.
bool ReportDialog::pick_range_code(const FieldPlace& place, std::string& code) {
  lookup_row = place.row;
  lookup_col = place.text_col;
  range_catalogue.lookup(*this);
  if (lookup_chosen != 1) return false;
  code = padded(lookup_code, 7);
  return true;
}

Step ReportDialog::ask_range_start() {
  for (;;) {
    const double exit_key = edit_prompt(start_place, range_start_code, range_catalogue.start_help);
    range_start_code = padded(field_text, 7);
    std::string code = range_start_code;
    // A picked code is not taken on trust: it falls through to the same check and find as a typed
    // one.
    if (exit_key == kF8) {
      if (!pick_range_code(start_place, code)) continue;
      range_start_code = code;
    } else if (leaves(exit_key)) {
      return Step::end;
    } else if (blank(code)) {
      // Enter on an empty field takes the first code and record 1 directly, without validation or
      // a file read.
      range_start_code = range_catalogue.first_code;
      range_start_text = padded("PRIMERO", 30);
      range_start_record = 1;
      show_range_start();
      return Step::next;
    }
    std::string text;
    double record = 0;
    if (!accept_range_code(code, range_start_code, record, text)) continue;
    range_start_record = record;
    range_start_text = text;
    show_range_start();
    return Step::next;
  }
}

Step ReportDialog::ask_range_end() {
  for (;;) {
    const double exit_key = edit_prompt(end_place, range_end_code, range_catalogue.end_help);
    range_end_code = padded(field_text, 7);
    std::string code = range_end_code;
    if (exit_key == kF8) {
      if (!pick_range_code(end_place, code)) continue;
      range_end_code = code;
    } else if (exit_key == kF10) {
      // F10 repeats the starting code, which then passes the normal checks and gives a range of
      // one record.
      code = range_start_code;
      range_end_code = code;
    } else if (leaves(exit_key)) {
      // Leaving here starts the whole dialog over, so the starting code is cleared too instead of
      // being offered for editing.
      return Step::restart;
    } else if (blank(code)) {
      range_end_code = range_catalogue.last_code(*this);
      range_end_text = padded("ULTIMO", 30);
      range_end_record = range_catalogue.last_record(*this);
      show_range_end();
      return Step::next;
    }
    std::string text;
    double record = 0;
    if (!accept_range_code(code, range_end_code, record, text)) continue;
    // Records are compared, not code texts. With a start at record 40, an end at 40 is accepted
    // and 39 refused; the refused code stays in the field for correction.
    if (record < range_start_record) {
      common::warn_invalid(*this);
      continue;
    }
    range_end_record = record;
    range_end_text = text;
    show_range_end();
    return Step::next;
  }
}

Step ReportDialog::ask_group_filter() {
  const double exit_key = edit_prompt(group_place, group_filter, " Grupo a imprimir.  Enter=todos. ");
  // Any character is accepted. Enter on an empty field leaves a single space, which the capture
  // form takes as all groups.
  group_filter = padded(field_text, 1);
  show_group_filter();
  return leaves(exit_key) ? Step::back : Step::next;
}

Step ReportDialog::ask_report_option() {
  for (;;) {
    const double exit_key = edit_prompt(
        option_place, report_option,
        " 1=Solo Ventas por CDC, 2=Solo An\xA0lisis de venta, 3=Las 2 opciones. Enter=3 ");
    report_option = padded(field_text, 1);
    report_option_value = typed_value(report_option);
    // Leaving is tested before the value is checked, so a wrong entry never holds the user at this
    // prompt.
    if (leaves(exit_key)) {
      show_report_option();
      return Step::back;
    }
    // A typed 0 counts as no choice and becomes 3, both reports.
    if (report_option_value == 0) {
      report_option_value = 3;
      report_option = "3";
    }
    if (report_option_value == 1 || report_option_value == 2 || report_option_value == 3) {
      show_report_option();
      return Step::next;
    }
    common::warn_invalid(*this);
  }
}

Step ReportDialog::ask_report_date() {
  for (;;) {
    const double exit_key = edit_prompt(
        date_place, report_date, " Fecha de impresi\xA2n.  Enter=Ultima fecha.  AA=a\xA4o MM=mes DD=d\xA1" "a. ");
    report_date = padded(field_text, 6);
    if (leaves(exit_key)) {
      show_report_date();
      return Step::back;
    }
    // The default goes through the same validation as a typed date. The order is year, month, day:
    // 240315 is 15 March 2024.
    if (blank(report_date)) report_date = padded(last_sales_date_text, 6);
    date_text = report_date;
    common::validate_date(*this);
    if (check_failed != 0) {
      common::warn_invalid(*this);
      continue;
    }
    // Needs the date just validated; the parts are copied at once because date_text and its
    // results are shared working fields.
    common::get_month_abbreviation(*this);
    report_day = date_day;
    report_month_name = date_month;
    report_year = date_year;
    show_report_date();
    return Step::next;
  }
}

void ReportDialog::show_range_start() { show_field(start_place, range_start_code, range_start_text.substr(0, 30)); }
void ReportDialog::show_range_end() { show_field(end_place, range_end_code, range_end_text.substr(0, 30)); }

void ReportDialog::show_group_filter() {
  rt.screen.print_at(group_place.row, group_place.col, padded(group_filter, 1), 16, 15);
}

// Does more than draw: it sets the two switches that say which reports were chosen. Option 2 gives
// "0" for sales and "1" for analysis; 3 sets both.
void ReportDialog::show_report_option() {
  if (report_option_value == 1) {
    sales_report_chosen = "1";
    analysis_chosen = "0";
    report_option_text = "Solo ventas por CDC      ";
  } else if (report_option_value == 2) {
    sales_report_chosen = "0";
    analysis_chosen = "1";
    report_option_text = "Solo an\xA0lisis de la venta";
  } else {
    sales_report_chosen = "1";
    analysis_chosen = "1";
    report_option_text = "las 2 opciones           ";
  }
  show_field(option_place, plat::format_using("#", {report_option_value}), report_option_text);
}

void ReportDialog::show_report_date() {
  show_field(date_place, report_date, report_day + "-" + report_month_name + "-" + report_year);
}

// Only "1" prints. C in either case starts over, Esc or Up returns to the last field, and other
// answers are warned about and asked again. The progress box opened here is erased by
// finish_report.
Step ReportDialog::confirm_before_printing() {
  for (;;) {
    common::ask_printer_ready(*this);
    if (leaves(field_exit_key)) return Step::back;
    if (answer_key == "C" || answer_key == "c") return Step::restart;
    if (answer_key == "1") {
      common::announce_printing(*this);
      common::show_progress_box(*this);
      return Step::next;
    }
    common::warn_invalid(*this);
  }
}

// Carries today's date, not the report date chosen in the dialog. The year is cut to its last two
// digits: "2024" becomes "24", and "24" stays.
common::PageHeaderLayout ReportDialog::hand_off_page_header(std::string_view title, int title_column) const {
  common::PageHeaderLayout layout;
  layout.title = title;
  layout.title_column = title_column;
  layout.day = today_day;
  layout.month_name = today_month_name;
  layout.year = today_year.size() > 2 ? today_year.substr(today_year.size() - 2) : today_year;
  layout.company_name = company_name;
  return layout;
}

void ReportDialog::finish_report() {
  common::tell_printing_finished(*this);
  common::erase_progress_box(*this);
  // Sets position_ back to 0, so the running dialog offers a new report from its first prompt.
  start_dialog();
}

}  // namespace reports
