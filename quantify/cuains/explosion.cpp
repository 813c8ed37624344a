// CUAINS: the explosion of the captured sales through the recipes into the consumption file.
//
// Two ways of running it give the same bytes. Record at a time, every recipe line reads the
// catalogue records it names and every addition reads and writes its consumption record, once
// per centre sold. Otherwise catalogue records are read once and kept, a concept's recipe is
// walked once and its additions are applied to each centre sold, and each consumption record
// touched is written once at the end (the consumption being built is a flat array by slot,
// ConsumptionBeingBuilt in cuains.hpp). Each consumption slot receives the same additions in
// the same order either way (concepts ascending, then the recipe's order), and a value is held
// exactly as it would read back from the record, so the two leave identical files.
#include <algorithm>
#include <memory>

#include "common/codes.hpp"
#include "common/status_line.hpp"
#include "quantify/cuains/cuains.hpp"
#include "quantify/shared/recipe_walk.hpp"

namespace cuains {

using common::fileno::kCentreSales;
using common::fileno::kConcepts;
using common::fileno::kConsumption;

namespace {

// A product of reals as the recipe walk stores it: evaluated in double precision, kept as a
// 4-byte real.
float stored_product(double a, double b) { return float(a * b); }

// The consumption factor of one recipe path, the waste added when the parameters say so.
float waste_adjusted(float q, float w, bool include_waste) {
  if (!include_waste) return q;
  return float(((100.0 + double(w)) * double(q)) / 100.0);
}

// The quantification's work along the recipe walk: every ingredient reached adds the product
// of the quantities of its path, with the waste of the concept's raw-material line when the
// parameters ask for it; the values of the lines are not used.
class QuantifyWork : public quantify::RecipeWork {
 public:
  QuantifyWork(bool include_waste, const std::function<void(int, float)>& add) : include_waste_(include_waste), add_(add) {}

  void begin_line(float, float waste_pct) override { waste_pct_ = waste_pct; }
  double through(double parent, float line_quantity) override { return stored_product(parent, line_quantity); }
  double ingredient(const quantify::WalkLine& line, double, double quantity) override {
    add_(line.slot, waste_adjusted(float(quantity), waste_pct_, include_waste_));
    return 0;
  }
  void add_subrecipe_line(double&, float, std::optional<double>) override {}

  // A sub-recipe's lines pass on the parent quantity to what each names; the lines were told
  // apart by type when they were read, so both are the walk's one sub-recipe step.
  double quantify_subrecipe4_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) {
    return walk.subrecipe_lines(lines, parent);
  }
  double quantify_subrecipe5_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) {
    return walk.subrecipe_lines(lines, parent);
  }
  double subrecipe4_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) override {
    return quantify_subrecipe4_lines(walk, lines, parent);
  }
  double subrecipe5_lines(quantify::RecipeWalk& walk, quantify::SubRecipeLines lines, double parent) override {
    return quantify_subrecipe5_lines(walk, lines, parent);
  }

 private:
  bool include_waste_;
  const std::function<void(int, float)>& add_;
  float waste_pct_ = 0;  // of the concept's line being walked
};

}  // namespace

void Cuains::quantify_sales() {
  auto& f = rt.files;
  shape_ = quantify::catalogue_shape(*this);
  ingredient_records_ = shape_.ingredient_records;
  const bool cached = keeps_consumption_;
  // The catalogue's records, each read with an access of its own.
  long long catalogue_reads = 0;
  long long* reads = options_.counts ? &catalogue_reads : nullptr;
  std::unique_ptr<quantify::CatalogueSource> source;
  if (cached) {
    source = std::make_unique<quantify::CachedSource>(*this, shape_, reads);
  } else {
    source = std::make_unique<quantify::RecordSource>(*this, shape_, reads);
  }

  std::optional<plat::BlockReader> concepts, sales;
  if (cached) {
    concepts.emplace(f, kConcepts, uint32_t(n_con_));
    sales.emplace(f, kCentreSales, uint32_t(n_con_));
  }
  for (long long i = 1; i <= (long long)n_con_; ++i) {
    get(concepts, kConcepts, i);
    common::show_run_progress(*this, double(i), n_con_, sales_progress_);
    if (common::ConceptRecord{f.buffer(kConcepts)}.empty_slot()) continue;
    get(sales, kCentreSales, i);
    std::array<double, 9> sold{};
    {
      const common::LccRecord lcc{f.buffer(kCentreSales)};
      for (int k = 1; k <= 9; ++k) sold[size_t(k - 1)] = lcc.centre_quantities(k);
    }
    if (!cached) {
      // Each centre sold explodes the concept again, into the centre's own warehouse.
      for (int k = 1; k <= 9; ++k) {
        const double q = sold[size_t(k - 1)];
        if (q == 0) continue;
        quantify_concept(*source, [&](int slot, float factor) { add_consumption(slot, factor, k, q); });
      }
      continue;
    }
    if (std::all_of(sold.begin(), sold.end(), [](double q) { return q == 0; })) continue;
    // The concept's walk once; its additions are applied to every centre sold.
    contributions_.clear();
    quantify_concept(*source, [&](int slot, float factor) { contributions_.push_back({slot, factor}); });
    for (int k = 1; k <= 9; ++k) {
      const double q = sold[size_t(k - 1)];
      if (q == 0) continue;
      for (const Contribution& c : contributions_) built_.add(c.slot, k, double(c.factor) * q);
    }
  }
  count_pass(concepts);
  count_pass(sales);
  if (options_.counts) {
    options_.counts->reads += catalogue_reads;
    options_.counts->accesses += catalogue_reads;
  }
  if (cached) write_built_consumption();
}

void Cuains::quantify_concept(quantify::CatalogueSource& source, const std::function<void(int, float)>& add) {
  QuantifyWork work(include_waste_ == '1', add);
  quantify::RecipeWalk walk(source, work, shape_);
  for (int section = 1; section <= 3; ++section) quantify_recipe_section(walk, section);
}

void Cuains::quantify_recipe_section(quantify::RecipeWalk& walk, int section) {
  // The concept stays in its buffer: the lookups of the walk read other files.
  walk.walk_section(common::ConceptRecord{rt.files.buffer(kConcepts)}, section);
}

void Cuains::add_consumption(int slot, float factor, int warehouse, double quantity_sold) {
  const double x = double(factor) * quantity_sold;
  get(kConsumption, slot);
  common::LciRecord r{rt.files.buffer(kConsumption)};
  add_to_current(r, warehouse, x);
  put(kConsumption, slot);
  add_to_month(r, warehouse, x);
  put(kConsumption, slot);
}

// Each addition reads the value back from the bytes as they are stored; an 8-byte real is
// stored exactly, so the consumption built in memory adds on the same values.
void Cuains::add_to_current(common::LciRecord& r, int warehouse, double x) const {
  r.set_warehouse_consumption(warehouse, r.warehouse_consumption(warehouse) + x);
}

void Cuains::add_to_month(common::LciRecord& r, int warehouse, double x) const {
  r.set_monthly_consumption(warehouse, sales_month_, r.monthly_consumption(warehouse, sales_month_) + x);
}

void Cuains::keep_month_as_reset(int slot, const common::LciRecord& r) {
  if (size_t(slot) >= built_.slots()) return;
  for (int k = 1; k <= common::LciRecord::kWarehouses; ++k) built_.set_month(slot, k, r.monthly_consumption(k, sales_month_));
}

// The records that received an addition, in record order, each read and written once: the
// records from the first to the last of them in blocks, those between written back as read.
void Cuains::write_built_consumption() {
  uint32_t first = 0, last = 0;
  for (int slot = 1; size_t(slot) < built_.slots(); ++slot) {
    if (!built_.met(slot)) continue;
    if (first == 0) first = uint32_t(slot);
    last = uint32_t(slot);
  }
  if (first != 0) {
    plat::RewritePass pass;
    pass.run(rt.files, kConsumption, first, last, [&](uint32_t slot, std::span<uint8_t> bytes) {
      if (!built_.met(int(slot))) return;
      common::LciRecord r{bytes};
      for (int k = 1; k <= common::LciRecord::kWarehouses; ++k) {
        r.set_warehouse_consumption(k, built_.current(int(slot), k));
        r.set_monthly_consumption(k, sales_month_, built_.month(int(slot), k));
      }
    });
    count_pass(pass);
  }
  built_.clear();
}

}  // namespace cuains
