#include "reports/vtacdc/costing.hpp"

#include "common/dates.hpp"

namespace vtacdc {

namespace {

double r4(double x) { return common::to_ten_thousandths(x); }

}  // namespace

double CostWork::through(double, float line_quantity) { return line_quantity; }

double CostWork::ingredient(const quantify::WalkLine&, double analysis_unit_cost, double) {
  return r4(analysis_unit_cost);
}

// A line of a sub-recipe whose component is missing still takes the rounding step, with 0.
void CostWork::add_subrecipe_line(double& total, float line_quantity, std::optional<double> value) {
  total = r4(total) + r4(double(line_quantity) * value.value_or(0));
}

// Each line of the walk costs its quantity × the r4 cost of what it names (add_subrecipe_line);
// the sub-recipe's lines were told apart when they were read, so both walkers are the walk's
// one step with this work.
double CostWork::cost_subrecipe4_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) {
  return walk.subrecipe_lines(lines, parent);
}

double CostWork::cost_subrecipe5_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) {
  return walk.subrecipe_lines(lines, parent);
}

// The waste of a raw-material line applies to everything reached through it, sub-recipes too.
void CostWork::end_line(float quantity, float line_waste_pct, std::optional<double> value) {
  if (!value || quantity == 0) return;
  const double line_cost = double(quantity) * (100.0 + double(line_waste_pct)) * *value / 100.0;
  section.sum = r4(section.sum) + r4(line_cost);
  section.costed = true;
}

SectionCost cost_recipe_section(quantify::RecipeWalk& walk, CostWork& work, const common::ConceptRecord& c,
                                int section) {
  work.section = {};
  walk.walk_section(c, section);
  return work.section;
}

std::optional<double> unit_cost_of(const SectionCost& s1, const SectionCost& s2, const SectionCost& s3,
                                   bool starred_sale_unit, float mando_pct, const Surcharges& s) {
  const double mando = mando_pct;
  // Section 1: raw material with the IVA surcharge.
  double section1_cost = 0;
  if (s1.costed) {
    const double a = s.iva_pct == 0 ? 0 : s.iva_pct / 100 * s1.sum;
    section1_cost = r4(s1.sum) + r4(a);
  }
  // Section 2: labour with the MANDO and UH surcharges; a sale unit beginning with "*" moves
  // MANDO onto the section-1 total, and then it applies even without labour lines.
  double section2_cost = 0;
  if (s2.costed || starred_sale_unit) {
    double m = 0, u = 0;
    if (s2.costed && !(mando == 0 && s.uh_pct == 0)) {
      if (!starred_sale_unit && mando != 0) m = mando / 100 * s2.sum;
      if (s.uh_pct != 0) u = s.uh_pct / 100 * s2.sum;
    }
    if (starred_sale_unit && mando != 0) {
      const double t = mando / 100 * section1_cost;
      section2_cost = r4(s2.sum) + r4(m) + r4(u) + r4(t);
    } else {
      section2_cost = r4(s2.sum) + r4(m) + r4(u);
    }
  }
  // Section 3: equipment, no surcharge.
  const double section3_cost = s3.costed ? s3.sum : 0;

  if (!s1.costed && !s2.costed && !s3.costed) return std::nullopt;
  const double total = r4(r4(section1_cost) + r4(section2_cost) + r4(section3_cost));
  if (s.ind_pct == 0) return total;
  return total + r4(s.ind_pct / 100 * total);
}

std::optional<double> cost_concept_from_recipe(const common::ConceptRecord& c, float mando_pct, const Surcharges& s,
                                               quantify::CatalogueSource& source,
                                               const quantify::CatalogueShape& shape, long long& refused_lines) {
  CostWork work;
  quantify::RecipeWalk walk(source, work, shape);
  const SectionCost s1 = cost_recipe_section(walk, work, c, 1);
  const SectionCost s2 = cost_recipe_section(walk, work, c, 2);
  const SectionCost s3 = cost_recipe_section(walk, work, c, 3);
  refused_lines += walk.refused_lines;
  const bool starred = !c.sale_unit().empty() && c.sale_unit()[0] == '*';
  return unit_cost_of(s1, s2, s3, starred, mando_pct, s);
}

}  // namespace vtacdc
