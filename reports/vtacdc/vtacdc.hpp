// Program VTACDC, the sales report: for a range of concepts, the quantities sold in each of the
// nine consumption centres with each concept's cost and ideal-cost percentages, and the
// analysis of the sale by centre and by class (food "A", beverage "B"). On its way through the
// range it stores in every concept the unit cost it used, computed from the recipe unless the
// parameters say otherwise.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "common/print_frame.hpp"
#include "plat/runtime.hpp"
#include "quantify/shared/recipe_walk.hpp"
#include "reports/shared/report_dialog.hpp"

namespace vtacdc {

// Record reads and writes of a run (the data files and the centre sales file).
struct IoCounts {
  long long reads = 0;
  long long writes = 0;
};

struct RunOptions {
  // When given, the run's record reads and writes are added here.
  IoCounts* counts = nullptr;
};

// The program's entry.
void run(plat::Runtime& rt);
void run(plat::Runtime& rt, const RunOptions& options);

// The concept's two percentages as the report line prints them, with the mark: the cost over
// the price (capped at 9999.99) and the stored ideal one, "*" when the cost's is above the
// ideal's. With a price of 0 nothing is computed and all three are blank.
struct Percentages {
  std::optional<double> cost_pct, ideal_pct;
  bool marked = false;
};
Percentages concept_percentages(double cost, double price, double ideal_cost_pct);

// The text of a percentage under "###.##%": a value too wide for the picture in its overflow
// form ("%1200.00%"), so that it never looks like a small one.
std::string percent_text(double pct);

// The analysis row of one class: net sales (the gross sales over 1 + IVA / 100), profit and the
// two percentages (0 when the net sales are 0).
struct SaleFigures {
  double net_sales = 0, profit = 0, sale_pct = 0, cost_pct = 0;
};
SaleFigures sale_figures(double net_sales, double cost);

// One class's four accumulators, for the code that treats food and beverage alike.
struct ClassTotals {
  std::array<float, 11>& concepts;
  std::array<float, 11>& units;
  std::array<double, 11>& sales;
  std::array<double, 11>& cost;
};

class SalesReport : public reports::ReportDialog {
 public:
  SalesReport(plat::Runtime& runtime, const RunOptions& options);

  void run_sales_report();

  // --- run state (all reset when a report starts) ---
  float concepts_counted = 0, food_concept_count = 0, beverage_concept_count = 0, total_units = 0;
  double total_sales_value = 0, total_cost_value = 0;
  std::array<float, 10> centre_concept_count{};  // index 1..9
  // Per centre k = 1..9 and the total (index 10): class "A" (food) and class "B" (beverage).
  std::array<float, 11> food_concepts{}, food_units{}, beverage_concepts{}, beverage_units{};
  std::array<double, 11> food_sales{}, food_cost{}, beverage_sales{}, beverage_cost{};
  // Recipe lines whose code failed the check for its type, skipped by the costing this run.
  long long refused_lines = 0;

 protected:
  void print_report() override;

 private:
  // --- the sales by centre ---
  void print_sales_by_centre();
  void start_run();
  // One concept record of the range (in the buffer of file 4); false ends the loop (a cancel).
  bool report_concept(double r);
  double concept_cost(const common::ConceptRecord& c);
  bool read_centre_quantities();
  void accumulate_centre_sales(int k, float q, char concept_class, double price, double cost);
  void print_concept_line(const common::ConceptRecord& c, const std::string& plu, double price, double cost,
                          float& units);
  void print_sales_footer();
  void print_sales_page_header();
  void fill_sales_page();
  void print_analysis_or_finish();
  void end_report();

  ClassTotals food_totals() { return {food_concepts, food_units, food_sales, food_cost}; }
  ClassTotals beverage_totals() { return {beverage_concepts, beverage_units, beverage_sales, beverage_cost}; }

  // --- the analysis of the sale ---
  void print_sales_analysis();
  void print_analysis_header();
  void print_class_row(int k, bool food_row);
  void print_analysis_summary();

  // Counted record access.
  // The header's date of the day: the start-up's screen header has made its year four digits.
  common::PageHeaderLayout header_layout(std::string_view title, int title_column) const;
  void get(int file, double recno);
  void put(int file, double recno);

  RunOptions options_;
  common::PrintFrame frame_;
  double concept_records_ = 0;
  quantify::CatalogueShape shape_{};
  std::unique_ptr<quantify::CatalogueSource> source_;
  std::array<float, 10> q_{};  // the concept's quantities, index 1..9
  std::string pending_title_;
  bool title_pending_ = false;
  bool line_counted_ = false;
};

}  // namespace vtacdc
