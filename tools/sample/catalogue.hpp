// The sample's catalogue held in memory before it is written: the restaurant's own ingredients,
// sub-recipes and concepts, and, for large installations, further ones generated from a seed.
// Texts are CP437 bytes, as they will be stored.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/records.hpp"

namespace sample::detail {

// Deterministic numbers from the seed (splitmix64): the same seed gives the same installation
// on every machine, which the standard library's distributions would not promise.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
  int between(int a, int b) { return a + below(b - a + 1); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  uint64_t s_;
};

struct Line {
  std::string code;  // a key code
  float quantity = 0;
  float waste_pct = 0;  // raw-material lines of a concept only
};

// Raw material, labour or equipment. A group's title record (number 0001) has only a description.
struct Ingredient {
  std::string code;
  std::string description;
  std::string purchase_unit;
  double purchase_unit_cost = 0;
  std::string analysis_unit;
  double conversion_factor = 0;  // analysis units per purchase unit
  std::string ingredient_date;
  double analysis_unit_cost() const { return conversion_factor != 0 ? purchase_unit_cost / conversion_factor : 0; }
};

struct SubRecipe {
  std::string code;
  std::string description;
  std::string unit;
  std::vector<Line> lines;  // at most 20
};

struct Concept {
  std::string code;
  std::array<std::string, 3> description;
  std::string sale_unit;
  std::array<std::vector<Line>, 3> sections;  // raw material, labour, equipment; at most 10 each
  float mando_pct = 0;
  char print_group = ' ';
  double ideal_cost_pct = 0;
  std::string concept_class;  // "A" food, "B" beverage; blank for a group title
  double sale_price = 0;
  double unit_cost = 0;
  std::string plu;
};

struct Percentages {
  float uh_pct = 0, ind_pct = 0, iva_pct = 0;
};

struct Catalogue {
  common::CodeDimensions dims;
  std::vector<Ingredient> ingredients;  // types 1, 2 and 3, group titles included
  std::vector<SubRecipe> type4, type5;
  std::vector<Concept> concepts;
  Percentages pct;
};

using common::is_group_title;

// The restaurant itself (size 0, or any size up to its own count of concepts), or about `size`
// concepts: the restaurant's catalogue and further generated ones, all drawn from `seed`.
Catalogue build_catalogue(int size, uint32_t seed);

// The unit cost of a concept from its recipe, as the suite's costing computes it: analysis-unit
// costs, waste percentages and the surcharge percentages, rounded to ten-thousandths by step.
// The sample stores it as the concept's last computed cost.
class Costing {
 public:
  explicit Costing(const Catalogue& cat);  // keeps pointers into cat
  double unit_cost(const Concept& c) const;

 private:
  bool ingredient_cost(const std::string& code, double& cost) const;
  double type4_cost(const SubRecipe& s) const;
  double type5_cost(const SubRecipe& s) const;
  double section_cost(const Concept& c, int section, bool& costed) const;
  Percentages pct_;
  std::map<std::string, const Ingredient*> ingredients_;
  std::map<std::string, const SubRecipe*> type4_, type5_;
};

// UTF-8 source text to CP437 bytes (the data tables are written in UTF-8 for legibility).
std::string cp437(std::string_view utf8);

}  // namespace sample::detail
