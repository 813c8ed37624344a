// CUAINS, the quantification: the captured sales of every concept and centre are exploded
// through the recipes into the consumption of ingredients per warehouse (the sales of centre k
// become the consumption of warehouse k), then the consumption report is printed and the CSV
// export completed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"
#include "common/print_frame.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "common/status_line.hpp"
#include "plat/record_file.hpp"
#include "plat/runtime.hpp"
#include "quantify/shared/consumption_listing.hpp"
#include "quantify/shared/recipe_walk.hpp"

namespace cuains {

// Record reads and writes of a run (the data files, the consumption file and the sales file),
// and the file accesses that made them (a block of records read or written at once counts one).
struct IoCounts {
  long long reads = 0;
  long long writes = 0;
  long long accesses = 0;
};

struct RunOptions {
  // Every pass reads and writes one record at a time, and the explosion reads every catalogue
  // record it needs and writes the consumption record at every addition, as the recipe walk
  // meets them. Otherwise the passes in record order read and write blocks of records, each
  // catalogue record is read once, a concept's recipe is walked once for all its centres, and
  // each consumption record touched is written once at the end of the explosion; the files,
  // the report and the export come out byte for byte the same.
  bool record_at_a_time = false;
  // When given, the run's record reads and writes are added here.
  IoCounts* counts = nullptr;
};

// The consumption that the explosion builds in memory, in one flat array indexed by ingredient
// slot: the nine warehouses' current consumption, then their nine quantities of the sales
// month, each held as the slot's record will hold it. The current ones start at the zero the
// reset wrote; the month's are taken as the reset found them, so each addition is made on
// exactly the value that the record at a time would read back, in the same order.
class ConsumptionBeingBuilt {
 public:
  static constexpr int kPerSlot = 18;
  void start(double slots) {
    const size_t n = size_t(slots > 0 ? slots : 0) + 1;
    values_.assign(n * kPerSlot, 0.0);
    met_.assign(n, 0);
  }
  size_t slots() const { return met_.size(); }
  void set_month(int slot, int warehouse, double v) { values_[index(slot) + 9 + size_t(warehouse - 1)] = v; }
  void add(int slot, int warehouse, double x) {
    const size_t at = index(slot) + size_t(warehouse - 1);
    values_[at] += x;
    values_[at + 9] += x;
    met_[size_t(slot)] = 1;
  }
  // Whether the slot received an addition: only those records are written again.
  bool met(int slot) const { return met_[size_t(slot)] != 0; }
  double current(int slot, int warehouse) const { return values_[index(slot) + size_t(warehouse - 1)]; }
  double month(int slot, int warehouse) const { return values_[index(slot) + 9 + size_t(warehouse - 1)]; }
  void clear() {
    values_ = {};
    met_ = {};
  }

 private:
  static size_t index(int slot) { return size_t(slot) * kPerSlot; }
  std::vector<double> values_;
  std::vector<uint8_t> met_;
};

// The program's entry, and the same with the explosion's options.
void run(plat::Runtime& rt);
void run(plat::Runtime& rt, const RunOptions& options);


class Cuains : public common::Context {
 public:
  Cuains(plat::Runtime& runtime, const RunOptions& options);

  void quantify_ingredients();

 private:
  // --- start and run ---
  void take_date_of_the_day();
  void open_files();
  void read_parameters();
  void run_quantification();
  void draw_warning_box();
  void open_export();
  void reset_current_consumption();

  // --- explosion ---
  void quantify_sales();
  // The concept in the buffer of data file #4, its three sections, each ingredient reached
  // going to `add` with its record number and the factor of its path (waste included).
  void quantify_concept(quantify::CatalogueSource& source, const std::function<void(int slot, float factor)>& add);
  void quantify_recipe_section(quantify::RecipeWalk& walk, int section);
  // Record at a time: x = factor × quantity sold into warehouse k of the ingredient's record,
  // current consumption first, then the month's.
  void add_consumption(int slot, float factor, int warehouse, double quantity_sold);

  // One addition of a concept's walk: ingredient record and factor, applied to each centre.
  struct Contribution {
    int slot;
    float factor;
  };
  void add_to_current(common::LciRecord& r, int warehouse, double x) const;
  void add_to_month(common::LciRecord& r, int warehouse, double x) const;
  // The month's quantities of a record as the reset leaves it, where the built consumption
  // starts from.
  void keep_month_as_reset(int slot, const common::LciRecord& r);
  void write_built_consumption();

  // --- report and export ---
  void print_quantification_report();
  void start_quantification_report();
  bool begin_quantified_ingredient(long long i);
  void print_quantified_ingredient(long long i);
  bool read_quantified_consumption(long long i);
  void convert_quantified_units();
  void print_quantification_totals();
  void print_quantification_header();
  std::string get_quantified_type_title() const;
  double round4(double x);
  void write_export(const std::string& bytes);

  // Counted record access.
  void get(int file, long long recno);
  void put(int file, long long recno);
  // A record of a pass in record order: from the pass's blocks, or at a time without them.
  void get(std::optional<plat::BlockReader>& pass, int file, long long recno);
  void count_pass(const std::optional<plat::BlockReader>& pass);
  void count_pass(const plat::RewritePass& pass);
  // A record read by a routine of the common library.
  void count_read();

  RunOptions options_;

  // The date of the day of the run (day, month abbreviation, two-digit year).
  std::string run_day_, run_month_name_, run_year_;
  // Parameters as read at the program's start.
  uint8_t report_unit_ = '0';
  uint8_t include_waste_ = '0';
  // The last sales date as read after the confirmation.
  std::string last_sales_date_;
  std::string sales_day_, sales_month_name_, sales_year_;
  int sales_month_ = 0;
  bool run_stopped_ = false;
  std::string export_name_;
  double n_ing_ = 0, n_con_ = 0;

  // Catalogue sizes, for the check of recipe-line codes.
  double ingredient_records_ = 0;
  quantify::CatalogueShape shape_{};

  // Without record_at_a_time the consumption is built in memory (keeps_consumption_) and
  // written at the end of the explosion.
  bool keeps_consumption_ = false;
  std::vector<Contribution> contributions_;
  ConsumptionBeingBuilt built_;

  // The progress of the three passes, each in its own picture.
  common::ProgressText reset_progress_{"###.##%   "}, sales_progress_{"###.##%  "}, report_progress_{"###.#%"};

  // Report state (the page state is the frame's, the listing's own is the listing's).
  common::PrintFrame frame_;
  quantify::ConsumptionListing listing_{*this, frame_};
  std::string unit_name_;
  std::optional<plat::BlockReader> ingredient_pass_, consumption_pass_;
};

}  // namespace cuains
