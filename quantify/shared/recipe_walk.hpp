// The one walk through a concept's recipe: its three sections of lines, the type-4 and type-5
// sub-recipes they name (a type-5 one may name type-4 ones, one level deeper) and the
// ingredients at the end of every path. The quantification and the concept costing are its
// callers: each gives the walk the work it does at each step (a RecipeWork), and a catalogue
// source that reads the records as needed or once (a CatalogueSource).
//
//   quantify::RecordSource source(cx, shape);      // or CachedSource
//   MyWork work;                                    // derives from RecipeWork
//   quantify::RecipeWalk walk(source, work, shape);
//   walk.walk_section(concept, 1);
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"
#include "common/records.hpp"

namespace quantify {

// The sizes the codes of recipe lines are checked against: the code dimensions and the records
// each catalogue file holds.
struct CatalogueShape {
  common::CodeDimensions dims{};
  double ingredient_records = 0, type4_records = 0, type5_records = 0;
};
// The shape of the files open in the context (data files #1, #3 and #7).
CatalogueShape catalogue_shape(common::Context& cx);

// What a line names, by the first character of its code.
enum class Names { ingredient, subrecipe4, subrecipe5, nothing };

// One line as the walk takes it: its code, what it names, the record number the code gives in
// that catalogue (0 when the code fails the check for its type: recipe_steps.hpp) and its
// quantity.
struct WalkLine {
  std::string code;
  Names names = Names::nothing;
  int slot = 0;
  float quantity = 0;
};

// A line of a concept's recipe: below "4" an ingredient, "4" and "5" the sub-recipes, "6" and
// above nothing.
WalkLine concept_walk_line(const CatalogueShape& shape, std::string_view code, float quantity);
// A line of a type-4 sub-recipe names an ingredient; one of a type-5 sub-recipe a type-4
// sub-recipe when its code begins with "4", else an ingredient.
WalkLine subrecipe_walk_line(const CatalogueShape& shape, int type, std::string_view code, float quantity);
// The lines of a sub-recipe record, up to the first whose first byte is a blank.
std::vector<WalkLine> subrecipe_walk_lines(const CatalogueShape& shape, int type, const common::SubRecipeRecord& r);

using SubRecipeLines = std::span<const WalkLine>;
// A walk over a sub-recipe's lines with the parent quantity; it returns the sub-recipe's total.
using LinesWalker = std::function<double(SubRecipeLines, double parent)>;

// Where the walk reads the catalogue. Lines come with their slot checked (never 0 here).
class CatalogueSource {
 public:
  virtual ~CatalogueSource() = default;
  // The ingredient of an ingredient line: false for an empty slot, else true with its
  // analysis-unit cost.
  virtual bool ingredient(const WalkLine& line, double& analysis_unit_cost) = 0;
  // The sub-recipe of a type-4 or type-5 line: false for an empty slot, else true with the
  // total of the walker run over its lines.
  virtual bool subrecipe(const WalkLine& line, double parent, const LinesWalker& walker, double& total) = 0;
};

// The records read as the walk meets them, through the record lookups and the recipe-line
// steps, each time a line names them. `reads`, when given, counts the records read.
class RecordSource : public CatalogueSource {
 public:
  RecordSource(common::Context& cx, const CatalogueShape& shape, long long* reads = nullptr)
      : cx_(cx), shape_(shape), reads_(reads) {}
  bool ingredient(const WalkLine& line, double& analysis_unit_cost) override;
  bool subrecipe(const WalkLine& line, double parent, const LinesWalker& walker, double& total) override;

 private:
  void count_read() {
    if (reads_) ++*reads_;
  }
  common::Context& cx_;
  CatalogueShape shape_;
  long long* reads_;
};

// Each record read once, the first time a line names it, and kept for the rest of the run:
// whether an ingredient is in use and its cost, a sub-recipe's lines with their codes checked.
class CachedSource : public CatalogueSource {
 public:
  CachedSource(common::Context& cx, const CatalogueShape& shape, long long* reads = nullptr);
  bool ingredient(const WalkLine& line, double& analysis_unit_cost) override;
  bool subrecipe(const WalkLine& line, double parent, const LinesWalker& walker, double& total) override;

 private:
  struct Ingredient {
    int8_t state = -1;  // -1 unread, 0 in use, 1 empty slot
    double cost = 0;
  };
  struct SubRecipe {
    bool empty = true;
    std::vector<WalkLine> lines;
  };
  const SubRecipe& cached_subrecipe(int file, int slot);

  common::Context& cx_;
  CatalogueShape shape_;
  long long* reads_;
  std::vector<Ingredient> ingredients_;
  std::vector<int32_t> subrecipe4_index_, subrecipe5_index_;
  // A deque: a sub-recipe read while the lines of another are walked leaves those in place.
  std::deque<SubRecipe> subrecipes_;
};

class RecipeWalk;

// The work a caller does along the walk.
class RecipeWork {
 public:
  virtual ~RecipeWork() = default;
  // Before and after each line of a concept's section (line_waste_pct: the raw-material line's
  // waste percentage, 0 in the other sections), with the value of what the line named: none
  // when it named nothing in use.
  virtual void begin_line(float quantity, float line_waste_pct) {
    (void)quantity;
    (void)line_waste_pct;
  }
  virtual void end_line(float quantity, float line_waste_pct, std::optional<double> value) {
    (void)quantity;
    (void)line_waste_pct;
    (void)value;
  }
  // The caller's walker over the lines of a type-4 / type-5 sub-recipe reached with the parent
  // quantity; it returns the sub-recipe's total. A caller that names its walkers overrides
  // these with them, each running the walk's one step over the lines
  // (walk.subrecipe_lines), so that every caller keeps the same walk.
  virtual double subrecipe4_lines(RecipeWalk& walk, SubRecipeLines lines, double parent);
  virtual double subrecipe5_lines(RecipeWalk& walk, SubRecipeLines lines, double parent);
  // The quantity with which what a sub-recipe line names is reached, from the parent quantity
  // and the line's own.
  virtual double through(double parent, float line_quantity) = 0;
  // An ingredient in use, reached with `quantity`; returns its value to the line.
  virtual double ingredient(const WalkLine& line, double analysis_unit_cost, double quantity) = 0;
  // One line of a sub-recipe into the sub-recipe's total, with the value of what it names.
  virtual void add_subrecipe_line(double& total, float line_quantity, std::optional<double> value) = 0;
};

class RecipeWalk {
 public:
  RecipeWalk(CatalogueSource& source, RecipeWork& work, const CatalogueShape& shape)
      : source_(source), work_(work), shape_(shape) {}

  // The lines of section 1 (raw material, with the waste percentages), 2 (labour) or 3
  // (equipment) of the concept, in their order, up to the first whose first byte is a blank.
  void walk_section(const common::ConceptRecord& concept_record, int section);
  // One line of a concept's recipe: the value of what it names, none when that is not in use.
  std::optional<double> concept_line(std::string_view code, float quantity);

  // The step over a sub-recipe's lines with the parent quantity, each line through the work
  // (through, add_subrecipe_line), what it names reached as in a concept's line: the
  // sub-recipe's total. The work's walkers run it.
  double subrecipe_lines(SubRecipeLines lines, double parent);

  // Lines met whose code failed the check for its type (at any depth): they add nothing.
  long long refused_lines = 0;

 private:
  std::optional<double> reach(const WalkLine& line, double quantity);

  CatalogueSource& source_;
  RecipeWork& work_;
  CatalogueShape shape_;
};

}  // namespace quantify
