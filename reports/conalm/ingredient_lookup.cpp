// The ingredient lookup window, on the lookup windows' shared pieces.
#include "reports/conalm/ingredient_lookup.hpp"

#include "common/lookup_window.hpp"
#include "common/records.hpp"
#include "plat/dos_paths.hpp"
#include "plat/numfmt.hpp"

namespace conalm {

namespace {

// The 40 characters of one entry as the box shows it: code and name.
std::string entry_line(plat::Bytes b) {
  const IngredientIndexRecord e(b);
  return e.key_code() + " " + e.index_name().substr(0, 32);
}

// A work file of the session, as the concept lookup's index: in its private work folder, never
// in the installation that the stations share.
common::LookupIndex ingredient_index(const common::Context& cx) {
  return {kIngredientIndex, IngredientIndexRecord::kLength,
          plat::work_file_name(plat::rtrim(common::ingredient_index_file_name(cx.ingredient_file_name)))};
}

}  // namespace

std::string ingredient_sort_parameters(std::string_view f) {
  return common::lookup_sort_parameters(f, IngredientIndexRecord::kLength, IngredientIndexRecord::kNameLength, 53);
}

void open_ingredient_index(common::Context& cx) { common::open_lookup_index(cx, ingredient_index(cx)); }

void build_ingredient_index(common::Context& cx) {
  auto& files = cx.rt.files;
  common::start_lookup_index(cx, ingredient_index(cx));

  double next = 1;
  const double last = common::ingredient_slot_count(cx.dimensions);
  // A slot beyond the end of an ingredient file shorter than its dimensions holds no
  // ingredient: it reads as zero bytes and would be listed as a nameless entry.
  const double stored = double(files.record_count(common::fileno::kIngredients));
  for (double r = 1; r <= last; ++r) {
    files.get(common::fileno::kIngredients, uint32_t(r));
    const common::IngredientRecord ing(files.buffer(common::fileno::kIngredients));
    // Every slot counts for the progress, the skipped ones too.
    cx.rt.screen.print_at(23, 70, plat::format_using("###.#%", {r * 100 / last}), 16, 15);
    if (r > stored || ing.empty_slot() || common::is_group_title(ing.key_code())) continue;
    const std::string description = ing.description();
    if (!common::lookup_filter_matches(description, cx.lookup_filter)) continue;
    const std::string code = ing.key_code();
    IngredientIndexRecord entry(files.buffer(kIngredientIndex));
    entry.set_index_name(description);
    entry.set_key_code(code);
    entry.set_index_flag(1);
    files.put(kIngredientIndex, uint32_t(next));
    next += 1;
  }
}

void sort_ingredient_index(common::Context& cx) {
  const common::LookupIndex index = ingredient_index(cx);
  cx.sort_parameters = ingredient_sort_parameters(index.name);
  common::sort_lookup_index(cx, index);
}

void show_ingredient_lookup_page(common::Context& cx) {
  common::show_lookup_entries(cx, kIngredientIndex, entry_line);
}

void lookup_ingredient_by_name(common::Context& cx, double& built_unfiltered) {
  common::LookupWindow w;
  w.index = ingredient_index(cx);
  w.help = " Nombre del insumo a buscar.  Enter es todos.";
  w.not_found = " No encontr\xA2 el insumo...";
  w.not_found_clear_fg = 16;
  w.not_found_clear_bg = 15;
  w.built_unfiltered = &built_unfiltered;
  w.open_index = open_ingredient_index;
  w.build_index = build_ingredient_index;
  w.sort_index = sort_ingredient_index;
  w.show_page = show_ingredient_lookup_page;
  w.entry_code = [](plat::Bytes b) { return IngredientIndexRecord(b).key_code(); };
  common::run_lookup_window(cx, w);
}

}  // namespace conalm
