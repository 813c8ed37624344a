// The ingredient lookup window: find an ingredient of any of the three types (raw materials,
// labour, equipment) by a piece of its name, on the lookup windows' shared pieces.
//
// The caller sets cx.lookup_row and cx.lookup_col (the prompt field where the filter is typed)
// and calls lookup_ingredient_by_name; afterwards cx.lookup_chosen is 1 when an entry was
// picked with Enter, and then cx.lookup_code holds its code. The index (file 22) may be left
// open: the caller closes it at once. The screen, row 23 included, is as it was before.
//
// The index is built afresh at the first use in a run and for every typed filter; after a build
// without a filter, a later use with an empty filter opens the same sorted file again. The
// window keeps that flag in `built_unfiltered`, the program's own for the length of its run.
#pragma once
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "plat/fields.hpp"

namespace conalm {

using common::fileno::kIngredientIndex;

// One entry of the ingredient index (54 bytes), laid over file 22's record buffer.
struct IngredientIndexRecord {
  static constexpr int kLength = 54;
  static constexpr int kNameLength = 45;
  plat::Bytes b;
  explicit IngredientIndexRecord(plat::Bytes bytes) : b(bytes) {}

  std::string index_name() const { return plat::get_text(b, 1, 45); }  // 1-45, the sort key
  void set_index_name(std::string_view v) { plat::put_text(b, 1, 45, v); }
  std::string key_code() const { return plat::get_text(b, 46, 7); }  // 46-52
  void set_key_code(std::string_view v) { plat::put_text(b, 46, 7, v); }
  int16_t index_flag() const { return plat::get_i2(b, 53); }  // 53-54, always 1
  void set_index_flag(int16_t v) { plat::put_i2(b, 53, v); }
};

// The parameter text that has the sort kit sort the index file `f` in place by name (bytes
// 1-45, a-z as capitals) and drop the entries whose flag (bytes 53-54) is 0.
std::string ingredient_sort_parameters(std::string_view f);

void lookup_ingredient_by_name(common::Context& cx, double& built_unfiltered);
void show_ingredient_lookup_page(common::Context& cx);
void build_ingredient_index(common::Context& cx);
void sort_ingredient_index(common::Context& cx);
void open_ingredient_index(common::Context& cx);

}  // namespace conalm
