// Field accessors of the record layouts, the key code, the dimensions, the record-number rule
// and the derived file names.
#include "common/records.hpp"

#include <algorithm>
#include <stdexcept>

#include "plat/numfmt.hpp"

namespace common {

namespace {

// The characters of `s` from 1-based position `pos`, at most `len` of them, as MID$ gave them:
// characters beyond the end of a shorter text are simply missing.
std::string_view mid(std::string_view s, size_t pos, size_t len) {
  // Both bounds are tested first because pos - 1 would wrap round for position 0, and substr
  // throws when its start lies past the end. With "1020015", position 4 and length 4 give "0015";
  // with "102" the same call gives an empty view.
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, len);
}

// The parts may be views into temporaries, as with the strings that name_prefix returns in the
// calls below. They live until the end of the calling expression, and by then the bytes have been
// copied into r.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string r;
  for (auto p : parts) r += p;
  return r;
}

// Positions of repeated fields, as the layouts count them.
int at(int first, int size, int i, int count) { return repeated_field_pos(first, size, i, count); }

}  // namespace

// ---- views ----

RecordView::RecordView(plat::Bytes bytes, int length) : b(bytes) {
  // Only the minimum is checked, so a longer buffer is accepted. The view does not own the bytes:
  // setters write straight into the caller's buffer, which must outlive the record object.
  if (b.size() < size_t(length)) throw std::length_error("record buffer shorter than its layout");
}

// Positions and indexes both count from 1, so a caller that needs a span offset takes 1 off the
// result. Field 3 of two-byte fields starting at 296 stands at 296 + 2 * 2 = 300. A bad index
// throws here rather than landing in a neighbouring field.
int repeated_field_pos(int first, int size, int i, int count) {
  if (i < 1 || i > count) throw std::out_of_range("field index outside its repeated field");
  return first + size * (i - 1);
}

// ---- key code ----

double code_type(std::string_view code) { return plat::text_value(mid(code, 1, 1)); }
// A code is one type digit, two group digits and four number digits: "1020015" is type 1, group 2,
// number 15. These widths set the limits that dimensions_addressable checks.
double code_group(std::string_view code) { return plat::text_value(mid(code, 2, 2)); }
double code_number(std::string_view code) { return plat::text_value(mid(code, 4, 4)); }

// The dashes are put in whatever the length of the code: "1020015" becomes "1-02-0015", and an
// empty code becomes "--".
std::string key_code_display(std::string_view code) {
  return join({mid(code, 1, 1), "-", mid(code, 2, 2), "-", mid(code, 4, 4)});
}

// Number 0001 of a group stands for its title, whatever the type and group digits. The comparison
// is on text, so the leading zeros must be there. The length test comes first because substr(3, 4)
// throws on a code shorter than three characters.
bool is_group_title(std::string_view code) { return code.size() >= 7 && code.substr(3, 4) == "0001"; }

// ---- dimensions ----

double CodeDimensions::at(int i) const {
  // Each odd index is a group count and the even index after it the codes per group of the same
  // kind; dimensions_addressable relies on that pairing. The order is not that of the type digits:
  // concepts are at 9 and 10, before type 5 at 11 and 12. An index outside 1 to 12 reads as 0.
  switch (i) {
    case 1: return raw_material_groups;
    case 2: return raw_material_per_group;
    case 3: return labour_groups;
    case 4: return labour_per_group;
    case 5: return equipment_groups;
    case 6: return equipment_per_group;
    case 7: return type4_groups;
    case 8: return type4_per_group;
    case 9: return concept_groups;
    case 10: return concept_per_group;
    case 11: return type5_groups;
    case 12: return type5_per_group;
    default: return 0;
  }
}

// The numbering must stay the same as in at(). An index outside 1 to 12 is dropped without a sign
// to the caller.
void CodeDimensions::set(int i, double v) {
  switch (i) {
    case 1: raw_material_groups = v; break;
    case 2: raw_material_per_group = v; break;
    case 3: labour_groups = v; break;
    case 4: labour_per_group = v; break;
    case 5: equipment_groups = v; break;
    case 6: equipment_per_group = v; break;
    case 7: type4_groups = v; break;
    case 8: type4_per_group = v; break;
    case 9: concept_groups = v; break;
    case 10: concept_per_group = v; break;
    case 11: type5_groups = v; break;
    case 12: type5_per_group = v; break;
    default: break;
  }
}

// Indexed by type number, not by the position that at() uses: type 5 is type5 and type 6 the
// concepts, the reverse of their order there. An unknown type gives 0 groups.
double CodeDimensions::groups(int type) const {
  switch (type) {
    case 1: return raw_material_groups;
    case 2: return labour_groups;
    case 3: return equipment_groups;
    case 4: return type4_groups;
    case 5: return type5_groups;
    case 6: return concept_groups;
    default: return 0;
  }
}

// The type numbers must match those of groups(), since the two values together describe one block
// of codes.
double CodeDimensions::per_group(int type) const {
  switch (type) {
    case 1: return raw_material_per_group;
    case 2: return labour_per_group;
    case 3: return equipment_per_group;
    case 4: return type4_per_group;
    case 5: return type5_per_group;
    case 6: return concept_per_group;
    default: return 0;
  }
}

// ---- record-number rule ----

namespace {
// Slots count from 1 within the base. With 100 codes per group and base 0, "1020015" gives (2 - 1)
// * 100 + 15 = 115. Slots are distinct only while the number stays within 1 to per_group: number
// 101 of group 1 would also give 101, the slot of group 2, number 1.
double slot(std::string_view code, double per_group, double base) {
  return (code_group(code) - 1) * per_group + code_number(code) + base;
}
}  // namespace

// Raw material, labour and equipment share one run of slots, laid end to end. With 10 groups of
// 100 raw materials and 5 groups of 20 labour codes the bases are 0, 1000 and 1100. Changing a
// dimension therefore moves every block behind it.
double ingredient_block_base(const CodeDimensions& d, double type) {
  const double block1 = d.raw_material_groups * d.raw_material_per_group;
  if (type == 1) return 0;
  if (type == 2) return block1;
  return block1 + d.labour_groups * d.labour_per_group;
}

// Any type other than 1 or 2 is taken as equipment, both here and in ingredient_block_base; the
// two choices must agree. With the bases 0, 1000 and 1100 and 50 equipment codes per group,
// "3020005" gives 1100 + 50 + 5 = 1155.
double ingredient_slot(const CodeDimensions& d, std::string_view code) {
  const double type = code_type(code);
  const double per_group = type == 1 ? d.raw_material_per_group
                           : type == 2 ? d.labour_per_group
                                       : d.equipment_per_group;
  return slot(code, per_group, ingredient_block_base(d, type));
}

// This slot and the two below start from base 0, as each kind has a numbering of its own. The type
// digit is not looked at, so the caller must pick the function that fits the code.
double subrecipe4_slot(const CodeDimensions& d, std::string_view code) { return slot(code, d.type4_per_group, 0); }
double concept_slot(const CodeDimensions& d, std::string_view code) { return slot(code, d.concept_per_group, 0); }
double subrecipe5_slot(const CodeDimensions& d, std::string_view code) { return slot(code, d.type5_per_group, 0); }

// Steps through the pairs of at(): a group count must fit the two group digits of a code, and a
// per-group count the four number digits. 99 groups pass and 100 do not; zero passes, for a kind
// that is not used.
bool dimensions_addressable(const CodeDimensions& d) {
  for (int i = 1; i <= kDimensionCount; i += 2)
    if (d.at(i) < 0 || d.at(i) > 99 || d.at(i + 1) < 0 || d.at(i + 1) > 9999) return false;
  return true;
}

// This is also the highest slot ingredient_slot gives for codes within the dimensions. With 10 x
// 100, 5 x 20 and 4 x 50 the count is 1300, and "3040050" gives 1100 + 150 + 50 = 1300.
double ingredient_slot_count(const CodeDimensions& d) {
  return d.raw_material_groups * d.raw_material_per_group + d.labour_groups * d.labour_per_group +
         d.equipment_groups * d.equipment_per_group;
}
double subrecipe4_slot_count(const CodeDimensions& d) { return d.type4_groups * d.type4_per_group; }
double concept_slot_count(const CodeDimensions& d) { return d.concept_groups * d.concept_per_group; }
double subrecipe5_slot_count(const CodeDimensions& d) { return d.type5_groups * d.type5_per_group; }

// ---- derived names ----

std::string name_prefix(std::string_view n) { return std::string(mid(n, 1, 2)); }
// A full name has 12 characters: prefix 1-2, tag 3-5, installation code 6-8, extension with its
// dot 9-12. "XXMPR001.DAT" splits into "XX", "MPR", "001" and ".DAT". A shorter name yields short
// or empty pieces, not an error.
std::string file_tag(std::string_view n) { return std::string(mid(n, 3, 3)); }
std::string installation_code(std::string_view n) { return std::string(mid(n, 6, 3)); }
std::string name_extension(std::string_view n) { return std::string(mid(n, 9, 4)); }

namespace {
// The other file of the same installation: the data file's name with another tag.
std::string retagged(std::string_view n, std::string_view tag) {
  // Only positions 3 to 5 change: "XXMPR001.DAT" with "LCC" becomes "XXLCC001.DAT". The tag must
  // have three characters for the result to split again by the same positions.
  return join({name_prefix(n), tag, installation_code(n), name_extension(n)});
}
// The tag, the installation code and the extension's dot, then "JXT".
std::string jxt_file_name(std::string_view n, std::string_view tag) {
  // Four characters from position 6 bring the dot along, so "XXMPR001.DAT" with "PLC" becomes
  // "XXPLC001.JXT".
  return join({name_prefix(n), tag, mid(n, 6, 4), "JXT"});
}
}  // namespace

std::string lcc_file_name(std::string_view n4) { return retagged(n4, "LCC"); }
std::string vpl_file_name(std::string_view n4) { return retagged(n4, "VPL"); }
std::string plc_file_name(std::string_view n4) { return jxt_file_name(n4, "PLC"); }
std::string lci_file_name(std::string_view n1) { return retagged(n1, "LCI"); }
std::string tit_file_name(std::string_view n1) { return jxt_file_name(n1, "TIT"); }
std::string tsa_file_name(std::string_view n1) { return jxt_file_name(n1, "TSA"); }
// Here the extension is fixed and carries its own dot, so only the three-character installation
// code is taken, not four as in jxt_file_name.
std::string sub_file_name(std::string_view n1) { return join({name_prefix(n1), "SUB", installation_code(n1), ".ALM"}); }
// "C:" replaces the prefix of the data file, so the index name points to that drive wherever the
// data file is: "XXMPR001.DAT" gives "C:097001.DAT".
std::string concept_index_file_name(std::string_view n1) {
  return join({"C:", "097", installation_code(n1), name_extension(n1)});
}
std::string ingredient_index_file_name(std::string_view n1) {
  return join({"C:", "102", installation_code(n1), name_extension(n1)});
}
std::string cua_csv_file_name(std::string_view n1) { return join({"CUA", installation_code(n1), ".CSV"}); }
// Only the extension is taken over, so names that differ just in installation code lead to the
// same file: "XXMPR001.DAT" and "XXMPR002.DAT" both give "FECHA.DAT".
std::string backup_date_file_name(std::string_view n1) { return join({"FECHA", name_extension(n1)}); }

// ---- accessor helpers ----
// One line per field: the position and length live here and nowhere else (the field sets that
// several layouts share, the catalogue head and the dimension block, are in the header).

#define VRN_TEXT(Rec, name, pos, len)                                                   \
  std::string Rec::name() const { return plat::get_text(b, pos, len); }                 \
  void Rec::set_##name(std::string_view v) { plat::put_text(b, pos, len, v); }
// Two bytes at a 1-based position: the HandOffRecord integers at 1, 3 and 5 end right before the
// text at 7. No macro checks for overlap, so a moved field needs its neighbours' positions
// compared by hand.
#define VRN_I2(Rec, name, pos)                                 \
  int16_t Rec::name() const { return plat::get_i2(b, pos); } \
  void Rec::set_##name(int16_t v) { plat::put_i2(b, pos, v); }
// Four bytes: the ControlRecord percentages at 260, 264 and 268 end right before the text at 272.
#define VRN_S4(Rec, name, pos)                               \
  float Rec::name() const { return plat::get_s4(b, pos); } \
  void Rec::set_##name(float v) { plat::put_s4(b, pos, v); }
// Eight bytes: the purchase unit cost at 58 ends right before the analysis unit at 66.
#define VRN_D8(Rec, name, pos)                                \
  double Rec::name() const { return plat::get_d8(b, pos); } \
  void Rec::set_##name(double v) { plat::put_d8(b, pos, v); }
// Copies the stored bytes with no conversion to numbers, so a block moves from one record to
// another bit for bit. It lies over the single percentage fields that start at the same position:
// setting either changes what the other reads.
#define VRN_PCTS(Rec, pos)                                                                    \
  PercentageBytes Rec::percentage_bytes() const {                                             \
    PercentageBytes v;                                                                        \
    std::copy_n(b.begin() + (pos - 1), v.size(), v.begin());                                  \
    return v;                                                                                 \
  }                                                                                           \
  void Rec::set_percentage_bytes(const PercentageBytes& v) { std::copy(v.begin(), v.end(), b.begin() + (pos - 1)); }
#define VRN_C(Rec, name, pos)                                 \
  uint8_t Rec::name() const { return plat::get_c(b, pos); } \
  void Rec::set_##name(uint8_t v) { plat::put_c(b, pos, v); }

// ---- ComponentLine ----

ComponentLine::ComponentLine(plat::Bytes bytes) : RecordView(bytes, kLength) { b = b.first(kLength); }
// Seven bytes of code and four of quantity fill 11 bytes. The blocks of lines in the sub-recipe
// and concept records are spaced by this length.
VRN_TEXT(ComponentLine, component_code, 1, 7)
VRN_S4(ComponentLine, component_quantity, 8)

namespace {
ComponentLine line_at(plat::Bytes b, int first, int line, int count) {
  return ComponentLine(b.subspan(size_t(at(first, ComponentLine::kLength, line, count) - 1), ComponentLine::kLength));
}
void put_line(plat::Bytes b, int first, int line, int count, std::string_view code, float quantity) {
  ComponentLine l = line_at(b, first, line, count);
  l.set_component_code(code);
  l.set_component_quantity(quantity);
}
}  // namespace

// ---- IngredientRecord ----

VRN_TEXT(IngredientRecord, purchase_unit, 54, 4)
VRN_D8(IngredientRecord, purchase_unit_cost, 58)
VRN_TEXT(IngredientRecord, analysis_unit, 66, 4)
VRN_D8(IngredientRecord, analysis_unit_cost, 70)
VRN_TEXT(IngredientRecord, ingredient_date, 78, 6)
VRN_D8(IngredientRecord, conversion_factor, 116)
double IngredientRecord::conversion_factor_used() const {
  // A stored 0 counts as 1, so multiplying or dividing by the result leaves the amount as it is.
  // The plain conversion_factor() still shows the 0.
  const double f = conversion_factor();
  return f == 0 ? 1 : f;
}

// ---- ControlRecord ----

VRN_TEXT(ControlRecord, company_name, 1, 35)
VRN_TEXT(ControlRecord, system_password, 60, 4)
VRN_S4(ControlRecord, uh_pct, 260)
VRN_S4(ControlRecord, ind_pct, 264)
VRN_S4(ControlRecord, iva_pct, 268)
VRN_PCTS(ControlRecord, 260)
VRN_TEXT(ControlRecord, spare_switch, 272, 2)
VRN_TEXT(ControlRecord, short_description_switch, 274, 2)
VRN_TEXT(ControlRecord, recipe_costing_switch, 276, 2)
VRN_TEXT(ControlRecord, last_sales_date, 278, 6)
VRN_C(ControlRecord, report_unit, 284)
VRN_C(ControlRecord, include_waste, 285)
VRN_TEXT(ControlRecord, warehouse_print_flags, 286, 9)
VRN_C(ControlRecord, spare_byte, 295)
int16_t ControlRecord::warehouse_groups(int w) const { return plat::get_i2(b, at(296, 2, w, 9)); }
// Nine two-byte counts fill positions 296 to 313, right up to plu_iva_pct at 314.
void ControlRecord::set_warehouse_groups(int w, int16_t v) { plat::put_i2(b, at(296, 2, w, 9), v); }
VRN_S4(ControlRecord, plu_iva_pct, 314)
VRN_TEXT(ControlRecord, report_flags, 318, 10)

// ---- SubRecipeRecord ----

VRN_TEXT(SubRecipeRecord, sub_recipe_unit, 47, 4)
ComponentLine SubRecipeRecord::component_lines(int line) const { return line_at(b, 51, line, kLines); }
void SubRecipeRecord::set_component_lines(int line, std::string_view code, float quantity) {
  put_line(b, 51, line, kLines, code, quantity);
}

// ---- ConceptRecord ----

std::string ConceptRecord::description_line(int line) const { return plat::get_text(b, at(9, 64, line, 3), 64); }
// Three lines of 64 bytes start at 9, 73 and 137 and end at 200, right before the sale unit at
// 201.
void ConceptRecord::set_description_line(int line, std::string_view v) { plat::put_text(b, at(9, 64, line, 3), 64, v); }
VRN_TEXT(ConceptRecord, sale_unit, 201, 4)
ComponentLine ConceptRecord::raw_material_lines(int line) const { return line_at(b, 205, line, kLines); }
void ConceptRecord::set_raw_material_lines(int line, std::string_view code, float quantity) {
  put_line(b, 205, line, kLines, code, quantity);
}
ComponentLine ConceptRecord::labour_lines(int line) const { return line_at(b, 315, line, kLines); }
void ConceptRecord::set_labour_lines(int line, std::string_view code, float quantity) {
  put_line(b, 315, line, kLines, code, quantity);
}
ComponentLine ConceptRecord::equipment_lines(int line) const { return line_at(b, 425, line, kLines); }
void ConceptRecord::set_equipment_lines(int line, std::string_view code, float quantity) {
  put_line(b, 425, line, kLines, code, quantity);
}
// Reaches the three blocks above by number: section 1 is raw material at 205, section 2 labour at
// 315, section 3 equipment at 425. This works only while the blocks are of equal size and follow
// each other without a gap.
ComponentLine ConceptRecord::recipe_line(int section, int line) const {
  return line_at(b, at(205, kLines * ComponentLine::kLength, section, 3), line, kLines);
}
// One four-byte percentage per line number, behind the equipment block: with ten lines they fill
// 535 to 574, and mando_pct follows at 575.
float ConceptRecord::waste_pcts(int line) const { return plat::get_s4(b, at(535, 4, line, kLines)); }
void ConceptRecord::set_waste_pcts(int line, float v) { plat::put_s4(b, at(535, 4, line, kLines), v); }
VRN_S4(ConceptRecord, mando_pct, 575)
VRN_C(ConceptRecord, print_group, 579)
VRN_D8(ConceptRecord, ideal_cost_pct, 618)
VRN_D8(ConceptRecord, unit_cost, 634)
VRN_TEXT(ConceptRecord, concept_class, 658, 8)
VRN_D8(ConceptRecord, sale_price, 666)

// ---- DataFileListRecord ----

VRN_TEXT(DataFileListRecord, ingredient_file_name, 1, 12)
VRN_TEXT(DataFileListRecord, type4_file_name, 13, 12)
VRN_TEXT(DataFileListRecord, concept_file_name, 25, 12)
VRN_TEXT(DataFileListRecord, fifth_file_name, 37, 12)
VRN_TEXT(DataFileListRecord, parameters_file_name, 49, 12)
VRN_TEXT(DataFileListRecord, type5_file_name, 61, 12)

// ---- HandOffRecord ----

VRN_I2(HandOffRecord, parameters_record_number, 1)
VRN_I2(HandOffRecord, company_name_length, 3)
VRN_I2(HandOffRecord, spare_integer, 5)
VRN_TEXT(HandOffRecord, company_name, 7, 35)
VRN_TEXT(HandOffRecord, today_day, 66, 2)
VRN_TEXT(HandOffRecord, today_month_name, 68, 3)
VRN_TEXT(HandOffRecord, today_year, 71, 2)
VRN_TEXT(HandOffRecord, ingredient_file_name, 73, 12)
VRN_TEXT(HandOffRecord, parameters_file_name, 85, 12)
VRN_TEXT(HandOffRecord, type4_file_name, 97, 12)
VRN_TEXT(HandOffRecord, concept_file_name, 109, 12)
VRN_TEXT(HandOffRecord, fifth_file_name, 121, 12)
VRN_TEXT(HandOffRecord, type5_file_name, 133, 12)
VRN_S4(HandOffRecord, uh_pct, 145)
VRN_S4(HandOffRecord, ind_pct, 149)
VRN_S4(HandOffRecord, iva_pct, 153)
VRN_PCTS(HandOffRecord, 145)
VRN_TEXT(HandOffRecord, spare_switch, 157, 2)
VRN_TEXT(HandOffRecord, short_description_switch, 159, 2)
VRN_TEXT(HandOffRecord, recipe_costing_switch, 161, 2)
VRN_TEXT(HandOffRecord, colour_settings, 163, 40)
VRN_S4(HandOffRecord, spare_single, 203)
VRN_TEXT(HandOffRecord, today_date, 221, 6)
VRN_TEXT(HandOffRecord, filler, 227, 30)

// ---- small control records ----

VRN_C(SystemStateRecord, system_state, 1)

VRN_TEXT(AccessPasswordRecord, access_password, 39, 5)

VRN_TEXT(ColourRecord, colour_settings, 1, 40)

VRN_TEXT(InterfaceDateRecord, today_date, 1, 6)
VRN_TEXT(InterfaceDateRecord, today_day, 7, 2)
VRN_TEXT(InterfaceDateRecord, today_month_name, 9, 3)
VRN_TEXT(InterfaceDateRecord, today_year, 12, 2)
VRN_TEXT(BackupDateRecord, backup_date, 1, 6)
VRN_TEXT(BackupDateRecord, backup_time, 7, 5)

VRN_TEXT(ProcessFlagsRecord, process_flags, 1, 104)
uint8_t ProcessFlagsRecord::flag(int n) const { return plat::get_c(b, at(1, 1, n, kFlags)); }
// Stores the byte as given, and the same byte is one character of process_flags(). Callers
// therefore pass the characters '0' or '1', not the numbers 0 and 1.
void ProcessFlagsRecord::set_flag(int n, uint8_t v) { plat::put_c(b, at(1, 1, n, kFlags), v); }

// ---- TitRecord, LccRecord ----

VRN_TEXT(TitRecord, title, 1, 20)

VRN_TEXT(LccRecord, plu, 1, 5)
double LccRecord::centre_quantities(int centre) const { return plat::get_d8(b, at(6, 8, centre, kCentres)); }
void LccRecord::set_centre_quantities(int centre, double v) { plat::put_d8(b, at(6, 8, centre, kCentres), v); }
// Gives the stored eight bytes as a view, so writing to them changes the record.
plat::Bytes LccRecord::centre_quantity_slot(int centre) const {
  return b.subspan(size_t(at(6, 8, centre, kCentres) - 1), 8);
}
// Offset 5 is position 6 counted from 0; it must move together with the 6 in the accessors above.
plat::Bytes LccRecord::centre_quantity_slots() const { return b.subspan(5, size_t(8 * kCentres)); }
// Tests the bytes, not the value: eight spaces mark a slot with no number in it, which differs
// from a stored 0.0. Ask this before centre_quantities, which would decode the spaces as a number.
bool LccRecord::centre_quantity_blank(int centre) const {
  const plat::Bytes slot = centre_quantity_slot(centre);
  return std::all_of(slot.begin(), slot.end(), [](uint8_t c) { return c == ' '; });
}
// Leaves the PLU and the blocks from position 78 on as they are. Afterwards no slot counts as
// blank any more.
void LccRecord::zero_centre_quantities() {
  for (int n = 1; n <= kCentres; ++n) set_centre_quantities(n, 0.0);
}
// The blocks start where the quantities end, as nine times 8 bytes from position 6 reach 77. There
// is one for each centre, and the result is a view into the record.
plat::Bytes LccRecord::block(int k) const { return b.subspan(size_t(at(78, kBlockLength, k, kCentres) - 1), kBlockLength); }

// ---- SubRecord ----

VRN_C(SubRecord, slot_status, 1)
VRN_TEXT(SubRecord, group_name, 2, 15)

}  // namespace common
