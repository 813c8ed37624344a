// The consumption listing that the quantification and the consumption report both print: per
// used ingredient of the ingredient file, the current consumption of the nine warehouses from
// the consumption file (at the ingredient's record number), in analysis units or converted to
// purchase units and optionally rounded up to whole units, with group titles, a subtotal per
// ingredient type, the number of ingredients printed and the cost of sale.
//
// The program runs the record loop: it reads ingredient record r into the file's buffer, does
// its own per-record work (progress, pause key), then
//   if (listing.begin_record(r)) listing.print_line(r);
// and after the loop listing.print_totals(). Its page header, called by the print frame, takes
// the type title of the record in the buffer (type_title_of_record).
#pragma once
#include <array>
#include <functional>
#include <string>

#include "common/context.hpp"
#include "common/print_frame.hpp"

namespace quantify {

class ConsumptionListing {
 public:
  static constexpr int kWarehouses = 9;
  using Values = std::array<double, kWarehouses>;

  struct Settings {
    bool purchase_units = false;
    // Every converted value with a fractional part up to the next whole unit, and the cost of
    // sale at the purchase cost of those quantities.
    bool round_up = false;
    // The consumption of an ingredient whose converted values all round to nothing still counts
    // in the cost of sale, so that the cost is the same whatever the unit shown. Without it only
    // the printed lines count.
    bool cost_without_line = false;
    // The rounding of a warehouse value as read and after its conversion.
    std::function<double(double)> round_value;
    // The 13-character title of an ingredient type, by the first character of its code.
    std::function<std::string(char)> type_title;
    // What follows " En " on every type subtotal.
    std::string subtotal_unit;
    // Reads record r of a file (a program that counts its reads gives its own).
    std::function<void(int file, double r)> get;
  };
  // What a program adds at each printed piece (the quantification's export rows). Each is
  // called after the piece was printed, with the listing's counts as they stand then.
  struct Hooks {
    std::function<void(const std::string& code, const std::string& description)> line;
    std::function<void(bool last)> subtotal;
    std::function<void()> totals;
  };

  ConsumptionListing(common::Context& cx, common::PrintFrame& frame) : cx_(cx), frame_(frame) {}
  // A copy's `values` would still refer to the original's.
  ConsumptionListing(const ConsumptionListing&) = delete;
  ConsumptionListing& operator=(const ConsumptionListing&) = delete;

  // A new listing: every count afresh, the page frame started.
  void start(Settings settings, Hooks hooks = {});
  // The ingredient record r as read into the buffer: false for an empty slot or a slot past
  // the end of the file; otherwise its costs, unit and factor are taken, and a new type closes
  // the last one with its subtotal.
  bool begin_record(double r);
  // The group title or the ingredient line of the record taken by begin_record.
  void print_line(double r);
  // Consumption record r: the nine values rounded; false when none is to be shown.
  bool read_values(double r);
  // The conversion to the unit shown (and the rounding up); the two totals.
  void convert_values();
  // The last subtotal, the global lines and the page fill, after the last record (or a cancel).
  void print_totals();

  // The title of the type of the ingredient in the buffer.
  std::string type_title_of_record() const;
  // The page header of both consumption reports, for the frame: the frame's first lines with
  // the title "CONSUMOS POR ALMACEN", the date of the day (two-digit year) and the company, the
  // report's own line at `report_column`, then the type title of the ingredient in the buffer
  // and the table's head.
  void print_page_header(const common::PageHeaderLayout& day_and_company, int report_column,
                         const std::string& report_line);

  // --- state of the listing ---
  std::string current_type = "0", current_group = "00";
  std::string type_title;
  std::string pending_group_title;
  bool title_pending = false;
  bool lines_printed = false;
  double type_line_count = 0, ingredient_line_count = 0;
  double cost_of_sale = 0;
  // The ingredient being printed: its nine values as read, then as shown.
  Values warehouse_values{};
  double analysis_total = 0, shown_total = 0;
  double analysis_cost = 0, purchase_unit_cost = 0, factor = 1;
  // The unit shown and its cost: the analysis unit at analysis_cost, or the purchase unit at
  // purchase_unit_cost. No column prints the cost; the cost of sale takes the cost of the
  // quantities it adds up.
  double shown_unit_cost = 0;
  std::string shown_unit;

 private:
  void print_type_subtotal(bool last);

  common::Context& cx_;
  common::PrintFrame& frame_;
  Settings settings_;
  Hooks hooks_;
  double ingredient_records_ = 0;
};

// An amount rounded to ten-thousandths (hundredths) by the common rounding, as a plain value.
double ten_thousandths(common::Context& cx, double x);
double hundredths(common::Context& cx, double x);

}  // namespace quantify
