// CONALM: the consumption report printed after the confirmation, on the consumption listing
// that the quantification prints too, in the common print frame.
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"
#include "reports/conalm/conalm.hpp"

namespace conalm {

void Conalm::print_report() {
  start_consumption_report();
  finish_report();
}

void Conalm::start_consumption_report() {
  quantify::ConsumptionListing::Settings s;
  s.purchase_units = unit_option == 2;
  s.round_up = cost_adjustment == "SI";
  s.cost_without_line = true;
  s.round_value = [this](double x) { return quantify::hundredths(*this, x); };
  // The titles as this report has always printed them.
  s.type_title = [](char type) -> std::string {
    if (type == '1') return "Materai prima";
    if (type == '2') return "Mano de obra ";
    return "Equipo       ";
  };
  s.subtotal_unit = unit_option_text + " " + adjustment_mark;
  listing_.start(std::move(s));
  common::place_progress_percent(*this);
  double r = range_start_record;
  bool more = r <= range_end_record;
  while (more && report_consumption_record(r)) more = common::next_ingredient_record(r, range_end_record);
  print_consumption_totals();
}

bool Conalm::report_consumption_record(double r) {
  rt.files.get(common::fileno::kIngredients, uint32_t(r));
  common::poll_pause_key(*this);
  if (pause_result == 1) return false;
  const double last = range_end_record == 0 ? 1 : range_end_record;
  rt.screen.print_at(19, 70, plat::format_using("###.##%", {r * 100 / last}), 15, 7);
  if (listing_.begin_record(r)) print_consumption_line(r);
  return true;
}

void Conalm::print_consumption_line(double r) { listing_.print_line(r); }

void Conalm::print_consumption_totals() { listing_.print_totals(); }

void Conalm::print_consumption_header() {
  // The listing puts in its own title; the date of the day and the company are the dialog's.
  listing_.print_page_header(hand_off_page_header({}, 12), 32,
                             "Consumos del dia " + report_day + "-" + report_month_name + "-" + report_year);
}

}  // namespace conalm
