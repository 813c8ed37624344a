// The recipe-line steps that the quantification and the concept costing share: the check that a
// recipe line's code names a slot of its catalogue, the walk over a sub-recipe's component
// lines, and the two steps for a line that names a type-4 or a type-5 sub-recipe, each running
// the caller's own walker over the sub-recipe.
#pragma once
#include <functional>
#include <string_view>

#include "common/context.hpp"
#include "common/records.hpp"

namespace quantify {

// A recipe line's code was never checked when it was typed, so before it addresses a record it
// must name a slot of its catalogue: the type expected (1 to 3 for an ingredient, 4 or 5 for a
// sub-recipe), group and number within the type's dimensions, and a record that the file holds.
// A code that fails adds nothing: read as it stands it would address another catalogue's slot,
// or a record number the file does not have. Returns the record number, 0 for no slot.
int ingredient_line_slot(const common::CodeDimensions& d, std::string_view code, double file_records);
int subrecipe4_line_slot(const common::CodeDimensions& d, std::string_view code, double file_records);
int subrecipe5_line_slot(const common::CodeDimensions& d, std::string_view code, double file_records);

// Calls fn(component_code, component_quantity) for each line of a sub-recipe, from the first up
// to the first line whose first byte is a blank.
template <class Fn>
void walk_component_lines(const common::SubRecipeRecord& r, Fn&& fn) {
  for (int l = 1; l <= common::SubRecipeRecord::kLines; ++l) {
    const common::ComponentLine component_line = r.component_lines(l);
    if (component_line.ends_list()) return;
    fn(component_line.component_code(), component_line.component_quantity());
  }
}

// The calling program's walker over a sub-recipe's lines, with the parent quantity; it returns
// the value of the line (the costing's line cost; the quantification's walkers return 0).
using SubRecipeWalker = std::function<double(const common::SubRecipeRecord&, double parent_quantity)>;

// For a line whose code (cx.code_to_find) begins with "4" or "5": finds the sub-recipe (data
// file #3 or #7). A code that names no slot, or an empty slot: check_failed = 1 and 0 comes
// back, the caller treats the line as not found. Otherwise the walker runs over the sub-recipe's
// component lines with the parent quantity, check_failed = 0, and the walker's total comes back.
double expand_subrecipe4_line(common::Context& cx, double parent_quantity, const SubRecipeWalker& walker);
double expand_subrecipe5_line(common::Context& cx, double parent_quantity, const SubRecipeWalker& walker);

}  // namespace quantify
