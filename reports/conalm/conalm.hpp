// CONALM, the consumption report: the consumption per ingredient and warehouse that the last
// quantification run left in the consumption file, over a range of ingredient codes, in
// analysis units or in purchase units (optionally rounded up to whole units), with the range
// dialog of the report programs adapted to ingredients.
#pragma once
#include <string>

#include "common/print_frame.hpp"
#include "plat/runtime.hpp"
#include "quantify/shared/consumption_listing.hpp"
#include "reports/shared/report_dialog.hpp"

namespace conalm {

// The program's entry.
void run(plat::Runtime& rt);

using common::fileno::kGroupNames;

class Conalm : public reports::ReportDialog {
 public:
  explicit Conalm(plat::Runtime& runtime);

  void run_consumption_report();

  // --- the dialog state beside the shared dialog's (texts blank-padded to their widths) ---
  double selection_group = 0;  // 0: all groups
  std::string selection_group_name;
  std::string group_typed;    // Grupo as typed
  double unit_option = 0;     // 1 analysis unit, 2 purchase unit
  std::string unit_option_text = std::string(25, ' ');
  std::string option_typed;   // Opción as typed
  std::string cost_adjustment = "  ";  // "SI" or "NO" once accepted
  std::string adjustment_typed;        // Ajuste as typed
  std::string adjustment_text = std::string(10, ' ');
  std::string adjustment_mark = std::string(13, ' ');
  // Whether the ingredient lookup's last index was built without a filter (for the run).
  double ingredient_index_built_unfiltered = 0;

  void show_consumption_labels() { show_dialog_labels(); }
  void start_consumption_dialog() { start_dialog(); }
  void clear_selection_group_field();
  void clear_adjustment_field();
  void clear_consumption_date_field() { clear_date_field(); }

  reports::Step ask_ingredient_range_start() { return ask_range_start(); }
  reports::Step ask_ingredient_range_end() { return ask_range_end(); }
  reports::Step ask_selection_group();
  reports::Step ask_unit_option();
  reports::Step ask_cost_adjustment();
  reports::Step ask_consumption_date() { return ask_report_date(); }

  void show_selection_group();
  void show_unit_option();
  void show_cost_adjustment();
  void show_consumption_date() { show_report_date(); }
  void show_group_list();

  void open_lci_file();
  void open_sub_file();

  // --- the report ---
  void start_consumption_report();
  // false when the user cancelled at the pause key.
  bool report_consumption_record(double r);
  void print_consumption_line(double r);
  bool read_consumption_values(double r) { return listing_.read_values(r); }
  void convert_consumption_values() { listing_.convert_values(); }
  void print_consumption_totals();
  void print_consumption_header();
  std::string get_type_title() const { return listing_.type_title_of_record(); }

  const quantify::ConsumptionListing& listing() const { return listing_; }

 protected:
  void print_report() override;

 private:
  reports::FieldPlace adjustment_place{15, 16, 2, 3, 20, 15};

  common::PrintFrame frame_;
  quantify::ConsumptionListing listing_{*this, frame_};
};

// The ingredient file as the range dialog's catalogue: codes of types 1 to 3, the ingredient
// lookup window, Enter at Hasta the last raw-material code over the whole ingredient file.
reports::RangeCatalogue ingredient_range(double& built_unfiltered);

}  // namespace conalm
