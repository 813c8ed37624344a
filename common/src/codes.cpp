// Code checks against the installation's dimensions, and lookups of catalogue records by code.
#include "common/codes.hpp"

#include <cmath>

#include "common/records.hpp"
#include "plat/errors.hpp"

namespace common {

namespace {

void check_code(Context& cx, int type_lo, int type_hi) {
  const bool ok = code_within_dimensions(cx.dimensions, cx.code_to_check, type_lo, type_hi);
  cx.check_failed = ok ? 0 : 1;
  if (!ok) cx.rt.screen.beep();
}

// Reads record `slot` of file `number` into its buffer. The record number is rounded to the
// nearest whole number, as the file access rounded a real. A number before the first or after
// the last record of the file (a code that was never checked, or a catalogue file shorter than
// its dimensions) is the bad-record-number error: reading on would hand the caller bytes that
// belong to no slot of this catalogue.
void read_slot(Context& cx, int number, double slot, double& record_number) {
  const double recno = std::nearbyint(slot);
  record_number = recno;
  if (!(recno >= 1) || recno > double(cx.rt.files.record_count(number))) cx.rt.fail(plat::err::kBadRecordNumber);
  cx.rt.files.get(number, uint32_t(recno));
  // The status byte sits at the same place in every catalogue layout.
  cx.check_failed = plat::get_c(cx.rt.files.buffer(number), kSlotStatusPos) == kEmptySlot ? 1 : 0;
}

}  // namespace

bool code_within_dimensions(const CodeDimensions& d, std::string_view code, int type_lo, int type_hi) {
  if (code.size() != size_t(kKeyCodeLength)) return false;
  const double type = code_type(code);
  if (!(type >= type_lo && type <= type_hi)) return false;
  const double group = code_group(code);
  const double number = code_number(code);
  return group >= 1 && group <= d.groups(int(type)) && number >= 1 && number <= d.per_group(int(type));
}

void validate_ingredient_code(Context& cx) { check_code(cx, 1, 3); }
void validate_subrecipe4_code(Context& cx) { check_code(cx, 4, 4); }
void validate_concept_code(Context& cx) { check_code(cx, 6, 6); }
void validate_subrecipe5_code(Context& cx) { check_code(cx, 5, 5); }

void find_ingredient_record(Context& cx) {
  read_slot(cx, fileno::kIngredients, ingredient_slot(cx.dimensions, cx.code_to_find), cx.ingredient_record_number);
}
void find_subrecipe4_record(Context& cx) {
  read_slot(cx, fileno::kType4, subrecipe4_slot(cx.dimensions, cx.code_to_find), cx.subrecipe4_record_number);
}
void find_concept_record(Context& cx) {
  read_slot(cx, fileno::kConcepts, concept_slot(cx.dimensions, cx.code_to_find), cx.concept_record_number);
}
void find_subrecipe5_record(Context& cx) {
  read_slot(cx, fileno::kType5, subrecipe5_slot(cx.dimensions, cx.code_to_find), cx.subrecipe5_record_number);
}

}  // namespace common
