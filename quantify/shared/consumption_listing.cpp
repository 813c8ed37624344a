// The consumption listing of the quantification and the consumption report.
#include "quantify/shared/consumption_listing.hpp"

#include <cmath>

#include "common/dates.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "plat/numfmt.hpp"

namespace quantify {

using common::fileno::kConsumption;
using common::fileno::kIngredients;

namespace {

constexpr int kGroupTitleCol = 7;
// Columns of the listing's line: code, description, unit, the nine warehouses, the total.
constexpr int kCodeCol = 2, kDescriptionCol = 10, kUnitCol = 38, kFirstWarehouseCol = 42, kWarehouseStep = 9,
              kTotalCol = 123;
// The pictures of the line, read once.
const plat::NumericPicture kValuePicture("######.##");
const plat::NumericPicture kTotalPicture("#######.##");

}  // namespace

double ten_thousandths(common::Context& cx, double x) {
  cx.amount = x;
  common::round_to_ten_thousandths(cx);
  return cx.amount / 10000;
}

double hundredths(common::Context& cx, double x) {
  cx.amount = x;
  common::round_to_hundredths(cx);
  return cx.amount / 100;
}

void ConsumptionListing::start(Settings settings, Hooks hooks) {
  settings_ = std::move(settings);
  hooks_ = std::move(hooks);
  if (!settings_.get) settings_.get = [this](int file, double r) { cx_.rt.files.get(file, uint32_t(r)); };
  frame_.start();
  current_type = "0";
  current_group = "00";
  type_title.clear();
  pending_group_title.clear();
  title_pending = false;
  lines_printed = false;
  type_line_count = 0;
  ingredient_line_count = 0;
  cost_of_sale = 0;
  ingredient_records_ = cx_.rt.files.record_count(kIngredients);
}

std::string ConsumptionListing::type_title_of_record() const {
  const std::string code = common::IngredientRecord{cx_.rt.files.buffer(kIngredients)}.key_code();
  return settings_.type_title(code[0]);
}

void ConsumptionListing::print_page_header(const common::PageHeaderLayout& day_and_company, int report_column,
                                           const std::string& report_line) {
  common::PageHeaderLayout layout = day_and_company;
  layout.title = "CONSUMOS POR ALMACEN";
  layout.title_column = 12;
  frame_.print_header_start(layout);
  common::print_at(cx_.rt.printer, report_column, report_line);
  type_title = type_title_of_record();
  common::print_consumption_table_header(cx_, type_title);
}

bool ConsumptionListing::begin_record(double r) {
  const common::IngredientRecord rec{cx_.rt.files.buffer(kIngredients)};
  // A slot past the end of the ingredient file holds no ingredient: read as it comes it would
  // be a record of zeros, whose code of no type would close the type being printed as if
  // another one began.
  if (rec.empty_slot() || r > ingredient_records_) return false;
  purchase_unit_cost = rec.purchase_unit_cost();
  factor = rec.conversion_factor_used();
  analysis_cost = ten_thousandths(cx_, rec.analysis_unit_cost());
  shown_unit_cost = settings_.purchase_units ? purchase_unit_cost : analysis_cost;
  shown_unit = settings_.purchase_units ? rec.purchase_unit() : rec.analysis_unit();
  const std::string type = rec.key_code().substr(0, 1);
  if (type != current_type) {
    current_type = type;
    if (type_line_count != 0) {
      print_type_subtotal(false);
      type_line_count = 0;
    }
    // Also after a type of which nothing was printed: a subtotal always names its own type,
    // the first group of the new type starts its own title, and a group title still waiting
    // belongs to the type left behind.
    current_group = "00";
    type_title = type_title_of_record();
    title_pending = false;
  }
  return true;
}

void ConsumptionListing::print_line(double r) {
  std::string code, description;
  {
    const common::IngredientRecord rec{cx_.rt.files.buffer(kIngredients)};
    code = rec.key_code();
    description = rec.description();
  }
  const std::string group = code.substr(1, 2);
  if (group != current_group) {
    current_group = group;
    // A title still waiting belongs to the group left behind (whose lines printed nothing).
    title_pending = false;
  }
  if (common::is_group_title(code)) {
    pending_group_title = description;
    title_pending = true;
    return;
  }
  if (!read_values(r)) return;
  convert_values();
  const double cost = settings_.round_up ? shown_total * purchase_unit_cost : analysis_total * analysis_cost;
  bool any = false;
  for (double v : warehouse_values) any = any || v != 0;
  if (!any) {
    if (settings_.cost_without_line) cost_of_sale += cost;
    return;
  }

  if (title_pending) {
    frame_.print_group_title(pending_group_title, kGroupTitleCol);
    title_pending = false;
  }
  frame_.check_page_break();
  // Made whole, its numbers formatted straight into it, then printed with one call.
  common::PrintLine line(cx_.rt.printer.column());
  line.print(common::printcode::kCondensed);
  line.at(kCodeCol, code);
  line.at(kDescriptionCol, std::string_view(description).substr(0, 27));
  line.at(kUnitCol, shown_unit);
  for (int k = 1; k <= kWarehouses; ++k) {
    const double v = warehouse_values[size_t(k - 1)];
    if (v != 0) line.at(kFirstWarehouseCol + kWarehouseStep * (k - 1), kValuePicture, v);
  }
  line.at(kTotalCol, kTotalPicture, shown_total);
  line.end_line();
  line.send(cx_.rt.printer);

  lines_printed = true;
  type_line_count += 1;
  ingredient_line_count += 1;
  cost_of_sale += cost;
  if (hooks_.line) hooks_.line(code, description);
}

bool ConsumptionListing::read_values(double r) {
  settings_.get(kConsumption, r);
  const common::LciRecord rec{cx_.rt.files.buffer(kConsumption)};
  bool shown = false;
  for (int k = 1; k <= kWarehouses; ++k) {
    const double v = settings_.round_value(rec.warehouse_consumption(k));
    warehouse_values[size_t(k - 1)] = v;
    // Rounded down, so that a small negative consumption counts too.
    if (std::floor(v * 100) != 0) shown = true;
  }
  return shown;
}

void ConsumptionListing::convert_values() {
  analysis_total = 0;
  shown_total = 0;
  for (double& v : warehouse_values) {
    analysis_total += v;
    if (settings_.purchase_units) v = settings_.round_value(v / factor);
    // Up to the next whole unit: the ceiling, so that a negative quantity moves toward zero
    // as well (-2.5 becomes -2).
    if (settings_.round_up && v != std::floor(v)) v = std::ceil(v);
    shown_total += v;
  }
}

void ConsumptionListing::print_type_subtotal(bool last) {
  plat::Printer& p = cx_.rt.printer;
  p.print(common::printcode::kCondensed);
  p.print(" ");
  p.end_line();
  p.print(plat::format_using("TOTAL         :    #####  ", {type_line_count}) + type_title + " En " +
          settings_.subtotal_unit);
  p.end_line();
  frame_.line_counter += 2;
  if (hooks_.subtotal) hooks_.subtotal(last);
}

void ConsumptionListing::print_totals() {
  if (lines_printed && type_line_count != 0) print_type_subtotal(true);
  if (!lines_printed || ingredient_line_count == 0) return;
  plat::Printer& p = cx_.rt.printer;
  p.print(common::printcode::kCondensed);
  p.print(" ");
  p.end_line();
  p.print(plat::format_using("TOTAL GLOBAL  :    #####  Insumos", {ingredient_line_count}));
  p.end_line();
  p.print(plat::format_using("COSTO DE VENTA:  $ ###,###,###.##", {cost_of_sale}));
  p.end_line();
  frame_.line_counter += 3;
  if (hooks_.totals) hooks_.totals();
  frame_.page_fill();
}

}  // namespace quantify
