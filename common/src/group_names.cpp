// Opener of the group-names file.
#include "common/group_names.hpp"

namespace common {

// The file is the wider suite's and may be missing in a new installation: created empty, its
// reads give blank names and the prompts that list the groups still work.
void open_group_names_file(Context& cx, int file_number) {
  cx.rt.files.open(file_number, sub_file_name(cx.ingredient_file_name), SubRecord::kLength, plat::OpenMode::Create);
}

}  // namespace common
