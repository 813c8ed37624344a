// Record layouts against hand-built bytes: every field is read from bytes placed by hand at its
// position, and every setter must change exactly its own bytes, leaving the rest of the record
// as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "common/centre_files.hpp"
#include "common/context.hpp"
#include "common/group_names.hpp"
#include "common/records.hpp"
#include "common/records_inventory.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/temp_dir.hpp"

using namespace common;
using Buf = std::vector<uint8_t>;

namespace {

// How a field is stored: characters, a 2-byte integer, a 4-byte real, an 8-byte real, or one byte
// read as a number from 0 to 255.
enum class Kind { Text, I2, S4, D8, C };

// One row of a layout table. `pos` counts from 1, so the field starts at offset pos - 1 of the
// buffer. A Text row fills the text pair of functions and leaves the number pair null, the other
// kinds the reverse; `kind` tells which pair may be called.
struct Field {
  std::string name;
  int pos;
  int len;
  Kind kind;
  std::function<std::string(plat::Bytes)> get_text;
  std::function<void(plat::Bytes, std::string_view)> set_text;
  std::function<double(plat::Bytes)> get_num;
  std::function<void(plat::Bytes, double)> set_num;
};

// The accessor's name serves three times: as the label in a failure message, as the getter, and
// behind set_ as the setter. So a record's getter and setter must share one name. The record is
// only a view, built anew over the buffer for each call.
#define TEXT(Rec, f, pos, len)                                                                     \
  Field{#f, pos, len, Kind::Text, [](plat::Bytes b) { return Rec{b}.f(); },                        \
        [](plat::Bytes b, std::string_view v) { Rec{b}.set_##f(v); }, nullptr, nullptr}
// The length follows from the kind, so a row cannot give a wrong one. T is the setter's own type:
// the table works in double, and the cast brings the value back, -2 to int16_t or 200 to uint8_t.
#define NUM(Rec, f, pos, kind, T)                                                                  \
  Field{#f, pos, kind == Kind::I2 ? 2 : kind == Kind::S4 ? 4 : kind == Kind::D8 ? 8 : 1, kind,     \
        nullptr, nullptr, [](plat::Bytes b) { return double(Rec{b}.f()); },                        \
        [](plat::Bytes b, double v) { Rec{b}.set_##f(T(v)); }}

// Hand encodings of the values the table uses: -2 as I2, 1.5 as S4 and as D8 (IEEE 754
// little-endian), 200 as a status character.
const Buf kI2MinusTwo = {0xFE, 0xFF};
// 1.5 is 0x3FC00000 as a single and 0x3FF8000000000000 as a double, here with the lowest byte
// first.
const Buf kS4OnePointFive = {0x00, 0x00, 0xC0, 0x3F};
const Buf kD8OnePointFive = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F};
// 200 lies above 127, so a getter that took the byte as signed would give -56 and fail.
const Buf kC200 = {0xC8};
// The filler is neither a blank nor a zero nor a byte of the hand values, so a stray pad or a
// number written one place off stands out against it.
constexpr uint8_t kBackground = 0xA5;

double hand_value(Kind k) { return k == Kind::I2 ? -2 : k == Kind::C ? 200 : 1.5; }
// Text has no number bytes; check_layout handles it in its own branch and never asks here, so the
// default stands for C alone.
const Buf& hand_bytes(Kind k) {
  switch (k) {
    case Kind::I2: return kI2MinusTwo;
    case Kind::S4: return kS4OnePointFive;
    case Kind::D8: return kD8OnePointFive;
    default: return kC200;
  }
}

// Text of `len` characters that differs at every position, ending in a blank so that padding is
// seen to come back as stored.
std::string sample_text(int len) {
  // A length of 7 gives "ABCDEF ", and a length of 1 gives just the blank.
  std::string s;
  for (int i = 0; i < len - 1; ++i) s += char('A' + i % 26);
  s += ' ';
  return s.substr(0, size_t(len));
}

// Each field is tried on fresh buffers of its own, so a table may list overlapping fields, such as
// a whole text and its parts or a named field and its indexed form. Bytes that no row names are
// not read, but they must survive every write.
void check_layout(int length, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // The last byte of a field is pos + len - 1. The check has to stop the test here, because the
    // copies below would otherwise run past the buffer.
    ASSERT_LE(f.pos + f.len - 1, length);
    // Reading: the value placed by hand at the field's bytes.
    Buf rec(size_t(length), kBackground);
    // Taken before the value is placed, so `expected` is still plain filler. It is built up by
    // hand below and compared with what the setter wrote.
    Buf expected = rec;
    if (f.kind == Kind::Text) {
      const std::string t = sample_text(f.len);
      std::memcpy(rec.data() + f.pos - 1, t.data(), t.size());
      EXPECT_EQ(f.get_text(rec), t);
      // Writing a short value pads with blanks; a long one is cut; nothing else changes.
      Buf w(size_t(length), kBackground);
      // The second byte lies above 127 and must pass through unchanged, as accented letters do. In
      // a field of one character just the Z would be left.
      f.set_text(w, "Z\x82");
      std::memset(expected.data() + f.pos - 1, ' ', size_t(f.len));
      expected[size_t(f.pos - 1)] = 'Z';
      if (f.len > 1) expected[size_t(f.pos)] = 0x82;
      EXPECT_EQ(w, expected);
      // Written over the short value in the same buffer: the whole field becomes "q", and the
      // three characters too many must not reach the bytes behind it.
      f.set_text(w, std::string(size_t(f.len) + 3, 'q'));
      std::memset(expected.data() + f.pos - 1, 'q', size_t(f.len));
      EXPECT_EQ(w, expected);
    } else {
      const Buf& hb = hand_bytes(f.kind);
      // Guards the copy below and at the same time proves that the length worked out from the kind
      // fits the hand-made bytes.
      ASSERT_EQ(int(hb.size()), f.len);
      std::memcpy(rec.data() + f.pos - 1, hb.data(), hb.size());
      EXPECT_EQ(f.get_num(rec), hand_value(f.kind));
      Buf w(size_t(length), kBackground);
      f.set_num(w, hand_value(f.kind));
      std::memcpy(expected.data() + f.pos - 1, hb.data(), hb.size());
      EXPECT_EQ(w, expected);
    }
  }
}

// The component lines of a list starting at `first`, each 11 bytes: code 7, quantity S4.
template <class Rec>
void add_lines(std::vector<Field>& fs, const char* name, int first, int count,
               ComponentLine (Rec::*get)(int) const,
               void (Rec::*set)(int, std::string_view, float)) {
  for (int i = 1; i <= count; ++i) {
    const int pos = first + 11 * (i - 1);
    fs.push_back(Field{std::string(name) + " code " + std::to_string(i), pos, 7, Kind::Text,
                       [=](plat::Bytes b) { return (Rec{b}.*get)(i).component_code(); },
                       [=](plat::Bytes b, std::string_view v) { (Rec{b}.*get)(i).set_component_code(v); },
                       nullptr, nullptr});
    fs.push_back(Field{std::string(name) + " quantity " + std::to_string(i), pos + 7, 4, Kind::S4, nullptr,
                       nullptr, [=](plat::Bytes b) { return double((Rec{b}.*get)(i).component_quantity()); },
                       [=](plat::Bytes b, double v) { (Rec{b}.*get)(i).set_component_quantity(float(v)); }});
  }
  // The setter of a whole line writes the code, padded, and the quantity, and nothing else.
  Buf w(size_t(Rec::kLength), kBackground);
  Buf expected = w;
  (Rec{w}.*set)(count, "12", 1.5f);
  // The last line is the one tried, where a wrong step would run out of the list. With 20 lines
  // from 51 it starts at 51 + 11 x 19 = 260 and ends at 270.
  const int pos = first + 11 * (count - 1);
  std::memcpy(expected.data() + pos - 1, "12     ", 7);
  // The quantity is at position pos + 7 counted from 1, which is offset pos + 6.
  std::memcpy(expected.data() + pos + 6, kS4OnePointFive.data(), 4);
  EXPECT_EQ(w, expected) << name;
}

}  // namespace

// The lengths are part of the file format: record n starts at (n - 1) x length, so a length that
// is off by one shifts every record after the first.
TEST(Records, LengthsOfTheLayouts) {
  EXPECT_EQ(IngredientRecord::kLength, 123);
  EXPECT_EQ(ControlRecord::kLength, 512);
  EXPECT_EQ(SubRecipeRecord::kLength, 270);
  EXPECT_EQ(ConceptRecord::kLength, 673);
  EXPECT_EQ(FifthFileRecord::kLength, 68);
  EXPECT_EQ(DataFileListRecord::kLength, 72);
  EXPECT_EQ(HandOffRecord::kLength, 256);
  EXPECT_EQ(SystemStateRecord::kLength, 1);
  EXPECT_EQ(AccessPasswordRecord::kLength, 43);
  EXPECT_EQ(ColourRecord::kLength, 40);
  EXPECT_EQ(InterfaceDateRecord::kLength, 13);
  EXPECT_EQ(BackupDateRecord::kLength, 11);
  EXPECT_EQ(TitRecord::kLength, 20);
  EXPECT_EQ(LccRecord::kLength, 941);
  EXPECT_EQ(ProcessFlagsRecord::kLength, 104);
  EXPECT_EQ(SubRecord::kLength, 114);
}

TEST(Records, IngredientRecord) {
  using R = IngredientRecord;
  // The table has no row for bytes 84 to 115. The conversion factor starts at 116 and its eight
  // bytes end at 123, the last of the record.
  check_layout(R::kLength, {TEXT(R, key_code, 1, 7), NUM(R, slot_status, 8, Kind::C, uint8_t),
                            TEXT(R, description, 9, 45), TEXT(R, purchase_unit, 54, 4),
                            NUM(R, purchase_unit_cost, 58, Kind::D8, double), TEXT(R, analysis_unit, 66, 4),
                            NUM(R, analysis_unit_cost, 70, Kind::D8, double), TEXT(R, ingredient_date, 78, 6),
                            NUM(R, conversion_factor, 116, Kind::D8, double)});
  Buf rec(R::kLength, 0);
  R r{rec};
  EXPECT_EQ(r.conversion_factor_used(), 1.0);  // a stored 0 counts as 1
  r.set_conversion_factor(12.5);
  EXPECT_EQ(r.conversion_factor_used(), 12.5);
  // Offset 7 is byte 8, the slot status. The value 255 alone marks an empty slot; 254, its
  // neighbour, is a slot in use.
  rec[7] = 255;
  EXPECT_TRUE(r.empty_slot());
  rec[7] = 254;
  EXPECT_FALSE(r.empty_slot());
}

TEST(Records, ControlRecord) {
  using R = ControlRecord;
  // The twelve dimensions run without a gap from 36 to 59, always the number of groups followed by
  // the codes per group. The system password follows at 60.
  std::vector<Field> fs = {
      TEXT(R, company_name, 1, 35),
      NUM(R, raw_material_groups, 36, Kind::I2, int16_t),
      NUM(R, raw_material_per_group, 38, Kind::I2, int16_t),
      NUM(R, labour_groups, 40, Kind::I2, int16_t),
      NUM(R, labour_per_group, 42, Kind::I2, int16_t),
      NUM(R, equipment_groups, 44, Kind::I2, int16_t),
      NUM(R, equipment_per_group, 46, Kind::I2, int16_t),
      NUM(R, type4_groups, 48, Kind::I2, int16_t),
      NUM(R, type4_per_group, 50, Kind::I2, int16_t),
      NUM(R, concept_groups, 52, Kind::I2, int16_t),
      NUM(R, concept_per_group, 54, Kind::I2, int16_t),
      NUM(R, type5_groups, 56, Kind::I2, int16_t),
      NUM(R, type5_per_group, 58, Kind::I2, int16_t),
      TEXT(R, system_password, 60, 4),
      NUM(R, uh_pct, 260, Kind::S4, float),
      NUM(R, ind_pct, 264, Kind::S4, float),
      NUM(R, iva_pct, 268, Kind::S4, float),
      TEXT(R, spare_switch, 272, 2),
      TEXT(R, short_description_switch, 274, 2),
      TEXT(R, recipe_costing_switch, 276, 2),
      TEXT(R, last_sales_date, 278, 6),
      NUM(R, report_unit, 284, Kind::C, uint8_t),
      NUM(R, include_waste, 285, Kind::C, uint8_t),
      TEXT(R, warehouse_print_flags, 286, 9),
      NUM(R, spare_byte, 295, Kind::C, uint8_t),
      NUM(R, plu_iva_pct, 314, Kind::S4, float),
      TEXT(R, report_flags, 318, 10),
  };
  // Nine 2-byte counts from 296: warehouse 9 stands at 312 and 313, right before plu_iva_pct at
  // 314.
  for (int w = 1; w <= 9; ++w)
    fs.push_back(Field{"warehouse_groups " + std::to_string(w), 296 + 2 * (w - 1), 2, Kind::I2, nullptr, nullptr,
                       [w](plat::Bytes b) { return double(R{b}.warehouse_groups(w)); },
                       [w](plat::Bytes b, double v) { R{b}.set_warehouse_groups(w, int16_t(v)); }});
  // The same bytes as the named dimensions, reached by number. Dimension 9 is at 36 + 16 = 52,
  // which is concept_groups, so the named and the numbered accessors have to be changed together.
  for (int i = 1; i <= 12; ++i)
    fs.push_back(Field{"dimension " + std::to_string(i), 36 + 2 * (i - 1), 2, Kind::I2, nullptr, nullptr,
                       [i](plat::Bytes b) { return double(R{b}.dimension(i)); },
                       [i](plat::Bytes b, double v) { R{b}.set_dimension(i, int16_t(v)); }});
  check_layout(R::kLength, fs);
  // The parameter block goes from report_unit at 284 to the end of report_flags, 318 + 10 - 1 =
  // 327.
  EXPECT_EQ(R::kParametersFirst, 284);
  EXPECT_EQ(R::kParametersLast, 327);
}

// The concept pair stands before the type-5 pair, in the control record and in the hand-off
// record alike; the whole block goes through CodeDimensions in that order.
TEST(Records, DimensionsInTheirStoredOrder) {
  Buf rec(ControlRecord::kLength, 0);
  // Just the low byte of each pair is set and the high byte stays 0, so the stored integers are 10
  // to 21 in file order. A swapped pair is then seen from its value.
  for (int i = 0; i < 12; ++i) rec[size_t(35 + 2 * i)] = uint8_t(10 + i);  // dimension i+1 = 10+i
  const CodeDimensions d = ControlRecord{rec}.dimensions();
  EXPECT_EQ(d.raw_material_groups, 10);
  EXPECT_EQ(d.type4_per_group, 17);
  EXPECT_EQ(d.concept_groups, 18);
  EXPECT_EQ(d.concept_per_group, 19);
  EXPECT_EQ(d.type5_groups, 20);
  EXPECT_EQ(d.type5_per_group, 21);
  // groups and per_group go by the code type, not by the stored order: type 6 gives the concept
  // pair, stored fifth, and type 5 the pair stored last. A type outside the table, such as 7,
  // gives 0.
  EXPECT_EQ(d.groups(6), 18);
  EXPECT_EQ(d.per_group(5), 21);
  EXPECT_EQ(d.groups(7), 0);
  // The names are counted from 0 while dimension() counts from 1, so kDimensionNames[8] belongs to
  // dimension 9.
  EXPECT_EQ(kDimensionNames[8], "concept_groups");
  EXPECT_EQ(kDimensionNames[10], "type5_groups");

  Buf hand(HandOffRecord::kLength, kBackground);
  HandOffRecord{hand}.set_dimensions(d);
  for (int i = 0; i < 12; ++i) {
    // In the hand-off record the block starts at byte 42, offset 41, with the low byte first; the
    // high byte must be overwritten with 0 and not keep the filler.
    EXPECT_EQ(hand[size_t(41 + 2 * i)], 10 + i) << i;
    EXPECT_EQ(hand[size_t(42 + 2 * i)], 0) << i;
  }
  EXPECT_EQ(hand[40], kBackground);  // byte 41, last of the company name
  EXPECT_EQ(hand[65], kBackground);  // byte 66, today_day
}

TEST(Records, SubRecipeRecord) {
  using R = SubRecipeRecord;
  std::vector<Field> fs = {TEXT(R, key_code, 1, 7), NUM(R, slot_status, 8, Kind::C, uint8_t),
                           TEXT(R, description, 9, 38), TEXT(R, sub_recipe_unit, 47, 4)};
  // Twenty component lines of 11 bytes fill the record from byte 51 to its end at 270, so the list
  // has no room for one more.
  add_lines<R>(fs, "component_lines", 51, 20, &R::component_lines, &R::set_component_lines);
  check_layout(R::kLength, fs);
  EXPECT_EQ(51 + 11 * 20 - 1, R::kLength);
}

TEST(Records, ConceptRecord) {
  using R = ConceptRecord;
  // The rows leave out the three recipe lists, the waste percentages and the single description
  // lines, which the loops below add. Several places between 580 and 657 have no row at all.
  std::vector<Field> fs = {
      TEXT(R, key_code, 1, 7),
      NUM(R, slot_status, 8, Kind::C, uint8_t),
      TEXT(R, description, 9, 192),
      TEXT(R, sale_unit, 201, 4),
      NUM(R, mando_pct, 575, Kind::S4, float),
      NUM(R, print_group, 579, Kind::C, uint8_t),
      NUM(R, ideal_cost_pct, 618, Kind::D8, double),
      NUM(R, unit_cost, 634, Kind::D8, double),
      TEXT(R, concept_class, 658, 8),
      NUM(R, sale_price, 666, Kind::D8, double),
  };
  // The 192 characters of the description seen as three lines of 64, at 9, 73 and 137; the third
  // ends at 200, just before sale_unit.
  for (int l = 1; l <= 3; ++l)
    fs.push_back(Field{"description_line " + std::to_string(l), 9 + 64 * (l - 1), 64, Kind::Text,
                       [l](plat::Bytes b) { return R{b}.description_line(l); },
                       [l](plat::Bytes b, std::string_view v) { R{b}.set_description_line(l, v); }, nullptr, nullptr});
  // Ten singles from 535 to 574, one for each of ten lines, ending where mando_pct begins.
  for (int l = 1; l <= 10; ++l)
    fs.push_back(Field{"waste_pcts " + std::to_string(l), 535 + 4 * (l - 1), 4, Kind::S4, nullptr, nullptr,
                       [l](plat::Bytes b) { return double(R{b}.waste_pcts(l)); },
                       [l](plat::Bytes b, double v) { R{b}.set_waste_pcts(l, float(v)); }});
  // Three lists of ten lines, 110 bytes each: 205, 315 and 425, the last ending at 534 where the
  // waste percentages take over.
  add_lines<R>(fs, "raw_material_lines", 205, 10, &R::raw_material_lines, &R::set_raw_material_lines);
  add_lines<R>(fs, "labour_lines", 315, 10, &R::labour_lines, &R::set_labour_lines);
  add_lines<R>(fs, "equipment_lines", 425, 10, &R::equipment_lines, &R::set_equipment_lines);
  check_layout(R::kLength, fs);

  // recipe_line(section, line) is the same bytes as the section's own lines.
  Buf rec(R::kLength, ' ');
  R r{rec};
  EXPECT_EQ(r.recipe_line(1, 1).b.data(), rec.data() + 204);
  EXPECT_EQ(r.recipe_line(2, 10).b.data(), rec.data() + 314 + 99);
  EXPECT_EQ(r.recipe_line(3, 1).b.data(), rec.data() + 424);
  // A line with a blank code ends its list. One character in the code, written here straight into
  // the buffer, is enough to make it a line in use, and equipment_lines(1) sees it too.
  EXPECT_TRUE(r.recipe_line(3, 1).ends_list());
  rec[424] = '1';
  EXPECT_FALSE(r.equipment_lines(1).ends_list());
}

TEST(Records, ControlFileRecords) {
  {
    using R = DataFileListRecord;
    // Six names of 12 characters fill the 72 bytes. The order is this file's own: the parameters
    // name stands fifth here but second in the hand-off record, so the names cannot be copied
    // across as one block.
    check_layout(R::kLength, {TEXT(R, ingredient_file_name, 1, 12), TEXT(R, type4_file_name, 13, 12),
                              TEXT(R, concept_file_name, 25, 12), TEXT(R, fifth_file_name, 37, 12),
                              TEXT(R, parameters_file_name, 49, 12), TEXT(R, type5_file_name, 61, 12)});
  }
  {
    using R = SystemStateRecord;
    check_layout(R::kLength, {NUM(R, system_state, 1, Kind::C, uint8_t)});
  }
  {
    using R = AccessPasswordRecord;
    // The password is the last five of the 43 bytes. The 38 before it have no accessor and must
    // come through a write unchanged.
    check_layout(R::kLength, {TEXT(R, access_password, 39, 5)});
  }
  {
    using R = ColourRecord;
    check_layout(R::kLength, {TEXT(R, colour_settings, 1, 40)});
  }
  {
    using R = InterfaceDateRecord;
    check_layout(R::kLength, {TEXT(R, today_date, 1, 6), TEXT(R, today_day, 7, 2), TEXT(R, today_month_name, 9, 3),
                              TEXT(R, today_year, 12, 2)});
  }
  {
    using R = BackupDateRecord;
    check_layout(R::kLength, {TEXT(R, backup_date, 1, 6), TEXT(R, backup_time, 7, 5)});
  }
  {
    // Flag n is byte n: the first, the three the kardex registration clears, the last.
    using R = ProcessFlagsRecord;
    // The whole record as one text and single flags over the same bytes; both views must agree on
    // where a flag stands.
    std::vector<Field> fs = {TEXT(R, process_flags, 1, 104)};
    for (int n : {1, 97, 100, 101, 104})
      fs.push_back(Field{"flag " + std::to_string(n), n, 1, Kind::C, nullptr, nullptr,
                         [n](plat::Bytes b) { return double(R{b}.flag(n)); },
                         [n](plat::Bytes b, double v) { R{b}.set_flag(n, uint8_t(v)); }});
    check_layout(R::kLength, fs);
  }
}

TEST(Records, HandOffRecord) {
  using R = HandOffRecord;
  // The table covers the record apart from bytes 207 to 220, the range named by the two constants
  // checked below. It starts right after spare_single, which ends at 206, and today_date follows
  // it at 221.
  check_layout(R::kLength, {
                               NUM(R, parameters_record_number, 1, Kind::I2, int16_t),
                               NUM(R, company_name_length, 3, Kind::I2, int16_t),
                               NUM(R, spare_integer, 5, Kind::I2, int16_t),
                               TEXT(R, company_name, 7, 35),
                               NUM(R, raw_material_groups, 42, Kind::I2, int16_t),
                               NUM(R, raw_material_per_group, 44, Kind::I2, int16_t),
                               NUM(R, labour_groups, 46, Kind::I2, int16_t),
                               NUM(R, labour_per_group, 48, Kind::I2, int16_t),
                               NUM(R, equipment_groups, 50, Kind::I2, int16_t),
                               NUM(R, equipment_per_group, 52, Kind::I2, int16_t),
                               NUM(R, type4_groups, 54, Kind::I2, int16_t),
                               NUM(R, type4_per_group, 56, Kind::I2, int16_t),
                               NUM(R, concept_groups, 58, Kind::I2, int16_t),
                               NUM(R, concept_per_group, 60, Kind::I2, int16_t),
                               NUM(R, type5_groups, 62, Kind::I2, int16_t),
                               NUM(R, type5_per_group, 64, Kind::I2, int16_t),
                               TEXT(R, today_day, 66, 2),
                               TEXT(R, today_month_name, 68, 3),
                               TEXT(R, today_year, 71, 2),
                               TEXT(R, ingredient_file_name, 73, 12),
                               TEXT(R, parameters_file_name, 85, 12),
                               TEXT(R, type4_file_name, 97, 12),
                               TEXT(R, concept_file_name, 109, 12),
                               TEXT(R, fifth_file_name, 121, 12),
                               TEXT(R, type5_file_name, 133, 12),
                               NUM(R, uh_pct, 145, Kind::S4, float),
                               NUM(R, ind_pct, 149, Kind::S4, float),
                               NUM(R, iva_pct, 153, Kind::S4, float),
                               TEXT(R, spare_switch, 157, 2),
                               TEXT(R, short_description_switch, 159, 2),
                               TEXT(R, recipe_costing_switch, 161, 2),
                               TEXT(R, colour_settings, 163, 40),
                               NUM(R, spare_single, 203, Kind::S4, float),
                               TEXT(R, today_date, 221, 6),
                               TEXT(R, filler, 227, 30),
                           });
  EXPECT_EQ(R::kUntouchedFirst, 207);
  EXPECT_EQ(R::kUntouchedLast, 220);
}

TEST(Records, SubRecord) {
  using R = SubRecord;
  check_layout(R::kLength, {NUM(R, slot_status, 1, Kind::C, uint8_t), TEXT(R, group_name, 2, 15)});
  // A record as the suite writes it: status, name, then 98 bytes that no program reads.
  Buf rec(R::kLength, 0xAA);
  // The status is 0 here and the name starts at byte 2, so the copy goes to offset 1. The name
  // comes back with its blanks; cutting them off is left to the caller.
  rec[0] = 0;
  const std::string name = "BEBIDAS        ";
  std::copy(name.begin(), name.end(), rec.begin() + 1);
  R r{rec};
  EXPECT_EQ(r.group_name(), name);
  EXPECT_FALSE(r.empty_slot());
  rec[0] = 255;
  EXPECT_TRUE(r.empty_slot());
  // The names stand behind the first ten records of the file: group 1 is record 11, group 20
  // record 30.
  EXPECT_EQ(group_names_record(1), 11);
  EXPECT_EQ(group_names_record(20), 30);
}

TEST(Records, TitAndLccRecords) {
  {
    using R = TitRecord;
    check_layout(R::kLength, {TEXT(R, title, 1, 20)});
    // The title of centre 1 is record 61, the record that the file test further down writes and
    // finds at the end of the file.
    EXPECT_EQ(R::kCentreBase + 1, 61);
  }
  using R = LccRecord;
  // The code takes bytes 1 to 5 and the nine doubles bytes 6 to 77, so the blocks tested further
  // down begin at offset 77.
  std::vector<Field> fs = {TEXT(R, plu, 1, 5)};
  for (int n = 1; n <= 9; ++n)
    fs.push_back(Field{"centre_quantities " + std::to_string(n), 6 + 8 * (n - 1), 8, Kind::D8, nullptr, nullptr,
                       [n](plat::Bytes b) { return R{b}.centre_quantities(n); },
                       [n](plat::Bytes b, double v) { R{b}.set_centre_quantities(n, v); }});
  check_layout(R::kLength, fs);

  // A record whose quantities were never written holds blanks: nine empty quantities, not nine
  // tiny numbers.
  Buf rec(R::kLength, ' ');
  // Eight blanks read as a double would be a tiny number other than 0. The getter therefore has to
  // look for the blank slot before it decodes.
  R r{rec};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(r.centre_quantities(n), 0.0) << n;
    EXPECT_TRUE(r.centre_quantity_blank(n)) << n;
  }
  // Writing 0 leaves eight zero bytes in the slot, which is a quantity of 0 and no longer a blank.
  // The slot before it keeps its blanks.
  r.set_centre_quantities(9, 0.0);
  EXPECT_FALSE(r.centre_quantity_blank(9));
  EXPECT_TRUE(r.centre_quantity_blank(8));
  // A stored real whose first byte is 0x20 is a value, not a blank slot.
  const uint8_t near_one[8] = {0x20, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  // Slot 3 starts at offset 5 + 16 = 21. The value is a little above 1 and its lowest byte equals
  // a blank, so all eight bytes must be compared before a slot counts as blank.
  std::copy(near_one, near_one + 8, rec.begin() + 5 + 8 * 2);
  EXPECT_FALSE(r.centre_quantity_blank(3));
  EXPECT_EQ(r.centre_quantity_slot(3).data(), rec.data() + 5 + 8 * 2);
  EXPECT_EQ(r.centre_quantity_slots().data(), rec.data() + 5);
  // Nine slots of eight bytes, so the whole row can be handled in one piece without touching the
  // code or the blocks.
  EXPECT_EQ(r.centre_quantity_slots().size(), 72u);
  // The nine 96-byte blocks behind the quantities.
  EXPECT_EQ(r.block(1).data(), rec.data() + 77);
  // Block 9 starts at 77 + 768 = 845 and its 96 bytes end at 941, the end of the record.
  EXPECT_EQ(r.block(9).data(), rec.data() + 77 + 8 * 96);
  EXPECT_EQ(r.block(9).size(), 96u);
  EXPECT_EQ(77 + 9 * 96, R::kLength);
}

// A repeated field of `count` elements of `size` bytes from `first`, through an indexed getter
// and setter.
template <class Rec, class T>
void add_repeated(std::vector<Field>& fs, const char* name, int first, int size, int count, Kind kind,
                  T (Rec::*get)(int) const, void (Rec::*set)(int, T)) {
  // Element i starts at first + size x (i - 1). The ten header amounts from 47, for example, end
  // with the one at 119 to 126, right before document_total at 127.
  for (int i = 1; i <= count; ++i)
    fs.push_back(Field{std::string(name) + " " + std::to_string(i), first + size * (i - 1), size, kind, nullptr,
                       nullptr, [=](plat::Bytes b) { return double((Rec{b}.*get)(i)); },
                       [=](plat::Bytes b, double v) { (Rec{b}.*set)(i, T(v)); }});
}

TEST(Records, InventoryModuleRecords) {
  {
    using R = InventoryFileListRecord;
    std::vector<Field> fs;
    // Nine file names of 12 characters one after another, name j starting at 1 + 12 (j - 1); the
    // ninth takes bytes 97 to 108.
    for (int j = 1; j <= 9; ++j)
      fs.push_back(Field{"name " + std::to_string(j), 1 + 12 * (j - 1), 12, Kind::Text,
                         [j](plat::Bytes b) { return R{b}.inventory_file_names(j); },
                         [j](plat::Bytes b, std::string_view v) { R{b}.set_inventory_file_names(j, v); }, nullptr,
                         nullptr});
    check_layout(R::kLength, fs);
    // The record length of each of the nine files in the order of the list, so lengths[0] belongs
    // to file 1. The order of the names and of the lengths must change together.
    const int lengths[] = {143, 114, 228, 535, 338, 2941, 760, 699, 135};
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(inventory_file_record_length(j), lengths[j - 1]) << j;
  }
  {
    using R = InventoryControlRecord;
    // Four fields far apart in a long record; what lies between them has no row here and must
    // survive a write.
    check_layout(R::kLength, {NUM(R, last_folio, 1, Kind::I2, int16_t), NUM(R, highest_folio, 3, Kind::I2, int16_t),
                              NUM(R, carried_value, 420, Kind::D8, double),
                              NUM(R, kardex_line_count, 511, Kind::S4, float)});
  }
  {
    using R = MovementHeaderRecord;
    // Accessors such as word_14 and byte_46 are named after their position, and the positions in
    // the rows have to agree with those names.
    std::vector<Field> fs = {NUM(R, lead_byte, 1, Kind::C, uint8_t),       TEXT(R, document_reference, 2, 6),
                             TEXT(R, movement_date, 8, 6),                  NUM(R, word_14, 14, Kind::I2, int16_t),
                             NUM(R, word_22, 22, Kind::I2, int16_t),        NUM(R, byte_46, 46, Kind::C, uint8_t),
                             NUM(R, document_total, 127, Kind::D8, double), NUM(R, carried_value, 135, Kind::D8, double),
                             NUM(R, byte_221, 221, Kind::C, uint8_t),       NUM(R, warehouse_digit, 225, Kind::C, uint8_t),
                             NUM(R, byte_226, 226, Kind::C, uint8_t),       NUM(R, word_227, 227, Kind::I2, int16_t)};
    add_repeated<R, double>(fs, "header_amounts", 47, 8, 10, Kind::D8, &R::header_amounts, &R::set_header_amounts);
    check_layout(R::kLength, fs);
  }
  {
    using R = MovementDetailRecord;
    // The columns follow each other without a gap: 24 codes of 7 bytes end at 168, and the three
    // columns of 24 doubles start at 169, 361 and 553. The last one ends at 744, so these two
    // reals stand at 745 and 753.
    std::vector<Field> fs = {NUM(R, real_745, 745, Kind::D8, double), NUM(R, real_753, 753, Kind::D8, double)};
    for (int j = 1; j <= 24; ++j)
      fs.push_back(Field{"code " + std::to_string(j), 1 + 7 * (j - 1), 7, Kind::Text,
                         [j](plat::Bytes b) { return R{b}.detail_codes(j); },
                         [j](plat::Bytes b, std::string_view v) { R{b}.set_detail_codes(j, v); }, nullptr, nullptr});
    add_repeated<R, double>(fs, "quantity", 169, 8, 24, Kind::D8, &R::detail_quantities, &R::set_detail_quantities);
    add_repeated<R, double>(fs, "cost", 361, 8, 24, Kind::D8, &R::detail_costs, &R::set_detail_costs);
    add_repeated<R, double>(fs, "cost again", 553, 8, 24, Kind::D8, &R::detail_costs_again, &R::set_detail_costs_again);
    check_layout(R::kLength, fs);
  }
  {
    using R = InventoryTotalsRecord;
    std::vector<Field> fs = {TEXT(R, latest_movement_date, 318, 6)};
    // Twelve monthly doubles from 222 to 317, followed at once by the date of the latest movement
    // at 318.
    add_repeated<R, double>(fs, "month", 222, 8, 12, Kind::D8, &R::monthly_amounts, &R::set_monthly_amounts);
    check_layout(R::kLength, fs);
  }
  {
    using R = StockRecord;
    std::vector<Field> fs = {NUM(R, stock_cost, 2825, Kind::D8, double), TEXT(R, last_movement_date, 2870, 6),
                             TEXT(R, selection_group_flags, 2876, 20), TEXT(R, stock_reference, 2896, 12)};
    // Warehouse k, month m at 104(k-1) + 8(m-1) inside each of the three blocks.
    for (int k : {1, 4, 9})
      for (int m : {1, 7, 12}) {
        // A warehouse takes 104 bytes, thirteen doubles of which twelve are months. Warehouse 4,
        // month 7 is at 312 + 48 = 360, so its initial stock starts at byte 361, its entries at
        // 1297 and its exits at 2233. Nine warehouses make 936 bytes, the distance from one block
        // to the next.
        const int at = 104 * (k - 1) + 8 * (m - 1);
        const std::string km = std::to_string(k) + "," + std::to_string(m);
        fs.push_back(Field{"initial " + km, 1 + at, 8, Kind::D8, nullptr, nullptr,
                           [=](plat::Bytes b) { return R{b}.initial_stock(k, m); },
                           [=](plat::Bytes b, double v) { R{b}.set_initial_stock(k, m, v); }});
        fs.push_back(Field{"entries " + km, 937 + at, 8, Kind::D8, nullptr, nullptr,
                           [=](plat::Bytes b) { return R{b}.stock_entries(k, m); },
                           [=](plat::Bytes b, double v) { R{b}.set_stock_entries(k, m, v); }});
        fs.push_back(Field{"exits " + km, 1873 + at, 8, Kind::D8, nullptr, nullptr,
                           [=](plat::Bytes b) { return R{b}.stock_exits(k, m); },
                           [=](plat::Bytes b, double v) { R{b}.set_stock_exits(k, m, v); }});
      }
    check_layout(R::kLength, fs);
    // The thirteenth real of a warehouse is no month.
    Buf rec(R::kLength, 0);
    // Month 13 would still lie inside the record, so a check against the buffer's length would let
    // it through; the accessor has to check the month itself.
    EXPECT_THROW(R{rec}.stock_exits(1, 13), std::out_of_range);
  }
  {
    using R = CdxRecord;
    // The rows join without a gap from byte 1 to byte 46, so a field that grew by one byte would
    // push all later ones out of place.
    check_layout(R::kLength,
                 {NUM(R, lead_byte, 1, Kind::C, uint8_t), TEXT(R, key_code, 2, 7), TEXT(R, movement_date, 9, 6),
                  NUM(R, folio, 15, Kind::I2, int16_t), NUM(R, byte_17, 17, Kind::C, uint8_t),
                  NUM(R, byte_18, 18, Kind::C, uint8_t), NUM(R, quantity, 19, Kind::D8, double),
                  NUM(R, unit_cost, 27, Kind::D8, double), NUM(R, line_amount, 35, Kind::D8, double),
                  NUM(R, warehouse_digit, 43, Kind::C, uint8_t), NUM(R, byte_44, 44, Kind::C, uint8_t),
                  NUM(R, word_45, 45, Kind::I2, int16_t)});
  }
}

TEST(DerivedNames, FromTheInventoryListsFirstName) {
  struct Case {
    const char *name, *ins, *tit, *lci, *cdx;
  };
  // The first two characters and the code behind the tag are kept. INS and LCI names always end in
  // .KMN, while CDX keeps the extension it was given. For "ZZART7" the TIT name gets JXT without a
  // dot, as the dot is taken from the given name, which has none.
  const Case cases[] = {
      {"C:ART001.ALM", "C:INS001.KMN", "C:TIT001.JXT", "C:LCI001.KMN", "C:CDX001.ALM"},
      {"D:XYZ042.DAT", "D:INS042.KMN", "D:TIT042.JXT", "D:LCI042.KMN", "D:CDX042.DAT"},
      {"ZZART7", "ZZINS7.KMN", "ZZTIT7JXT", "ZZLCI7.KMN", "ZZCDX7"},  // a shorter name: what it gives
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ins_file_name(c.name), c.ins);
    EXPECT_EQ(inventory_tit_file_name(c.name), c.tit);
    EXPECT_EQ(inventory_lci_file_name(c.name), c.lci);
    EXPECT_EQ(cdx_file_name(c.name), c.cdx);
  }
}

TEST(Records, IndexOutsideARepeatedFieldIsRefused) {
  Buf lcc(LccRecord::kLength, 0), concept_bytes(ConceptRecord::kLength, 0), ctl(ControlRecord::kLength, 0);
  EXPECT_THROW(LccRecord{lcc}.centre_quantities(10), std::out_of_range);
  EXPECT_THROW(LccRecord{lcc}.set_centre_quantities(0, 1), std::out_of_range);
  EXPECT_THROW(ConceptRecord{concept_bytes}.raw_material_lines(11), std::out_of_range);
  EXPECT_THROW(ConceptRecord{concept_bytes}.recipe_line(4, 1), std::out_of_range);
  EXPECT_THROW(ControlRecord{ctl}.warehouse_groups(10), std::out_of_range);
  EXPECT_THROW(ControlRecord{ctl}.dimension(13), std::out_of_range);
  Buf hand(HandOffRecord::kLength, 0), flags(ProcessFlagsRecord::kLength, 0);
  EXPECT_THROW(HandOffRecord{hand}.set_dimension(0, 1), std::out_of_range);
  EXPECT_THROW(ProcessFlagsRecord{flags}.flag(105), std::out_of_range);
  EXPECT_THROW(ProcessFlagsRecord{flags}.set_flag(0, '1'), std::out_of_range);
  // The length is checked when the view is built: 100 bytes are too few for the 123 of an
  // ingredient, so no accessor gets to read beyond the buffer.
  Buf short_buf(100, 0);
  EXPECT_THROW(IngredientRecord{short_buf}, std::length_error);
}

TEST(KeyCode, PartsAndDisplay) {
  // A code is cut by position into type, group and number of one, two and four characters. The
  // display cuts at the same places and shows the characters as they are, blanks and letters
  // included, while the three number functions read what digits they can and give 0 for an empty
  // part.
  struct Case {
    const char* code;
    double type, group, number;
    const char* shown;
  } cases[] = {
      {"6010001", 6, 1, 1, "6-01-0001"},
      {"3120250", 3, 12, 250, "3-12-0250"},
      {"6 10001", 6, 1, 1, "6- 1-0001"},   // a leading blank is skipped
      {"6A10001", 6, 0, 1, "6-A1-0001"},   // reading stops at the letter: no digits, 0
      {"60112 3", 6, 1, 123, "6-01-12 3"}, // the old reading skips blanks inside a number too
      {"601", 6, 1, 0, "6-01-"},
      {"", 0, 0, 0, "--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(code_type(c.code), c.type);
    EXPECT_EQ(code_group(c.code), c.group);
    EXPECT_EQ(code_number(c.code), c.number);
    EXPECT_EQ(key_code_display(c.code), c.shown);
  }
}

TEST(RecordNumber, ThreeIngredientBlocksOneAfterAnother) {
  // All numbers differ, so that a block worked out with the dimensions of another type gives a
  // wrong slot.
  CodeDimensions d;
  d.raw_material_groups = 2, d.raw_material_per_group = 100;
  d.labour_groups = 1, d.labour_per_group = 50;
  d.equipment_groups = 3, d.equipment_per_group = 20;
  d.type4_groups = 4, d.type4_per_group = 30;
  d.concept_groups = 5, d.concept_per_group = 40;
  d.type5_groups = 6, d.type5_per_group = 7;
  EXPECT_EQ(ingredient_block_base(d, 1), 0);
  // The blocks lie in the order of the types: 2 groups of 100 raw materials put labour behind 200,
  // and 1 group of 50 more puts equipment behind 250.
  EXPECT_EQ(ingredient_block_base(d, 2), 200);
  EXPECT_EQ(ingredient_block_base(d, 3), 250);
  EXPECT_EQ(ingredient_block_base(d, 9), 250);  // any other type: behind the first two blocks
  struct Case {
    const char* code;
    double slot;
  } ingredients[] = {
      {"1010001", 1}, {"1010100", 100}, {"1020001", 101}, {"1020100", 200},
      {"2010001", 201}, {"2010050", 250},
      {"3010001", 251}, {"3020003", 250 + 20 + 3}, {"3030020", 310},
  };
  // The slot is base + (group - 1) x codes per group + number. Number 100 of group 1 is slot 100
  // and number 1 of group 2 is slot 101, so groups meet without a gap.
  for (const Case& c : ingredients) EXPECT_EQ(ingredient_slot(d, c.code), c.slot) << c.code;
  // The three blocks together: 200 + 50 + 3 x 20 = 310, which is also the slot of the last
  // equipment code, 3030020.
  EXPECT_EQ(ingredient_slot_count(d), 310);
  // The other catalogues have base 0 and their own codes per group.
  EXPECT_EQ(subrecipe4_slot(d, "4020001"), 31);
  // (2 - 1) x 40 + 1 = 41, counted with the concept's own 40 codes per group and no base in front.
  EXPECT_EQ(concept_slot(d, "6020001"), 41);
  EXPECT_EQ(subrecipe5_slot(d, "5020001"), 8);
  EXPECT_EQ(subrecipe4_slot_count(d), 120);
  EXPECT_EQ(concept_slot_count(d), 200);
  EXPECT_EQ(subrecipe5_slot_count(d), 42);
  // Group 00 falls before the file: the lookups turn this into the bad-record-number error.
  EXPECT_EQ(concept_slot(d, "6000001"), -39);
}

TEST(DerivedNames, FromDataFileNamesWithADrivePrefix) {
  const std::string n1 = "C:INS001.ALM", n4 = "C:CPT001.ALM";
  // A full name is read by position: two characters of prefix, three of tag, three of installation
  // code, and the extension with its dot.
  EXPECT_EQ(name_prefix(n1) + "|" + file_tag(n1) + "|" + installation_code(n1) + "|" + name_extension(n1),
            "C:|INS|001|.ALM");
  // The derived names fall into two sorts, those that keep the extension of the given file and
  // those that always end in .JXT. Both keep the prefix and the installation code, so one
  // data-file name leads to its whole family.
  EXPECT_EQ(lcc_file_name(n4), "C:LCC001.ALM");
  EXPECT_EQ(vpl_file_name(n4), "C:VPL001.ALM");
  EXPECT_EQ(plc_file_name(n4), "C:PLC001.JXT");
  EXPECT_EQ(lci_file_name(n1), "C:LCI001.ALM");
  EXPECT_EQ(tit_file_name(n1), "C:TIT001.JXT");
  EXPECT_EQ(tsa_file_name(n1), "C:TSA001.JXT");
  EXPECT_EQ(sub_file_name(n1), "C:SUB001.ALM");
  EXPECT_EQ(concept_index_file_name(n1), "C:097001.ALM");
  EXPECT_EQ(ingredient_index_file_name(n1), "C:102001.ALM");
  // The CSV name drops the drive prefix and has a fixed extension, so it is the same for one
  // installation code whatever drive the data is on.
  EXPECT_EQ(cua_csv_file_name(n1), "CUA001.CSV");
  EXPECT_EQ(backup_date_file_name(n1), "FECHA.ALM");
  // A name without a drive keeps its two first characters as they are.
  EXPECT_EQ(tit_file_name("XXINS042.DAT"), "XXTIT042.JXT");
  EXPECT_EQ(lcc_file_name("ZZCPT042.DAT"), "ZZLCC042.DAT");
  // A shorter name gives what its characters give, never bytes beyond it.
  EXPECT_EQ(lcc_file_name("C:CPT"), "C:LCC");
  // The backup date file takes nothing but the extension from the given name, so a name too short
  // to have one gives plain "FECHA".
  EXPECT_EQ(backup_date_file_name("C:INS0"), "FECHA");
}

// The openers name the files after the program's data-file names, create them when missing
// and lay the record length over them.
TEST(CentreFiles, OpenersCreateTheFilesUnderTheirDerivedNames) {
  testsupport::TempDir root;
  plat::testing::Station st(root.path());
  std::filesystem::create_directories(st.data_dir());
  st.add_program("T", [](plat::Runtime& rt) {
    Context cx(rt);
    // Both names are needed before the openers run: the TIT name is derived from the ingredient
    // file and the LCC name from the concept file.
    cx.ingredient_file_name = "C:INS001.ALM";
    cx.concept_file_name = "C:CPT001.ALM";
    open_tit_file(cx);
    open_lcc_file(cx);
    // Past the end of a new file: a blank title reads as 20 NULs or blanks, never stops.
    rt.files.get(fileno::kTitles, 61);
    TitRecord{rt.files.buffer(fileno::kTitles)}.set_title("COCINA");
    rt.files.put(fileno::kTitles, 61);
    // The view is laid over the file's buffer once, before the get. It stays good for the reads
    // and writes that follow because they work in that same buffer.
    LccRecord lcc{rt.files.buffer(fileno::kCentreSales)};
    rt.files.get(fileno::kCentreSales, 2);
    // Record 2 of a new file was never written, and its quantity must still read as a plain 0.
    EXPECT_EQ(lcc.centre_quantities(1), 0.0);
    lcc.set_centre_quantities(1, 3.0);
    rt.files.put(fileno::kCentreSales, 2);
    rt.files.close_all();
  });
  auto out = st.run("T");
  EXPECT_FALSE(out.error);
  const std::string tit = testsupport::read_file(st.data_dir() / "TIT001.JXT");
  // Writing record 61 alone makes the file 61 records long, so its size proves both the record
  // number and the length of 20.
  ASSERT_EQ(tit.size(), 61u * 20);
  EXPECT_EQ(tit.substr(60 * 20), "COCINA              ");
  const std::string lcc = testsupport::read_file(st.data_dir() / "LCC001.ALM");
  ASSERT_EQ(lcc.size(), 2u * 941);
  // Quantity 1 of record 2 lies one record and five code bytes into the file. 3.0 is
  // 0x4008000000000000, stored lowest byte first; the length 8 is given because the literal starts
  // with NULs.
  EXPECT_EQ(lcc.substr(941 + 5, 8), std::string("\0\0\0\0\0\0\x08\x40", 8));  // 3.0 as D8
}

// The group-names file is reached through the data file's drive, under the program's own file
// number; group g is record 10 + g.
TEST(GroupNames, OpenerReadsTheGroupsUnderTheDataFilesDrive) {
  testsupport::TempDir root;
  plat::testing::Station st(root.path());
  std::filesystem::create_directories(st.data_dir());
  std::string file(30 * SubRecord::kLength, ' ');
  // Record 17 starts at offset 16 x 114, and the 1 added skips its status byte. The 15 characters
  // replace as many blanks, so the file keeps its size and the other records stay blank.
  file.replace(size_t(16 * SubRecord::kLength + 1), 15, "POSTRES        ");  // record 17, group 7
  testsupport::write_file(st.data_dir() / "SUB001.ALM", file);
  std::string name;
  st.add_program("T", [&](plat::Runtime& rt) {
    Context cx(rt);
    cx.ingredient_file_name = "C:INS001.ALM";
    open_group_names_file(cx, 32);
    rt.files.get(32, group_names_record(7));
    // The name is copied out before the files are closed, since the buffer belongs to the open
    // file.
    name = SubRecord{rt.files.buffer(32)}.group_name();
    rt.files.close_all();
  });
  auto out = st.run("T");
  EXPECT_FALSE(out.error);
  EXPECT_EQ(name, "POSTRES        ");
}
