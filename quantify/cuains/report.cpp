// CUAINS: the consumption report that the run left in the consumption file, per ingredient and
// warehouse (the consumption listing it shares with the consumption report), and the rows of
// the CSV export written in the same pass.
#include "common/dates.hpp"
#include "common/status_line.hpp"
#include "quantify/cuains/cuains.hpp"

namespace cuains {

using common::fileno::kConsumption;
using common::fileno::kExport;
using common::fileno::kIngredients;

double Cuains::round4(double x) { return quantify::ten_thousandths(*this, x); }

std::string Cuains::get_quantified_type_title() const { return listing_.type_title_of_record(); }

void Cuains::print_quantification_report() {
  // The quantification polls no pause key: the report and the export are one pass, and a
  // report stopped half-way would leave an export that ends without its totals. The progress
  // goes on the status line; the box keeps its first text.
  common::announce_printing(*this);
  common::show_progress_box(*this);
  start_quantification_report();
}

void Cuains::start_quantification_report() {
  const bool purchase_units = report_unit_ == '1';
  unit_name_ = purchase_units ? "Unidad de compra  " : "Unidad de an\xA0lisis";
  quantify::ConsumptionListing::Settings s;
  s.purchase_units = purchase_units;
  s.round_value = [this](double x) { return round4(x); };
  s.type_title = [](char type) -> std::string {
    if (type == '1') return "Materia prima";
    if (type == '2') return "Mano de obra ";
    return "Equipo       ";
  };
  s.subtotal_unit = unit_name_ + "  ";
  // The ingredient and consumption files are read in record order, a block at a time.
  if (!options_.record_at_a_time) {
    ingredient_pass_.emplace(rt.files, kIngredients, uint32_t(n_ing_));
    consumption_pass_.emplace(rt.files, kConsumption, uint32_t(n_ing_));
  }
  s.get = [this](int file, double r) {
    if (file == kConsumption)
      get(consumption_pass_, file, (long long)r);
    else
      get(file, (long long)r);
  };
  quantify::ConsumptionListing::Hooks h;
  h.line = [this](const std::string& code, const std::string& description) {
    write_export(common::cua_ingredient_row(code, description, listing_.shown_unit, listing_.warehouse_values,
                                            listing_.shown_total));
  };
  h.subtotal = [this](bool last) {
    write_export(last ? common::cua_last_type_subtotal_rows(listing_.type_line_count, listing_.type_title, unit_name_)
                      : common::cua_type_subtotal_row(listing_.type_line_count, listing_.type_title, unit_name_));
  };
  h.totals = [this] {
    write_export(common::cua_global_total_rows(listing_.ingredient_line_count));
    write_export(common::cua_cost_of_sale_row(listing_.cost_of_sale));
  };
  listing_.start(std::move(s), std::move(h));
  for (long long i = 1; i <= (long long)n_ing_; ++i) {
    if (begin_quantified_ingredient(i)) print_quantified_ingredient(i);
  }
  count_pass(ingredient_pass_);
  count_pass(consumption_pass_);
  ingredient_pass_.reset();
  consumption_pass_.reset();
  print_quantification_totals();
}

bool Cuains::begin_quantified_ingredient(long long i) {
  get(ingredient_pass_, kIngredients, i);
  common::show_run_progress(*this, double(i), n_ing_, report_progress_);
  return listing_.begin_record(double(i));
}

void Cuains::print_quantified_ingredient(long long i) { listing_.print_line(double(i)); }

bool Cuains::read_quantified_consumption(long long i) { return listing_.read_values(double(i)); }

void Cuains::convert_quantified_units() { listing_.convert_values(); }

void Cuains::print_quantification_totals() {
  listing_.print_totals();
  common::tell_printing_finished(*this);
  rt.seq.close(kExport);
  common::erase_progress_box(*this);
}

void Cuains::print_quantification_header() {
  common::PageHeaderLayout layout;
  layout.day = run_day_;
  layout.month_name = run_month_name_;
  layout.year = run_year_;
  layout.company_name = company_name;
  listing_.print_page_header(layout, 30, "Ventas del dia " + sales_day_ + "-" + sales_month_name_ + "-" + sales_year_);
}

}  // namespace cuains
