// VTACDC: the analysis of the sale, per consumption centre and class from what the report loop
// gathered, the summary with the IVA included in the prices, and the notes. One page.
#include <string>

#include "plat/numfmt.hpp"
#include "reports/shared/box_rule.hpp"
#include "reports/vtacdc/vtacdc.hpp"

namespace vtacdc {

using common::print_at;

namespace {

// The widths of the pictures, 13, 10 and 7 characters, fit the columns of print_row_figures: sales
// from 25 end at 37 and cost from 38 ends at 50. A wider picture would run into the next figure.
constexpr const char* kAmount = "##,###,###.##";
constexpr const char* kProfit = "###,###.##";
constexpr const char* kPct = "###.##%";

// A figure of the analysis: blank when it is 0.
void print_figure(plat::Printer& p, int column, const char* picture, double v) {
  if (v != 0) print_at(p, column, plat::format_using(picture, {v}));
}

// The figures of a row from COLUMN 19 on: units, sales, cost, profit and the two percentages.
void print_row_figures(plat::Printer& p, double units, double sales, double cost, const SaleFigures& f) {
  print_figure(p, 19, "######", units);
  print_figure(p, 25, kAmount, sales);
  print_figure(p, 38, kAmount, cost);
  print_figure(p, 52, kProfit, f.profit);
  print_figure(p, 63, kPct, f.sale_pct);
  print_figure(p, 71, kPct, f.cost_pct);
}

}  // namespace

// Sales of 200 at a cost of 50 give a profit of 150, 75% of the sale, and a cost of 25%. A cost
// above the sales makes the first percentage negative and the second more than 100. Without sales
// the percentages keep their initial values, and nothing is divided by 0.
SaleFigures sale_figures(double net_sales, double cost) {
  SaleFigures f;
  f.net_sales = net_sales;
  f.profit = net_sales - cost;
  if (net_sales != 0) {
    f.sale_pct = f.profit / net_sales * 100;
    f.cost_pct = 100 - f.sale_pct;
  }
  return f;
}

void SalesReport::print_sales_analysis() {
  plat::Printer& p = rt.printer;
  frame_.line_counter = 0;
  // After the sales listing the page is ejected and the page count restarts; fill_sales_page reads
  // that count to choose the page length.
  if (sales_report_chosen == "1") {
    frame_.pages_printed = 0;
    p.print(std::string(1, common::printcode::kFormFeed));
    p.end_line();
  }
  print_analysis_header();

  // Slot 10 takes the sum of centres 1 to 9. ClassTotals refers to the program's own arrays, so
  // this must run before the rows are printed: print_class_row turns the sales in those arrays
  // into net values one slot at a time.
  for (const ClassTotals& t : {food_totals(), beverage_totals()}) {
    t.concepts[10] = t.units[10] = 0;
    t.sales[10] = t.cost[10] = 0;
    for (size_t k = 1; k <= 9; ++k) {
      t.concepts[10] += t.concepts[k];
      t.units[10] += t.units[k];
      t.sales[10] += t.sales[k];
      t.cost[10] += t.cost[k];
    }
  }
  for (int k = 1; k <= 10; ++k) {
    // A centre where neither class sold anything takes no line at all, not even the blank one
    // between centres.
    const bool any = food_concepts[size_t(k)] != 0 || beverage_concepts[size_t(k)] != 0;
    print_class_row(k, true);
    print_class_row(k, false);
    if (!any) continue;
    p.end_line();
    frame_.line_counter += 1;
  }
  print_analysis_summary();
}

void SalesReport::print_analysis_header() {
  plat::Printer& p = rt.printer;
  common::PageHeaderLayout layout = header_layout("ANALISIS DE LA VENTA", 12);
  layout.rule_back_to_normal = false;
  frame_.print_header_start(layout);
  print_at(p, 54, "VENTAS DEL DIA " + report_day + "-" + report_month_name + "-" + report_year);
  p.print(common::printcode::kEmphasised);
  p.print(" ");
  p.end_line();
  static constexpr int kColumns[] = {3, 8, 4, 5, 12, 12, 10, 7, 7};
  p.print(reports::box_top(kColumns));
  p.end_line();
  // The literal is split after the rule character because the C of the next word is a hex digit
  // and would be read as part of the escape. The heading's cells must keep the widths in kColumns.
  p.print(
      "\xB3"
      "CDC\xB3 A y B  \xB3"
      "CONC\xB3 UNID\xB3    VENTA   \xB3    COSTO   \xB3 UTILIDAD \xB3 VENTA%\xB3 COSTO%\xB3");
  p.end_line();
  p.print(reports::box_bottom(kColumns));
  p.print(common::printcode::kNormal);
  p.print(" ");
  p.end_line();
  p.end_line();
}

// Prints one class in one centre, or the class total for k = 10, and leaves its sales net of IVA
// in the arrays, where print_analysis_summary reads them. Called twice for one slot, it would take
// the IVA off twice.
void SalesReport::print_class_row(int k, bool food_row) {
  const ClassTotals t = food_row ? food_totals() : beverage_totals();
  const auto i = size_t(k);
  if (t.concepts[i] == 0) return;
  // With an IVA of 10%, sales of 110 become 110 / 1.1 = 100.
  t.sales[i] = t.sales[i] / (plu_iva_pct / 100 + 1);
  const SaleFigures f = sale_figures(t.sales[i], t.cost[i]);

  plat::Printer& p = rt.printer;
  p.print(k == 10 ? "TOT" : plat::format_using(" ##", {double(k)}));
  print_at(p, 5, food_row ? "ALIMENTOS" : "BEBIDAS");
  // The total row shows distinct concepts: one sold in three centres adds 3 to t.concepts[10] but
  // only 1 to the class's concept count.
  if (k == 10)
    print_at(p, 14, plat::format_using("#####", {double(food_row ? food_concept_count : beverage_concept_count)}));
  else
    print_at(p, 15, plat::format_using("####", {double(t.concepts[i])}));
  print_row_figures(p, t.units[i], t.sales[i], t.cost[i], f);
  p.end_line();
  frame_.line_counter += 1;
}

void SalesReport::print_analysis_summary() {
  plat::Printer& p = rt.printer;
  const double d = plu_iva_pct / 100 + 1;
  auto line = [&] {
    p.end_line();
    frame_.line_counter += 1;
  };

  // Both totals are already net, because the rows for k = 10 were printed first.
  // total_sales_value, gathered with the IVA included, is replaced by this net figure.
  const double net_total = food_sales[10] + beverage_sales[10];
  total_sales_value = net_total;
  const SaleFigures net = sale_figures(net_total, total_cost_value);
  p.print(common::printcode::kEmphasised);
  print_at(p, 5, "TOTAL AyB");
  print_at(p, 14, plat::format_using("#####", {double(concepts_counted)}));
  print_row_figures(p, total_units, net_total, total_cost_value, net);
  p.print(common::printcode::kNormal);
  line();

  line();
  print_at(p, 5, "VENTAS NETAS");
  print_at(p, 25, plat::format_using(kAmount, {net_total}));
  line();
  const double tax = plu_iva_pct / 100 * net_total;
  print_at(p, 5, "IVA");
  // One character narrower than kAmount and one column further right, so the decimals line up with
  // the amounts above and below.
  print_at(p, 26, plat::format_using("#,###,###.##", {tax}));
  line();
  const double total = net_total + tax;
  print_at(p, 5, "TOTAL");
  print_at(p, 25, plat::format_using(kAmount, {total}));
  line();

  // Net sales of 100 with 10% IVA make a total of 110, and 110 / 1.1 is 100 again.
  const double global = total / d;
  line();
  const SaleFigures g = sale_figures(global, total_cost_value);
  p.print(common::printcode::kEmphasised);
  // At the head of the line, right behind the code: placed at column 1 it would end the line
  // that the code has already begun.
  p.print("TOTAL GLOBAL");
  print_at(p, 14, plat::format_using("#####", {double(concepts_counted)}));
  print_row_figures(p, total_units, net_total == 0 ? 0 : global, total_cost_value, g);
  p.print(common::printcode::kNormal);
  line();

  line();
  print_at(p, 5, "NOTA:");
  print_at(p, 11, "Verifique diariamente su inventario !!!.");
  line();
  print_at(p, 11, "El ingreso est\xa0 considerado a precio de venta !!!.");
  line();
}

}  // namespace vtacdc
