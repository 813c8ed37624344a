// CUAINS: the consumption report that the run left in the consumption file, per ingredient and
// warehouse, and the rows of the CSV export written in the same pass.
#include <cmath>

#include "common/dates.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"
#include "quantify/cuains/cuains.hpp"

namespace cuains {

using common::fileno::kConsumption;
using common::fileno::kExport;
using common::fileno::kIngredients;

namespace {

constexpr int kGroupTitleCol = 7;
// Columns of the report line: code, description, unit, the nine warehouses, the total.
constexpr int kCodeCol = 2, kDescriptionCol = 10, kUnitCol = 38, kFirstWarehouseCol = 42, kWarehouseStep = 9,
              kTotalCol = 123;

}  // namespace

double Cuains::round4(double x) {
  amount = x;
  common::round_to_ten_thousandths(*this);
  return amount / 10000;
}

std::string Cuains::get_quantified_type_title() const {
  const std::string code = common::IngredientRecord{rt.files.buffer(kIngredients)}.key_code();
  if (code[0] == '1') return "Materia prima";
  if (code[0] == '2') return "Mano de obra ";
  return "Equipo       ";
}

void Cuains::print_quantification_report() {
  // The quantification polls no pause key: the report and the export are one pass, and a
  // report stopped half-way would leave an export that ends without its totals. The progress
  // goes on the status line; the box keeps its first text.
  common::announce_printing(*this);
  common::show_progress_box(*this);
  start_quantification_report();
}

void Cuains::start_quantification_report() {
  frame_.start();
  type_count_ = 0;
  global_count_ = 0;
  cost_of_sale_ = 0;
  printed_ = false;
  title_pending_ = false;
  previous_type_ = "0";
  previous_group_ = "00";
  purchase_units_ = report_unit_ == '1';
  unit_name_ = purchase_units_ ? "Unidad de compra  " : "Unidad de an\xA0lisis";
  ingredient_records_ = rt.files.record_count(kIngredients);
  for (long long i = 1; i <= (long long)n_ing_; ++i) {
    if (begin_quantified_ingredient(i)) print_quantified_ingredient(i);
  }
  print_quantification_totals();
}

bool Cuains::begin_quantified_ingredient(long long i) {
  get(kIngredients, i);
  common::show_run_progress(*this, double(i), n_ing_, "###.#%");
  const common::IngredientRecord r{rt.files.buffer(kIngredients)};
  // A slot past the end of the ingredient file holds no ingredient, as in the explosion: read
  // as it comes it would be a record of zeros, whose code of no type would close the type
  // being printed as if another one began.
  if (r.empty_slot() || double(i) > ingredient_records_) return false;
  analysis_cost_ = round4(r.analysis_unit_cost());
  shown_unit_ = purchase_units_ ? r.purchase_unit() : r.analysis_unit();
  conversion_factor_ = r.conversion_factor_used();
  const std::string type = r.key_code().substr(0, 1);
  if (type != previous_type_) {
    previous_type_ = type;
    if (printed_ && type_count_ != 0) {
      print_type_subtotal(common::cua_type_subtotal_row(type_count_, type_title_, unit_name_));
      type_count_ = 0;
      previous_group_ = "00";
    }
    // The title follows every change of type, so that a subtotal always names its own type,
    // also after a type of which nothing was printed; and a group title still waiting belongs
    // to the type left behind.
    type_title_ = get_quantified_type_title();
    title_pending_ = false;
  }
  return true;
}

void Cuains::print_quantified_ingredient(long long i) {
  std::string code, description;
  {
    const common::IngredientRecord r{rt.files.buffer(kIngredients)};
    code = r.key_code();
    description = r.description();
  }
  const std::string group = code.substr(1, 2);
  if (group != previous_group_) {
    previous_group_ = group;
    // A title still waiting belongs to the group left behind (whose lines printed nothing).
    title_pending_ = false;
  }
  if (common::is_group_title(code)) {
    pending_title_ = description;
    title_pending_ = true;
    return;
  }
  if (!read_quantified_consumption(i)) return;
  convert_quantified_units();
  bool any = false;
  for (double q : q_) any = any || q != 0;
  if (!any) return;

  if (title_pending_) {
    frame_.print_group_title(pending_title_, kGroupTitleCol);
    title_pending_ = false;
  }
  frame_.check_page_break();
  plat::Printer& p = rt.printer;
  p.print(common::printcode::kCondensed);
  common::print_at(p, kCodeCol, code);
  common::print_at(p, kDescriptionCol, description.substr(0, 27));
  common::print_at(p, kUnitCol, shown_unit_);
  for (int k = 1; k <= 9; ++k) {
    const double q = q_[size_t(k - 1)];
    if (q != 0) common::print_at(p, kFirstWarehouseCol + kWarehouseStep * (k - 1), plat::format_using("######.##", {q}));
  }
  common::print_at(p, kTotalCol, plat::format_using("#######.##", {total_}));
  p.end_line();

  printed_ = true;
  type_count_ += 1;
  global_count_ += 1;
  cost_of_sale_ += analysis_total_ * analysis_cost_;
  write_export(common::cua_ingredient_row(code, description, shown_unit_, q_, total_));
}

bool Cuains::read_quantified_consumption(long long i) {
  get(kConsumption, i);
  const common::LciRecord r{rt.files.buffer(kConsumption)};
  bool shown = false;
  for (int k = 1; k <= 9; ++k) {
    const double q = round4(r.warehouse_consumption(k));
    q_[size_t(k - 1)] = q;
    // Rounded down, so that a small negative consumption counts too.
    if (std::floor(q * 100) != 0) shown = true;
  }
  return shown;
}

void Cuains::convert_quantified_units() {
  analysis_total_ = 0;
  for (double q : q_) analysis_total_ += q;
  if (purchase_units_) {
    for (double& q : q_) q = round4(q / conversion_factor_);
  }
  total_ = 0;
  for (double q : q_) total_ += q;
}

// The subtotal of the type just closed; its export rows differ between a change of type and
// the end of the report.
void Cuains::print_type_subtotal(const std::string& export_rows) {
  plat::Printer& p = rt.printer;
  p.print(common::printcode::kCondensed);
  p.print(" ");
  p.end_line();
  p.print(plat::format_using("TOTAL         :    #####  ", {type_count_}) + type_title_ + " En " + unit_name_ + "  ");
  p.end_line();
  frame_.line_counter += 2;
  write_export(export_rows);
}

void Cuains::print_quantification_totals() {
  plat::Printer& p = rt.printer;
  if (printed_ && type_count_ != 0)
    print_type_subtotal(common::cua_last_type_subtotal_rows(type_count_, type_title_, unit_name_));
  if (printed_ && global_count_ != 0) {
    p.print(common::printcode::kCondensed);
    p.print(" ");
    p.end_line();
    p.print(plat::format_using("TOTAL GLOBAL  :    #####  Insumos", {global_count_}));
    p.end_line();
    p.print(plat::format_using("COSTO DE VENTA:  $ ###,###,###.##", {cost_of_sale_}));
    p.end_line();
    frame_.line_counter += 3;
    write_export(common::cua_global_total_rows(global_count_));
    write_export(common::cua_cost_of_sale_row(cost_of_sale_));
    frame_.page_fill();
  }
  common::tell_printing_finished(*this);
  rt.seq.close(kExport);
  common::erase_progress_box(*this);
}

void Cuains::print_quantification_header() {
  common::PageHeaderLayout layout;
  layout.title = "CONSUMOS POR ALMACEN";
  layout.title_column = 12;
  layout.day = run_day_;
  layout.month_name = run_month_name_;
  layout.year = run_year_;
  layout.company_name = company_name;
  frame_.print_header_start(layout);
  common::print_at(rt.printer, 30, "Ventas del dia " + sales_day_ + "-" + sales_month_name_ + "-" + sales_year_);
  type_title_ = get_quantified_type_title();
  common::print_consumption_table_header(*this, type_title_);
}

}  // namespace cuains
