// Code checks against the installation's dimensions, and lookups of catalogue records by code.
#pragma once
#include "common/context.hpp"

namespace common {

// Input: cx.code_to_check. Result: cx.check_failed (0 valid, 1 invalid, with a beep).
void validate_ingredient_code(Context& cx);
void validate_subrecipe4_code(Context& cx);
void validate_concept_code(Context& cx);
void validate_subrecipe5_code(Context& cx);

// Input: cx.code_to_find. The record goes into the file's buffer; its number into the
// routine's record-number variable; cx.check_failed = 1 for an empty slot.
void find_ingredient_record(Context& cx);
void find_subrecipe4_record(Context& cx);
void find_concept_record(Context& cx);
void find_subrecipe5_record(Context& cx);

}  // namespace common
