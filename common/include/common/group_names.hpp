// Opener of the group-names file (SUB), the names of the twenty selection groups. Programs open
// it under their own file numbers; the records are laid out as SubRecord (records.hpp).
#pragma once
#include "common/context.hpp"
#include "common/records.hpp"

namespace common {

// Needs cx.ingredient_file_name (set at start-up). Opens sub_file_name(...) as `file_number`,
// 114-byte records. A missing file is created empty: its groups then read as blank names.
void open_group_names_file(Context& cx, int file_number);

// Record number of selection group g (1..20).
constexpr int group_names_record(int group) { return SubRecord::kGroupBase + group; }

}  // namespace common
