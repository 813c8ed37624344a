// Openers of the titles file and of the centre sales file.
#include "common/centre_files.hpp"

#include "common/records_quantify.hpp"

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

void open_centre_and_consumption_files(Context& cx) {
  auto& f = cx.rt.files;
  open_lcc_file(cx);
  f.open(fileno::kLocations, vpl_file_name(cx.concept_file_name), VplRecord::kLength);
  f.open(fileno::kConsumption, lci_file_name(cx.ingredient_file_name), LciRecord::kLength);
  open_tit_file(cx);
  f.open(fileno::kTsa, tsa_file_name(cx.ingredient_file_name), TsaRecord::kLength);
}

}  // namespace common
