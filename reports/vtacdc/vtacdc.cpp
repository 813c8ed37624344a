// VTACDC: program start, the report loop over the concepts of the range, the printed line, the
// accumulation per centre and class, the footer and the page fill.
#include "reports/vtacdc/vtacdc.hpp"

#include <algorithm>
#include <cmath>

#include "common/centre_files.hpp"
#include "common/dates.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"
#include "reports/shared/box_rule.hpp"
#include "reports/vtacdc/costing.hpp"

namespace vtacdc {

using common::fileno::kCentreSales;
using common::fileno::kConcepts;
using common::print_at;
using common::print_tab;

namespace {

constexpr int kGroupTitleCol = 9;
// Centre k stands at 48 + 7 × (k - 1), so centre 9 starts at 104 and its seven characters end just
// before the units at 111. The eight of the units lead to 119, and the percentages follow in steps
// of seven. These columns belong to the box drawn by print_sales_page_header; move them together.
constexpr int kCodeCol = 2, kPluCol = 10, kDescriptionCol = 16, kFirstCentreCol = 48, kCentreStep = 7,
              kUnitsCol = 111, kCostPctCol = 119, kIdealPctCol = 126, kMarkCol = 133, kMoreLinesCol = 12;
constexpr int kFooterFirstCentreCol = 47, kFooterUnitsCol = 110;
// The picture's largest value: a cost percentage beyond it is kept at this.
constexpr double kCostPctCap = 9999.99;

double r4(double x) { return common::to_ten_thousandths(x); }

// Moves to the column, or, on a line already past it (a percentage printed in its overflow
// form), goes on right behind what stands there: the line is never broken in two.
void print_beside(plat::Printer& p, int column, std::string_view text) {
  if (p.column() + 1 <= column) print_tab(p, column);
  p.print(text);
}

}  // namespace

// A cost of 3 at a price of 10 gives 30%, marked when the ideal is 25 but not when it is exactly
// 30. With a price of 0 there are no percentages and no mark. Anything above 9999 becomes the cap,
// which is also the value compared with the ideal.
Percentages concept_percentages(double cost, double price, double ideal_cost_pct) {
  Percentages p;
  if (price == 0) return p;
  double pct = cost * 100 / price;
  if (pct > 9999) pct = kCostPctCap;
  p.cost_pct = pct;
  p.ideal_pct = ideal_cost_pct;
  p.marked = pct > ideal_cost_pct;
  return p;
}

std::string percent_text(double pct) { return plat::format_using("###.##%", {pct}); }

void run(plat::Runtime& rt) { run(rt, RunOptions{}); }

void run(plat::Runtime& rt, const RunOptions& options) {
  SalesReport program(rt, options);
  program.run_sales_report();
}

// The frame gets the listing's page header as a callback that captures this object, so the report
// must stay where it was built for as long as the frame can call it.
SalesReport::SalesReport(plat::Runtime& runtime, const RunOptions& options)
    : reports::ReportDialog(runtime, "Ventas por CDC"),
      options_(options),
      frame_(*this, [this] { print_sales_page_header(); }) {}

// Reads go through here so that they can be counted when the caller passed counters; without them
// counts is null. The recipe source adds its own reads to the same counter.
void SalesReport::get(int file, double recno) {
  rt.files.get(file, uint32_t(recno));
  if (options_.counts) ++options_.counts->reads;
}

void SalesReport::put(int file, double recno) {
  rt.files.put(file, uint32_t(recno));
  if (options_.counts) ++options_.counts->writes;
}

// The dialog and its reports all run inside set_up_report_screen, which comes back when the dialog
// ends. Only then is the printer flushed and are the files closed, so print_report can rely on
// open files.
void SalesReport::run_sales_report() {
  common::install_trap_error(*this);
  common::load_hand_off_and_open_files(*this);
  access_password_record = common::pswrec::kVtacdc;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);
  common::open_lcc_file(*this);
  set_up_report_screen();
  rt.printer.flush();
  rt.files.close_all();
}

void SalesReport::print_report() { print_sales_by_centre(); }

// One program object prints report after report, so whatever a run gathers must be emptied here,
// or the totals and a title left waiting would carry over into the next one.
void SalesReport::start_run() {
  frame_.start();
  concepts_counted = food_concept_count = beverage_concept_count = total_units = 0;
  total_sales_value = total_cost_value = 0;
  centre_concept_count.fill(0);
  for (const ClassTotals& t : {food_totals(), beverage_totals()}) {
    t.concepts.fill(0);
    t.units.fill(0);
    t.sales.fill(0);
    t.cost.fill(0);
  }
  refused_lines = 0;
  title_pending_ = false;
  pending_title_.clear();
  line_counted_ = false;
  concept_records_ = rt.files.record_count(kConcepts);
  shape_ = quantify::catalogue_shape(*this);
  // Each report reads the catalogue afresh: what another station changed since the last one
  // counts. Within a report every ingredient and sub-recipe is read once.
  long long* reads = options_.counts ? &options_.counts->reads : nullptr;
  source_ = std::make_unique<quantify::CachedSource>(*this, shape_, reads);
}

void SalesReport::print_sales_by_centre() {
  start_run();
  common::place_progress_percent(*this);
  // Both ends of the range are included, and an end before the start reads nothing. A stop by the
  // pause key only leaves the loop: end_report still closes the report with what was gathered so
  // far.
  for (double r = range_start_record; r <= range_end_record; ++r)
    if (!report_concept(r)) break;
  source_.reset();
  end_report();
}

// Handles one record: cost it, store the cost, then count and print it if it was sold. False means
// that the user stopped the report; a record that is passed over returns true so that the loop
// goes on.
bool SalesReport::report_concept(double r) {
  get(kConcepts, r);
  common::poll_pause_key(*this);
  if (pause_result == 1) return false;
  // The percentage is the record's place up to the end of the range, not within it: a range from
  // 301 to 400 starts at 75.25%. The 1 avoids a division by 0.
  const double last = range_end_record == 0 ? 1 : range_end_record;
  rt.screen.print_at(19, 70, plat::format_using("###.##%", {r * 100 / last}), 15, 7);

  double price = 0, cost = 0;
  {
    const common::ConceptRecord c(rt.files.buffer(kConcepts));
    // A record past the end of the concept file reads as zeros: no concept, and writing its cost
    // would lengthen the file with records of nothing.
    if (c.empty_slot() || r > concept_records_) return true;
    // A title only waits here until print_concept_line has a sold concept to print under it. A
    // title with none is replaced by the next one and never printed.
    if (common::is_group_title(c.key_code())) {
      pending_title_ = c.description().substr(0, 64);
      title_pending_ = true;
      return true;
    }
    // The filter is compared by its character code, so "3" matches a print group of 51. Concepts
    // left out here do not get a new cost either.
    if (group_filter != " " && uint8_t(group_filter[0]) != c.print_group()) return true;
    cost = r4(concept_cost(c));
    price = r4(c.sale_price());
  }
  {
    common::ConceptRecord c(rt.files.buffer(kConcepts));
    c.set_unit_cost(cost);
  }
  // Stored before the sales are looked at, so a concept that sold nothing also has its cost
  // renewed.
  put(kConcepts, r);

  get(kCentreSales, r);
  if (!read_centre_quantities()) return true;
  const common::ConceptRecord c(rt.files.buffer(kConcepts));
  const std::string plu = common::LccRecord(rt.files.buffer(kCentreSales)).plu();
  const char concept_class = c.concept_class().empty() ? ' ' : c.concept_class()[0];
  float units = 0;
  // Without the listing the quantities are accumulated here; with it print_concept_line does so
  // while printing and hands back the units. Exactly one of the two may run, or the sales would
  // count twice.
  if (sales_report_chosen != "1") {
    for (int k = 1; k <= 9; ++k) {
      if (q_[size_t(k)] == 0) continue;
      units += q_[size_t(k)];
      accumulate_centre_sales(k, q_[size_t(k)], concept_class, price, cost);
    }
  } else {
    print_concept_line(c, plu, price, cost, units);
  }
  concepts_counted += 1;
  if (concept_class == 'A') food_concept_count += 1;
  if (concept_class == 'B') beverage_concept_count += 1;
  total_cost_value += double(units) * cost;
  total_sales_value += double(units) * price;
  total_units += units;
  // Set with or without the listing: it tells end_report that there is something to close.
  line_counted_ = true;
  return true;
}

// The cost the report uses: the stored one when the parameters turn the costing off, or when
// the recipe yields no costed line (so that a cost entered by hand is never replaced by 0).
double SalesReport::concept_cost(const common::ConceptRecord& c) {
  if (recipe_costing_switch == "NO") return c.unit_cost();
  const float mando = c.mando_pct();
  // Three plain doubles in the order IVA, UH, IND; swapped, they would compile and give another
  // cost.
  const Surcharges s{iva_pct, uh_pct, ind_pct};
  const std::optional<double> computed = cost_concept_from_recipe(c, mando, s, *source_, shape_, refused_lines);
  return computed ? *computed : c.unit_cost();
}

// All nine quantities are copied even after one is found, so that q_ keeps nothing of the concept
// before. False when every one is 0.
bool SalesReport::read_centre_quantities() {
  const common::LccRecord lcc(rt.files.buffer(kCentreSales));
  bool any = false;
  for (int k = 1; k <= 9; ++k) {
    q_[size_t(k)] = float(lcc.centre_quantities(k));
    any = any || q_[size_t(k)] != 0;
  }
  return any;
}

// Adds one centre's sale to its class; 3 units at a price of 11 and a cost of 4 add 33 and 12.
// Sales stay with the IVA included until print_class_row takes it off. Callers leave out a
// quantity of 0, which would still count as a concept.
void SalesReport::accumulate_centre_sales(int k, float q, char concept_class, double price, double cost) {
  if (concept_class != 'A' && concept_class != 'B') return;
  const ClassTotals t = concept_class == 'A' ? food_totals() : beverage_totals();
  const auto i = size_t(k);
  t.concepts[i] += 1;
  t.units[i] += q;
  t.sales[i] += double(q) * price;
  t.cost[i] += double(q) * cost;
}

void SalesReport::print_concept_line(const common::ConceptRecord& c, const std::string& plu, double price,
                                     double cost, float& units) {
  plat::Printer& p = rt.printer;
  if (title_pending_) {
    frame_.print_group_title(pending_title_, kGroupTitleCol);
    title_pending_ = false;
  }
  // Checked once per concept and not between its description lines, so these stay on the page of
  // the concept.
  frame_.check_page_break();
  p.print(common::printcode::kCondensed);
  print_at(p, kCodeCol, c.key_code());
  print_at(p, kPluCol, plu);
  const std::string description = c.description();
  print_at(p, kDescriptionCol, description.substr(0, 32));
  const char concept_class = c.concept_class().empty() ? ' ' : c.concept_class()[0];
  for (int k = 1; k <= 9; ++k) {
    const float q = q_[size_t(k)];
    if (q == 0) continue;
    units += q;
    centre_concept_count[size_t(k)] += 1;
    accumulate_centre_sales(k, q, concept_class, price, cost);
    print_at(p, kFirstCentreCol + kCentreStep * (k - 1), plat::format_using("#######", {double(q)}));
  }
  print_at(p, kUnitsCol, plat::format_using("########", {double(units)}));
  const Percentages pct = concept_percentages(cost, price, c.ideal_cost_pct());
  // This asks whether there is a percentage, not whether it differs from 0: a cost of 0 with a
  // price is printed, and only a price of 0 leaves the columns empty.
  if (pct.cost_pct) print_beside(p, kCostPctCol, percent_text(*pct.cost_pct));
  if (pct.ideal_pct) print_beside(p, kIdealPctCol, percent_text(*pct.ideal_pct));
  if (pct.marked) print_beside(p, kMarkCol, "*");
  p.end_line();

  // The description is taken in parts starting at 0, 64 and 128, and a blank at the head of a part
  // ends it. This needs the text padded to its full width, since the offsets are used without a
  // length check.
  if (short_description_switch == "SI" || description[64] == ' ') return;
  frame_.line_counter += 1;
  print_at(p, kMoreLinesCol, description.substr(64, 46));
  p.end_line();
  if (description[128] == ' ') return;
  frame_.line_counter += 1;
  print_at(p, kMoreLinesCol, description.substr(128, 46));
  p.end_line();
}

// Each path calls finish_report exactly once, directly or through print_analysis_or_finish. A run
// that counted nothing gets neither footer nor analysis.
void SalesReport::end_report() {
  if (!line_counted_) {
    finish_report();
  } else if (sales_report_chosen != "1") {
    print_analysis_or_finish();
  } else {
    print_sales_footer();
    // The four line ends of print_sales_footer, which does not count them itself; change both
    // together.
    frame_.line_counter += 4;
    fill_sales_page();
    print_analysis_or_finish();
  }
  if (refused_lines != 0) {
    // Said after the end of the report, before the dialog asks again, with a key to read it.
    status_message = "L\xA1neas de receta omitidas: " + plat::number_text(double(refused_lines), false);
    status_message.resize(std::max<size_t>(status_message.size(), 30), ' ');
    common::show_warning(*this);
  }
}

void SalesReport::print_sales_footer() {
  plat::Printer& p = rt.printer;
  p.end_line();
  p.print(plat::format_using("TOTAL: #### CONCEPTOS ", {double(concepts_counted)}));
  for (int k = 1; k <= 9; ++k) {
    // The number of concepts sold in the centre, not its units.
    const float n = centre_concept_count[size_t(k)];
    if (n == 0) continue;
    print_at(p, kFooterFirstCentreCol + kCentreStep * (k - 1), plat::format_using("#######", {double(n)}));
  }
  print_at(p, kFooterUnitsCol, plat::format_using("########", {double(total_units)}));
  p.end_line();
  p.end_line();
  print_at(p, 2, plat::format_using("UH:###.##%   IND:###.##%   SEL: ", {uh_pct, ind_pct}) + group_filter);
  print_at(p, 38, plat::format_using("MU:###%   IVA:###.##", {0.0, iva_pct}));
  p.end_line();
}

// Feeds blank lines to the end of the page. On page 1 with 40 lines counted and both reports
// chosen, that is 58 - 40 - 1 = 17. A page already past its length gives a negative number and no
// lines.
void SalesReport::fill_sales_page() {
  double n = (frame_.pages_printed == 1 ? 58 : 57) - frame_.line_counter;
  if (sales_report_chosen == "1" && analysis_chosen == "1") n -= 1;
  for (int i = 0; i < int(n); ++i) rt.printer.end_line();
}

void SalesReport::print_analysis_or_finish() {
  if (analysis_chosen == "1") {
    frame_.page_number = 1;
    print_sales_analysis();
    fill_sales_page();
  }
  // Last, because it clears the dialog's fields, and the choices above are read from them.
  finish_report();
}

common::PageHeaderLayout SalesReport::header_layout(std::string_view title, int title_column) const {
  return hand_off_page_header(title, title_column);
}

void SalesReport::print_sales_page_header() {
  plat::Printer& p = rt.printer;
  frame_.print_header_start(header_layout("VENTAS POR CDC", 15));
  print_at(p, 50, "VENTAS POR CDC DEL " + report_day + "-" + report_month_name + "-" + report_year);
  p.print(common::printcode::kCondensed);
  p.print(" ");
  p.end_line();
  // The widths between the rules, which the heading text below must match cell by cell. A centre's
  // 6 and its rule make the 7 of kCentreStep.
  static constexpr int kColumns[] = {6, 5, 32, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 6, 6};
  p.print(reports::box_top(kColumns));
  p.end_line();
  p.print(
      "\xB3" "CONCEP\xB3 PLU \xB3     D E S C R I P C I O N      \xB3 CDC 1\xB3 CDC 2\xB3 CDC 3\xB3 CDC 4\xB3 CDC 5\xB3"
      " CDC 6\xB3 CDC 7\xB3 CDC 8\xB3 CDC 9\xB3 TOTAL \xB3%COSTO\xB3%IDEAL\xB3");
  p.end_line();
  p.print(reports::box_bottom(kColumns));
  p.end_line();
}

}  // namespace vtacdc
