// Openers of the titles file and of the centre sales file.
#include "common/centre_files.hpp"

namespace common {

// Both files follow the suite's catalogues and may be missing in a new installation: the open
// creates them empty, and reads past their end give blank titles and zero quantities.
void open_tit_file(Context& cx) {
  cx.rt.files.open(fileno::kTitles, tit_file_name(cx.ingredient_file_name), TitRecord::kLength,
                   plat::OpenMode::Create);
}

void open_lcc_file(Context& cx) {
  cx.rt.files.open(fileno::kCentreSales, lcc_file_name(cx.concept_file_name), LccRecord::kLength,
                   plat::OpenMode::Create);
}

}  // namespace common
