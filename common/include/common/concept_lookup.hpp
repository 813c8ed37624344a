// The concept lookup window: find a concept by a piece of its name over a sorted index.
#pragma once
#include "common/context.hpp"

namespace common {

void lookup_concept_by_name(Context& cx);
void show_lookup_page(Context& cx);
void build_concept_index(Context& cx);
void sort_concept_index(Context& cx);
void open_concept_index(Context& cx);

}  // namespace common
