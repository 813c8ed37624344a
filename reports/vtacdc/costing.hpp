// The unit cost of a concept from its recipe: its three sections (raw material with the
// waste of each line, labour, equipment), both kinds of sub-recipe, the IVA, MANDO, UH and IND
// surcharges, rounded to ten-thousandths at every step in a fixed order.
#pragma once
#include <optional>

#include "common/records.hpp"
#include "quantify/shared/recipe_walk.hpp"

namespace vtacdc {

// The surcharge percentages of the hand-off record.
struct Surcharges {
  double iva_pct = 0, uh_pct = 0, ind_pct = 0;
};

// One section's walk: the sum of its costed lines, and whether any line was costed (found in
// use and with a quantity other than 0).
struct SectionCost {
  double sum = 0;
  bool costed = false;
};

// The costing's work along the recipe walk: an ingredient is worth its analysis-unit cost, a
// sub-recipe the cost of one unit of it (the sum of its lines, whatever the quantity of the
// line that names it), a concept's line quantity × (100 + waste) × that value / 100.
class CostWork : public quantify::RecipeWork {
 public:
  double through(double parent, float line_quantity) override;
  double ingredient(const quantify::WalkLine& line, double analysis_unit_cost, double quantity) override;
  void add_subrecipe_line(double& total, float line_quantity, std::optional<double> value) override;
  void end_line(float quantity, float line_waste_pct, std::optional<double> value) override;

  // The costing's walkers: the cost of one unit of a type-4 sub-recipe (its ingredients) or of
  // a type-5 one (its ingredients and type-4 sub-recipes), whatever the parent quantity.
  double cost_subrecipe4_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent);
  double cost_subrecipe5_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent);
  double subrecipe4_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) override {
    return cost_subrecipe4_lines(walk, lines, parent);
  }
  double subrecipe5_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) override {
    return cost_subrecipe5_lines(walk, lines, parent);
  }

  SectionCost section;
};

// Walks the lines of one section of the concept and sums their costs.
SectionCost cost_recipe_section(quantify::RecipeWalk& walk, CostWork& work, const common::ConceptRecord& c,
                                int section);

// The unit cost of the concept (the report takes r4 of it once more), or none when no line of
// any section was costed. mando_pct: the working copy of the concept's MANDO percentage.
std::optional<double> cost_concept_from_recipe(const common::ConceptRecord& c, float mando_pct, const Surcharges& s,
                                               quantify::CatalogueSource& source,
                                               const quantify::CatalogueShape& shape, long long& refused_lines);

// The three section totals and the surcharges as the costing adds them up (pure arithmetic
// over the sections' sums): the unit cost, or none when no section was costed.
std::optional<double> unit_cost_of(const SectionCost& s1, const SectionCost& s2, const SectionCost& s3,
                                   bool starred_sale_unit, float mando_pct, const Surcharges& s);

}  // namespace vtacdc
