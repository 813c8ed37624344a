// The recipe-line steps shared by the quantification and the concept costing.
#include "quantify/shared/recipe_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/codes.hpp"

namespace quantify {

namespace {

// The record number as the lookups round it, when the file holds that record; else 0.
int slot_in_file(double slot, double file_records) {
  const double recno = std::nearbyint(slot);
  if (!(recno >= 1 && recno <= file_records)) return 0;
  return int(recno);
}

// Runs the walker over a copy of the sub-recipe, so that a walker which looks up further
// records of the same file cannot change the lines under its own feet.
double walk_copy(common::Context& cx, int file, double parent_quantity, const SubRecipeWalker& walker) {
  std::array<uint8_t, common::SubRecipeRecord::kLength> copy{};
  auto buf = cx.rt.files.buffer(file);
  std::copy_n(buf.begin(), copy.size(), copy.begin());
  const common::SubRecipeRecord r{plat::Bytes(copy)};
  const double total = walker(r, parent_quantity);
  cx.check_failed = 0;
  return total;
}

}  // namespace

int ingredient_line_slot(const common::CodeDimensions& d, std::string_view code, double file_records) {
  if (!common::code_within_dimensions(d, code, 1, 3)) return 0;
  return slot_in_file(common::ingredient_slot(d, code), file_records);
}

int subrecipe4_line_slot(const common::CodeDimensions& d, std::string_view code, double file_records) {
  if (!common::code_within_dimensions(d, code, 4, 4)) return 0;
  return slot_in_file(common::subrecipe4_slot(d, code), file_records);
}

int subrecipe5_line_slot(const common::CodeDimensions& d, std::string_view code, double file_records) {
  if (!common::code_within_dimensions(d, code, 5, 5)) return 0;
  return slot_in_file(common::subrecipe5_slot(d, code), file_records);
}

double expand_subrecipe4_line(common::Context& cx, double parent_quantity, const SubRecipeWalker& walker) {
  const double records = cx.rt.files.record_count(common::fileno::kType4);
  if (subrecipe4_line_slot(cx.dimensions, cx.code_to_find, records) == 0) {
    cx.check_failed = 1;
    return 0;
  }
  common::find_subrecipe4_record(cx);
  if (cx.check_failed == 1) return 0;
  return walk_copy(cx, common::fileno::kType4, parent_quantity, walker);
}

double expand_subrecipe5_line(common::Context& cx, double parent_quantity, const SubRecipeWalker& walker) {
  const double records = cx.rt.files.record_count(common::fileno::kType5);
  if (subrecipe5_line_slot(cx.dimensions, cx.code_to_find, records) == 0) {
    cx.check_failed = 1;
    return 0;
  }
  common::find_subrecipe5_record(cx);
  if (cx.check_failed == 1) return 0;
  return walk_copy(cx, common::fileno::kType5, parent_quantity, walker);
}

}  // namespace quantify
