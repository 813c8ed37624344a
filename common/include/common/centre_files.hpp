// Openers of the titles file (TIT, file 16) and of the centre sales file (LCC, file 9), named
// after the program's data-file names. Both are created empty when missing: the records are
// read as they come, and blank or zero content must not stop a program.
#pragma once
#include "common/context.hpp"
#include "common/records.hpp"

namespace common {

// Needs cx.ingredient_file_name (set at start-up). Opens tit_file_name(...) as file 16, 20 bytes.
void open_tit_file(Context& cx);
// Needs cx.concept_file_name (set at start-up). Opens lcc_file_name(...) as file 9, 941 bytes.
void open_lcc_file(Context& cx);

// The files that the quantification and the centre initialisation open beside the data files,
// each created empty when missing: the centre sales (9), location (19) and consumption (13)
// files, the titles file (16) and the TSA file (15), named after cx.concept_file_name and
// cx.ingredient_file_name.
void open_centre_and_consumption_files(Context& cx);

}  // namespace common
