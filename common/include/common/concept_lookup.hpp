// The concept lookup window: find a concept by a piece of its name over a sorted index.
//
// The caller sets cx.lookup_row and cx.lookup_col (the prompt field where the filter is typed)
// and calls lookup_concept_by_name; afterwards cx.lookup_chosen is 1 when an entry was picked
// with Enter, and then cx.lookup_code holds its code. File 25 (the index) may be left open:
// every caller closes it at once. The screen, row 23 included, is as it was before the call.
//
// The index is built afresh at the first use in a run and for every typed filter; after a build
// without a filter, a later use with an empty filter opens the same sorted file again.
#pragma once
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "plat/fields.hpp"

namespace common {

void lookup_concept_by_name(Context& cx);
void show_lookup_page(Context& cx);
void build_concept_index(Context& cx);
void sort_concept_index(Context& cx);
void open_concept_index(Context& cx);

// One entry of the concept index (74 bytes), laid over file 25's record buffer.
struct ConceptIndexRecord {
  static constexpr int kLength = 74;
  static constexpr int kNameLength = 64;
  plat::Bytes b;
  explicit ConceptIndexRecord(plat::Bytes bytes) : b(bytes) {}

  std::string index_name() const { return plat::get_text(b, 1, 64); }  // 1-64, the sort key
  void set_index_name(std::string_view v) { plat::put_text(b, 1, 64, v); }
  std::string key_code() const { return plat::get_text(b, 65, 7); }  // 65-71
  void set_key_code(std::string_view v) { plat::put_text(b, 65, 7, v); }
  uint8_t print_group() const { return plat::get_c(b, 72); }  // 72
  void set_print_group(uint8_t v) { plat::put_c(b, 72, v); }
  int16_t index_flag() const { return plat::get_i2(b, 73); }  // 73-74, always 1
  void set_index_flag(int16_t v) { plat::put_i2(b, 73, v); }
};

// The parameter text that has the sort kit sort the index file `f` in place by name (bytes
// 1-64, a-z as capitals) and drop the entries whose flag (bytes 73-74) is 0.
std::string concept_sort_parameters(std::string_view f);

}  // namespace common
