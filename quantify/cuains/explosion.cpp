// CUAINS: the explosion of the captured sales through the recipes into the consumption file.
//
// Two ways of running it give the same bytes. Record at a time, every recipe line reads the
// catalogue records it names and every addition reads and writes its consumption record, once
// per centre sold. Otherwise catalogue records are read once and kept, a concept's recipe is
// walked once and its additions are applied to each centre sold, and each consumption record
// touched is written once at the end. Each consumption slot receives the same additions in the
// same order either way (concepts ascending, then the recipe's order), and a value is held
// exactly as it would read back from the record, so the two leave identical files.
#include <algorithm>

#include "common/codes.hpp"
#include "common/status_line.hpp"
#include "quantify/cuains/cuains.hpp"
#include "quantify/shared/recipe_steps.hpp"

namespace cuains {

using common::fileno::kCentreSales;
using common::fileno::kConcepts;
using common::fileno::kConsumption;
using common::fileno::kIngredients;
using common::fileno::kType4;
using common::fileno::kType5;

namespace {

// Beyond this many ingredient slots the consumption records touched are not kept in memory.
constexpr double kCacheLimit = 200000;

// A product of reals as the recipe walk stores it: evaluated in double precision, kept as a
// 4-byte real.
float stored_product(double a, double b) { return float(a * b); }

}  // namespace

float Cuains::waste_adjusted(float q, float w) const {
  if (include_waste_ != '1') return q;
  return float(((100.0 + double(w)) * double(q)) / 100.0);
}

void Cuains::quantify_sales() {
  auto& f = rt.files;
  ingredient_records_ = f.record_count(kIngredients);
  type4_records_ = f.record_count(kType4);
  type5_records_ = f.record_count(kType5);
  cached_ = !options_.record_at_a_time && n_ing_ <= kCacheLimit;
  if (cached_) {
    ingredient_status_.assign(size_t(std::max(0.0, ingredient_records_)) + 1, -1);
    subrecipe4_index_.assign(size_t(std::max(0.0, type4_records_)) + 1, -1);
    subrecipe5_index_.assign(size_t(std::max(0.0, type5_records_)) + 1, -1);
    consumption_index_.assign(size_t(std::max(0.0, n_ing_)) + 1, -1);
  }

  for (long long i = 1; i <= (long long)n_con_; ++i) {
    get(kConcepts, i);
    common::show_run_progress(*this, double(i), n_con_, "###.##%  ");
    if (common::ConceptRecord{f.buffer(kConcepts)}.empty_slot()) continue;
    get(kCentreSales, i);
    std::array<double, 9> sold{};
    {
      const common::LccRecord lcc{f.buffer(kCentreSales)};
      for (int k = 1; k <= 9; ++k) sold[size_t(k - 1)] = lcc.centre_quantities(k);
    }
    if (!cached_) {
      // Each centre sold explodes the concept again, into the centre's own warehouse.
      for (int k = 1; k <= 9; ++k) {
        if (sold[size_t(k - 1)] == 0) continue;
        warehouse_ = k;
        quantity_sold_ = sold[size_t(k - 1)];
        quantify_concept();
      }
      continue;
    }
    if (std::all_of(sold.begin(), sold.end(), [](double q) { return q == 0; })) continue;
    contributions_.clear();
    quantify_concept();
    for (int k = 1; k <= 9; ++k) {
      const double q = sold[size_t(k - 1)];
      if (q == 0) continue;
      for (const Contribution& c : contributions_) add_cached_consumption(c.slot, k, double(c.factor) * q);
    }
  }
  if (cached_) write_cached_consumption();
}

void Cuains::quantify_concept() {
  for (int section = 1; section <= 3; ++section) quantify_recipe_section(section);
}

void Cuains::quantify_recipe_section(int section) {
  for (int l = 1; l <= common::ConceptRecord::kLines; ++l) {
    // The concept stays in its buffer: the lookups below read other files.
    const common::ConceptRecord c{rt.files.buffer(kConcepts)};
    const common::ComponentLine line = c.recipe_line(section, l);
    if (line.ends_list()) return;
    const std::string code = line.component_code();
    line_quantity_ = line.component_quantity();
    line_waste_pct_ = section == 1 ? c.waste_pcts(l) : 0.0f;
    const auto first = static_cast<unsigned char>(code[0]);
    if (first < '4') {
      if (find_ingredient(code)) add_consumption();
    } else if (first == '4') {
      expand_line_subrecipe4(code, line_quantity_);
    } else if (first == '5') {
      expand_line_subrecipe5(code, line_quantity_);
    }
    // "6" and above name no ingredient: the line adds nothing.
  }
}

bool Cuains::find_ingredient(std::string_view code) {
  const int slot = quantify::ingredient_line_slot(dimensions, code, ingredient_records_);
  if (slot == 0) return false;
  if (cached_) {
    if (!cached_ingredient_present(slot)) return false;
    ingredient_slot_ = slot;
    return true;
  }
  code_to_find = std::string(code);
  common::find_ingredient_record(*this);
  count_read();
  if (check_failed != 0) return false;
  ingredient_slot_ = int(ingredient_record_number);
  return true;
}

void Cuains::expand_line_subrecipe4(std::string_view code, float parent_quantity) {
  const int slot = quantify::subrecipe4_line_slot(dimensions, code, type4_records_);
  if (slot == 0) return;
  if (cached_) {
    const CachedSubRecipe* s = cached_subrecipe(kType4, slot);
    if (!s->empty) walk_cached_subrecipe4(*s, parent_quantity);
    return;
  }
  code_to_find = std::string(code);
  count_read();
  quantify::expand_subrecipe4_line(*this, parent_quantity, [this](const common::SubRecipeRecord& r, double p) {
    quantify_subrecipe4_lines(r, p);
    return 0.0;
  });
}

void Cuains::expand_line_subrecipe5(std::string_view code, float parent_quantity) {
  const int slot = quantify::subrecipe5_line_slot(dimensions, code, type5_records_);
  if (slot == 0) return;
  if (cached_) {
    const CachedSubRecipe* s = cached_subrecipe(kType5, slot);
    if (!s->empty) walk_cached_subrecipe5(*s, parent_quantity);
    return;
  }
  code_to_find = std::string(code);
  count_read();
  quantify::expand_subrecipe5_line(*this, parent_quantity, [this](const common::SubRecipeRecord& r, double p) {
    quantify_subrecipe5_lines(r, p);
    return 0.0;
  });
}

// The lines of a type-4 sub-recipe name ingredients; it expands nothing further.
void Cuains::quantify_subrecipe4_lines(const common::SubRecipeRecord& r, double parent_quantity) {
  quantify::walk_component_lines(r, [&](const std::string& code, float q) {
    if (!find_ingredient(code)) return;
    line_quantity_ = stored_product(parent_quantity, q);
    add_consumption();
  });
}

// The lines of a type-5 sub-recipe name ingredients or type-4 sub-recipes (one level deeper).
void Cuains::quantify_subrecipe5_lines(const common::SubRecipeRecord& r, double parent_quantity) {
  quantify::walk_component_lines(r, [&](const std::string& code, float q) {
    const float q5 = stored_product(parent_quantity, q);
    if (code[0] == '4') {
      expand_line_subrecipe4(code, q5);
      return;
    }
    if (!find_ingredient(code)) return;
    line_quantity_ = q5;
    add_consumption();
  });
}

void Cuains::walk_cached_subrecipe4(const CachedSubRecipe& s, float parent_quantity) {
  for (const SubRecipeLine& line : s.lines) {
    if (line.slot == 0 || !cached_ingredient_present(line.slot)) continue;
    ingredient_slot_ = line.slot;
    line_quantity_ = stored_product(parent_quantity, line.quantity);
    add_consumption();
  }
}

void Cuains::walk_cached_subrecipe5(const CachedSubRecipe& s, float parent_quantity) {
  for (const SubRecipeLine& line : s.lines) {
    const float q5 = stored_product(parent_quantity, line.quantity);
    if (line.first == '4') {
      if (line.slot == 0) continue;
      const CachedSubRecipe* nested = cached_subrecipe(kType4, line.slot);
      if (!nested->empty) walk_cached_subrecipe4(*nested, q5);
      continue;
    }
    if (line.slot == 0 || !cached_ingredient_present(line.slot)) continue;
    ingredient_slot_ = line.slot;
    line_quantity_ = q5;
    add_consumption();
  }
}

bool Cuains::cached_ingredient_present(int slot) {
  int8_t& st = ingredient_status_[size_t(slot)];
  if (st < 0) {
    get(kIngredients, slot);
    st = common::IngredientRecord{rt.files.buffer(kIngredients)}.empty_slot() ? 1 : 0;
  }
  return st == 0;
}

const Cuains::CachedSubRecipe* Cuains::cached_subrecipe(int file, int slot) {
  std::vector<int32_t>& index = file == kType4 ? subrecipe4_index_ : subrecipe5_index_;
  int32_t& at = index[size_t(slot)];
  if (at < 0) {
    get(file, slot);
    const common::SubRecipeRecord r{rt.files.buffer(file)};
    CachedSubRecipe s;
    s.empty = r.empty_slot();
    if (!s.empty) {
      quantify::walk_component_lines(r, [&](const std::string& code, float q) {
        SubRecipeLine line;
        line.first = code[0];
        line.quantity = q;
        // A type-4 sub-recipe names ingredients only; a type-5 one also type-4 sub-recipes.
        if (file == kType5 && code[0] == '4')
          line.slot = quantify::subrecipe4_line_slot(dimensions, code, type4_records_);
        else
          line.slot = quantify::ingredient_line_slot(dimensions, code, ingredient_records_);
        s.lines.push_back(line);
      });
    }
    at = int32_t(subrecipes_.size());
    subrecipes_.push_back(std::move(s));
  }
  return &subrecipes_[size_t(at)];
}

void Cuains::add_consumption() {
  const float factor = waste_adjusted(line_quantity_, line_waste_pct_);
  if (cached_) {
    // The concept's walk is applied to every centre sold afterwards.
    contributions_.push_back({ingredient_slot_, factor});
    return;
  }
  const double x = double(factor) * quantity_sold_;
  get(kConsumption, ingredient_slot_);
  common::LciRecord r{rt.files.buffer(kConsumption)};
  add_to_current(r, warehouse_, x);
  put(kConsumption, ingredient_slot_);
  add_to_month(r, warehouse_, x);
  put(kConsumption, ingredient_slot_);
}

// Each addition reads the value back from the bytes as they are stored, so that the kept
// records of the faster run add exactly as the file's records do.
void Cuains::add_to_current(common::LciRecord& r, int warehouse, double x) const {
  r.set_warehouse_consumption(warehouse, r.warehouse_consumption(warehouse) + x);
}

void Cuains::add_to_month(common::LciRecord& r, int warehouse, double x) const {
  r.set_monthly_consumption(warehouse, sales_month_, r.monthly_consumption(warehouse, sales_month_) + x);
}

void Cuains::add_cached_consumption(int slot, int warehouse, double x) {
  int32_t& at = consumption_index_[size_t(slot)];
  if (at < 0) {
    get(kConsumption, slot);
    CachedConsumption c;
    c.slot = slot;
    auto buf = rt.files.buffer(kConsumption);
    std::copy_n(buf.begin(), c.bytes.size(), c.bytes.begin());
    at = int32_t(consumption_.size());
    consumption_.push_back(c);
  }
  common::LciRecord r{plat::Bytes(consumption_[size_t(at)].bytes)};
  add_to_current(r, warehouse, x);
  add_to_month(r, warehouse, x);
}

void Cuains::write_cached_consumption() {
  std::vector<size_t> order(consumption_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return consumption_[a].slot < consumption_[b].slot; });
  auto buf = rt.files.buffer(kConsumption);
  for (size_t i : order) {
    const CachedConsumption& c = consumption_[i];
    std::copy(c.bytes.begin(), c.bytes.end(), buf.begin());
    put(kConsumption, c.slot);
  }
  consumption_.clear();
}

}  // namespace cuains
