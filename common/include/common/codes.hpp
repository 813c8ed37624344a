// Code checks against the installation's dimensions, and lookups of catalogue records by code.
#pragma once
#include <string_view>

#include "common/context.hpp"
#include "common/records.hpp"

namespace common {

// The code has seven characters, its type lies in [type_lo, type_hi] and its group and number
// lie within that type's dimensions. The digits are not tested one by one: the code's fields
// are read as numbers, as the old checks read them.
bool code_within_dimensions(const CodeDimensions& d, std::string_view code, int type_lo, int type_hi);

// Input: cx.code_to_check. Result: cx.check_failed (0 valid, 1 invalid, with a beep).
void validate_ingredient_code(Context& cx);
void validate_subrecipe4_code(Context& cx);
void validate_concept_code(Context& cx);
void validate_subrecipe5_code(Context& cx);

// Input: cx.code_to_find (not checked: callers check typed codes first). The record number of
// the code (records.hpp, the *_slot rules) goes into the routine's record-number variable, the
// record into the file's buffer; cx.check_failed = 1 when its status byte marks an empty slot
// (255), else 0. A record number before the first or after the last record of the file is the
// bad-record-number error (63) through the program's trap.
void find_ingredient_record(Context& cx);
void find_subrecipe4_record(Context& cx);
void find_concept_record(Context& cx);
void find_subrecipe5_record(Context& cx);

}  // namespace common
