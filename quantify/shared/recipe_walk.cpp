/*
 * Settles what each recipe line names and follows it down to its ingredients, passing values back
 * up. walk_section takes a concept's lines one by one to reach, which asks the catalogue source;
 * for a sub-recipe the source calls back with its lines, which go through the caller's RecipeWork
 * into subrecipe_lines and so into reach again. A line's slot is fixed when its WalkLine is made.
 * Walk and source must be given the same shape, since the cache tables are sized by it and indexed
 * by those slots.
 */
#include "quantify/shared/recipe_walk.hpp"

#include "common/codes.hpp"
#include "quantify/shared/recipe_steps.hpp"

namespace quantify {

using common::fileno::kIngredients;
using common::fileno::kType4;
using common::fileno::kType5;

CatalogueShape catalogue_shape(common::Context& cx) {
  CatalogueShape s;
  s.dims = cx.dimensions;
  s.ingredient_records = cx.rt.files.record_count(kIngredients);
  s.type4_records = cx.rt.files.record_count(kType4);
  s.type5_records = cx.rt.files.record_count(kType5);
  return s;
}

namespace {

// Copies the code, because the line may outlive the record buffer the text came from. A line that
// names nothing keeps slot 0, the same as a failed check, so names has to be looked at first.
WalkLine walk_line(const CatalogueShape& shape, Names names, std::string_view code, float quantity) {
  WalkLine l;
  l.code = std::string(code);
  l.names = names;
  l.quantity = quantity;
  switch (names) {
    case Names::ingredient:
      l.slot = ingredient_line_slot(shape.dims, code, shape.ingredient_records);
      break;
    case Names::subrecipe4:
      l.slot = subrecipe4_line_slot(shape.dims, code, shape.type4_records);
      break;
    case Names::subrecipe5:
      l.slot = subrecipe5_line_slot(shape.dims, code, shape.type5_records);
      break;
    case Names::nothing:
      break;
  }
  return l;
}

}  // namespace

WalkLine concept_walk_line(const CatalogueShape& shape, std::string_view code, float quantity) {
  // An empty code is read as a blank, which sorts below '4' and so goes to the ingredient check.
  // The cast keeps bytes from 0x80 up above '5', naming nothing; as negative chars they would pass
  // for ingredients.
  const auto first = static_cast<unsigned char>(code.empty() ? ' ' : code[0]);
  const Names names = first < '4'    ? Names::ingredient
                      : first == '4' ? Names::subrecipe4
                      : first == '5' ? Names::subrecipe5
                                     : Names::nothing;
  return walk_line(shape, names, code, quantity);
}

WalkLine subrecipe_walk_line(const CatalogueShape& shape, int type, std::string_view code, float quantity) {
  // This bounds the depth. A "4" line inside a type-4 sub-recipe, or a "5" line inside either
  // type, is treated as an ingredient, whose check takes only types 1 to 3, so it gets slot 0 and
  // goes no further.
  const bool nested = type == 5 && !code.empty() && code[0] == '4';
  return walk_line(shape, nested ? Names::subrecipe4 : Names::ingredient, code, quantity);
}

std::vector<WalkLine> subrecipe_walk_lines(const CatalogueShape& shape, int type, const common::SubRecipeRecord& r) {
  std::vector<WalkLine> lines;
  walk_component_lines(
      r, [&](const std::string& code, float q) { lines.push_back(subrecipe_walk_line(shape, type, code, q)); });
  return lines;
}

// ---------------------------------------------------------------------------------------------

bool RecordSource::ingredient(const WalkLine& line, double& analysis_unit_cost) {
  cx_.code_to_find = line.code;
  common::find_ingredient_record(cx_);
  count_read();
  if (cx_.check_failed != 0) return false;
  analysis_unit_cost = common::IngredientRecord(cx_.rt.files.buffer(kIngredients)).analysis_unit_cost();
  return true;
}

bool RecordSource::subrecipe(const WalkLine& line, double parent, const LinesWalker& walker, double& total) {
  const int type = line.names == Names::subrecipe4 ? 4 : 5;
  const SubRecipeWalker on_record = [&](const common::SubRecipeRecord& r, double p) {
    const std::vector<WalkLine> lines = subrecipe_walk_lines(shape_, type, r);
    return walker(lines, p);
  };
  cx_.code_to_find = line.code;
  count_read();
  const double t = type == 4 ? expand_subrecipe4_line(cx_, parent, on_record)
                             : expand_subrecipe5_line(cx_, parent, on_record);
  // Speaks for this sub-recipe alone: the expand step clears the flag once the walker has run, so
  // an ingredient not found inside does not make the whole sub-recipe fail.
  if (cx_.check_failed != 0) return false;
  total = t;
  return true;
}

// ---------------------------------------------------------------------------------------------

CachedSource::CachedSource(common::Context& cx, const CatalogueShape& shape, long long* reads)
    : cx_(cx), shape_(shape), reads_(reads) {
  // Slots count from 1, so each table has one entry more than its file has records: 200 records
  // give 201 entries, index 0 unused.
  auto size_of = [](double records) { return size_t(records > 0 ? records : 0) + 1; };
  ingredients_.assign(size_of(shape.ingredient_records), Ingredient{});
  subrecipe4_index_.assign(size_of(shape.type4_records), -1);
  subrecipe5_index_.assign(size_of(shape.type5_records), -1);
}

bool CachedSource::ingredient(const WalkLine& line, double& analysis_unit_cost) {
  Ingredient& i = ingredients_[size_t(line.slot)];
  if (i.state < 0) {
    cx_.rt.files.get(kIngredients, uint32_t(line.slot));
    if (reads_) ++*reads_;
    const common::IngredientRecord r(cx_.rt.files.buffer(kIngredients));
    i.state = r.empty_slot() ? 1 : 0;
    i.cost = r.analysis_unit_cost();
  }
  analysis_unit_cost = i.cost;
  return i.state == 0;
}

bool CachedSource::subrecipe(const WalkLine& line, double parent, const LinesWalker& walker, double& total) {
  const SubRecipe& s = cached_subrecipe(line.names == Names::subrecipe4 ? kType4 : kType5, line.slot);
  if (s.empty) return false;
  total = walker(s.lines, parent);
  return true;
}

// The index maps a slot to a position in subrecipes_: the first sub-recipe read, of either type,
// gets 0, the next 1. Its lines are built while the buffer still holds the record, and empty slots
// are remembered too.
const CachedSource::SubRecipe& CachedSource::cached_subrecipe(int file, int slot) {
  std::vector<int32_t>& index = file == kType4 ? subrecipe4_index_ : subrecipe5_index_;
  int32_t& at = index[size_t(slot)];
  if (at < 0) {
    cx_.rt.files.get(file, uint32_t(slot));
    if (reads_) ++*reads_;
    const common::SubRecipeRecord r(cx_.rt.files.buffer(file));
    SubRecipe s;
    s.empty = r.empty_slot();
    if (!s.empty) s.lines = subrecipe_walk_lines(shape_, file == kType4 ? 4 : 5, r);
    at = int32_t(subrecipes_.size());
    subrecipes_.push_back(std::move(s));
  }
  return subrecipes_[size_t(at)];
}

// ---------------------------------------------------------------------------------------------

double RecipeWork::subrecipe4_lines(RecipeWalk& walk, SubRecipeLines lines, double parent) {
  return walk.subrecipe_lines(lines, parent);
}

double RecipeWork::subrecipe5_lines(RecipeWalk& walk, SubRecipeLines lines, double parent) {
  return walk.subrecipe_lines(lines, parent);
}

void RecipeWalk::walk_section(const common::ConceptRecord& concept_record, int section) {
  for (int l = 1; l <= common::ConceptRecord::kLines; ++l) {
    const common::ComponentLine component_line = concept_record.recipe_line(section, l);
    if (component_line.ends_list()) return;
    const float q = component_line.component_quantity();
    const float line_waste_pct = section == 1 ? concept_record.waste_pcts(l) : 0.0f;
    work_.begin_line(q, line_waste_pct);
    const std::optional<double> value = concept_line(component_line.component_code(), q);
    work_.end_line(q, line_waste_pct, value);
  }
}

std::optional<double> RecipeWalk::concept_line(std::string_view code, float quantity) {
  return reach(concept_walk_line(shape_, code, quantity), quantity);
}

std::optional<double> RecipeWalk::reach(const WalkLine& line, double quantity) {
  if (line.names == Names::nothing) return std::nullopt;
  // Must come before the source is asked, because CachedSource uses the slot as an index. Only
  // failed codes are counted; a line naming nothing or an empty slot is not.
  if (line.slot == 0) {
    ++refused_lines;
    return std::nullopt;
  }
  if (line.names == Names::ingredient) {
    double cost = 0;
    if (!source_.ingredient(line, cost)) return std::nullopt;
    return work_.ingredient(line, cost, quantity);
  }
  double total = 0;
  // The caller's walker for the sub-recipe's type.
  const bool type4 = line.names == Names::subrecipe4;
  const LinesWalker walker = [this, type4](SubRecipeLines lines, double p) {
    return type4 ? work_.subrecipe4_lines(*this, lines, p) : work_.subrecipe5_lines(*this, lines, p);
  };
  if (!source_.subrecipe(line, quantity, walker, total)) return std::nullopt;
  return total;
}

// What each line names was settled when the sub-recipe's lines were read.
double RecipeWalk::subrecipe_lines(SubRecipeLines lines, double parent) {
  double total = 0;
  // The result of through is the parent one level down: in a type-5 sub-recipe reached with 2, a
  // type-4 line of 3 is reached with through(2, 3), which its own lines then take as parent. A
  // line without a value still goes to add_subrecipe_line, so the work decides what it counts for.
  for (const WalkLine& l : lines)
    work_.add_subrecipe_line(total, l.quantity, reach(l, work_.through(parent, l.quantity)));
  return total;
}

}  // namespace quantify
