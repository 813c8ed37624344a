// CUAINS, the quantification: the captured sales of every concept and centre are exploded
// through the recipes into the consumption of ingredients per warehouse (the sales of centre k
// become the consumption of warehouse k), then the consumption report is printed and the CSV
// export completed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"
#include "common/print_frame.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "plat/runtime.hpp"
#include "quantify/shared/consumption_listing.hpp"
#include "quantify/shared/recipe_walk.hpp"

namespace cuains {

// Record reads and writes of a run (the data files, the consumption file and the sales file).
struct IoCounts {
  long long reads = 0;
  long long writes = 0;
};

struct RunOptions {
  // The explosion reads every catalogue record it needs and writes the consumption record at
  // every addition, as the recipe walk meets them. Otherwise each catalogue record is read
  // once, a concept's recipe is walked once for all its centres, and each consumption record
  // touched is written once at the end of the explosion; the files, the report and the export
  // come out byte for byte the same.
  bool record_at_a_time = false;
  // When given, the run's record reads and writes are added here.
  IoCounts* counts = nullptr;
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
  // A consumption record as read, with the additions made to its bytes as they would be
  // written.
  struct CachedConsumption {
    int slot = 0;
    std::array<uint8_t, common::LciRecord::kLength> bytes{};
  };
  void add_cached_consumption(int slot, int warehouse, double x);
  void add_to_current(common::LciRecord& r, int warehouse, double x) const;
  void add_to_month(common::LciRecord& r, int warehouse, double x) const;
  void write_cached_consumption();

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

  // The consumption records touched, kept in the run without record_at_a_time.
  std::vector<Contribution> contributions_;
  std::vector<int32_t> consumption_index_;
  std::vector<CachedConsumption> consumption_;

  // Report state (the page state is the frame's, the listing's own is the listing's).
  common::PrintFrame frame_;
  quantify::ConsumptionListing listing_{*this, frame_};
  std::string unit_name_;
};

}  // namespace cuains
