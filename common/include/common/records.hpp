// Record layouts of the shared data files and of the small control files, the seven-character
// key code, the twelve code dimensions, the record-number rule and the names of the files that
// are derived from the data-file names.
//
// Each record is a view over the record bytes (normally a file's record buffer):
//   IngredientRecord r{cx.rt.files.buffer(fileno::kIngredients)};
// Getters and setters go through plat::get_*/put_* only, so the bytes stay exactly as stored:
// texts come back with their padding (callers rtrim), reals through the one conversion pair.
// Repeated fields take a 1-based index, as the layouts count them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/programs.hpp"
#include "plat/fields.hpp"

namespace common {

// Value of the status byte that marks a slot without a record, and the byte's position in
// every catalogue layout.
constexpr uint8_t kEmptySlot = 255;
constexpr int kSlotStatusPos = 8;

// What every record view holds: the record bytes `b` (normally a file's record buffer). The
// view must cover the whole record, or a field would run past the buffer; a shorter buffer is a
// caller's slip and is refused with std::length_error.
struct RecordView {
  plat::Bytes b;

 protected:
  RecordView(plat::Bytes bytes, int length);
};

// Position of the 1-based element i (of `count`) of a repeated field that starts at `first`,
// each element `size` bytes. An index outside the field is a caller's slip, never a write
// beside the field: it is refused with std::out_of_range.
int repeated_field_pos(int first, int size, int i, int count);

// The three percentages (uh, ind, iva: three reals in a row) as the bytes stored. The entry
// program hands them from the control record to the hand-off record exactly so: a real read
// and written again could change bytes that are no number (a slot of blanks would come back as
// zeros).
using PercentageBytes = std::array<uint8_t, 12>;

// Names of the fixed control files (current folder).
constexpr std::string_view kDataFileListName = "VORENA.KMN";
constexpr std::string_view kHandOffName = "ARCKMN.KMN";
constexpr std::string_view kSystemStateName = "SISTEMA.KMN";
constexpr std::string_view kAccessPasswordsName = "PSWACC.KMN";
constexpr std::string_view kColoursName = "COLORS.KMN";
constexpr std::string_view kInterfaceDateName = "FECHQRN.KMN";
constexpr std::string_view kProcessFlagsName = "VRNCRT.GRL";

// ---------------------------------------------------------------------------------------------
// Key code T GG NNNN.

constexpr int kKeyCodeLength = 7;

// Numeric values of character 1, characters 2-3 and characters 4-7, read as the old VAL reads
// them (blanks skipped, reading stops at the first character that cannot continue a number, no
// digits = 0). A shorter code yields what its characters give.
double code_type(std::string_view code);
double code_group(std::string_view code);
double code_number(std::string_view code);

// The code as shown on screen and paper: "T-GG-NNNN".
std::string key_code_display(std::string_view code);

// Number 0001 of every group holds the group's title, not an item of the catalogue.
bool is_group_title(std::string_view code);

// ---------------------------------------------------------------------------------------------
// The twelve code dimensions, in their stored order (index 1..12).

constexpr int kDimensionCount = 12;
constexpr std::array<std::string_view, kDimensionCount> kDimensionNames = {
    "raw_material_groups", "raw_material_per_group", "labour_groups",  "labour_per_group",
    "equipment_groups",    "equipment_per_group",    "type4_groups",   "type4_per_group",
    "concept_groups",      "concept_per_group",      "type5_groups",   "type5_per_group"};

struct CodeDimensions {
  double raw_material_groups = 0, raw_material_per_group = 0;
  double labour_groups = 0, labour_per_group = 0;
  double equipment_groups = 0, equipment_per_group = 0;
  double type4_groups = 0, type4_per_group = 0;
  double concept_groups = 0, concept_per_group = 0;
  double type5_groups = 0, type5_per_group = 0;

  // 1-based, in the stored order above.
  double at(int i) const;
  void set(int i, double v);
  // Groups and codes per group of a code type 1..6; 0 for any other type.
  double groups(int type) const;
  double per_group(int type) const;
};

// ---------------------------------------------------------------------------------------------
// Record-number rule: (group - 1) x per_group + number + base.

// Base of a code type's block in the ingredient file: type 1 -> 0, 2 -> G1xN1, any other ->
// G1xN1 + G2xN2.
double ingredient_block_base(const CodeDimensions& d, double type);
// The record number of a code in its file (a real: callers round it as the file access does).
// Ingredient file: block by type as above, codes per group of type 1, 2, or 3 for any other.
double ingredient_slot(const CodeDimensions& d, std::string_view code);
double subrecipe4_slot(const CodeDimensions& d, std::string_view code);
double concept_slot(const CodeDimensions& d, std::string_view code);
double subrecipe5_slot(const CodeDimensions& d, std::string_view code);
// Whether every code the dimensions describe can be written as a code: two digits of group
// (0 to 99 groups) and four of number (0 to 9999 a group). A pass over dimensions beyond that
// would run over, and grow files to, records that no code can ever name.
bool dimensions_addressable(const CodeDimensions& d);
// Records of a full pass: G1xN1 + G2xN2 + G3xN3; concept, type-4 and type-5 files G x N.
double ingredient_slot_count(const CodeDimensions& d);
double subrecipe4_slot_count(const CodeDimensions& d);
double concept_slot_count(const CodeDimensions& d);
double subrecipe5_slot_count(const CodeDimensions& d);

// ---------------------------------------------------------------------------------------------
// Names derived from a 12-character data-file name (N1 the ingredient file, N4 the concept
// file): characters 1-2 name_prefix, 3-5 file_tag, 6-8 installation_code, 9-12 name_extension.
// Characters beyond a shorter name are simply missing, as the old MID$ gave them.

std::string name_prefix(std::string_view data_file_name);        // characters 1-2
std::string file_tag(std::string_view data_file_name);           // characters 3-5
std::string installation_code(std::string_view data_file_name);  // characters 6-8
std::string name_extension(std::string_view data_file_name);     // characters 9-12

std::string lcc_file_name(std::string_view concept_file_name);       // N4[1..2]+"LCC"+N4[6..12]
std::string vpl_file_name(std::string_view concept_file_name);       // N4[1..2]+"VPL"+N4[6..12]
std::string plc_file_name(std::string_view concept_file_name);       // N4[1..2]+"PLC"+N4[6..9]+"JXT"
std::string lci_file_name(std::string_view ingredient_file_name);    // N1[1..2]+"LCI"+N1[6..12]
std::string tit_file_name(std::string_view ingredient_file_name);    // N1[1..2]+"TIT"+N1[6..9]+"JXT"
std::string tsa_file_name(std::string_view ingredient_file_name);    // N1[1..2]+"TSA"+N1[6..9]+"JXT"
// The group-names file: N1[1..2]+"SUB"+N1[6..8]+".ALM". Every program that reads the file names it
// so, with the data file's drive in front, so that all of them reach the one file wherever the
// data folder lies (without the drive a program would read the current folder's copy).
std::string sub_file_name(std::string_view ingredient_file_name);
std::string concept_index_file_name(std::string_view ingredient_file_name);     // "C:097"+N1[6..12]
std::string ingredient_index_file_name(std::string_view ingredient_file_name);  // "C:102"+N1[6..12]
std::string cua_csv_file_name(std::string_view ingredient_file_name);  // "CUA"+N1[6..8]+".CSV"
std::string backup_date_file_name(std::string_view ingredient_file_name);  // "FECHA"+N1[9..12]

// ---------------------------------------------------------------------------------------------
// Field sets that several layouts share, each written once.

// The twelve dimensions, in their stored order, as a block of 16-bit integers that starts at
// byte `First` of the record: the control record holds them at 36-59, the hand-off record
// copies them unchanged to 42-65.
template <int First>
struct DimensionFields : RecordView {
  int16_t dimension(int i) const { return plat::get_i2(b, pos(i)); }  // i = 1..12
  void set_dimension(int i, int16_t v) { plat::put_i2(b, pos(i), v); }
  CodeDimensions dimensions() const {
    CodeDimensions d;
    for (int i = 1; i <= kDimensionCount; ++i) d.set(i, dimension(i));
    return d;
  }
  void set_dimensions(const CodeDimensions& d) {
    for (int i = 1; i <= kDimensionCount; ++i) set_dimension(i, int16_t(d.at(i)));
  }

  int16_t raw_material_groups() const { return dimension(1); }
  void set_raw_material_groups(int16_t v) { set_dimension(1, v); }
  int16_t raw_material_per_group() const { return dimension(2); }
  void set_raw_material_per_group(int16_t v) { set_dimension(2, v); }
  int16_t labour_groups() const { return dimension(3); }
  void set_labour_groups(int16_t v) { set_dimension(3, v); }
  int16_t labour_per_group() const { return dimension(4); }
  void set_labour_per_group(int16_t v) { set_dimension(4, v); }
  int16_t equipment_groups() const { return dimension(5); }
  void set_equipment_groups(int16_t v) { set_dimension(5, v); }
  int16_t equipment_per_group() const { return dimension(6); }
  void set_equipment_per_group(int16_t v) { set_dimension(6, v); }
  int16_t type4_groups() const { return dimension(7); }
  void set_type4_groups(int16_t v) { set_dimension(7, v); }
  int16_t type4_per_group() const { return dimension(8); }
  void set_type4_per_group(int16_t v) { set_dimension(8, v); }
  // The concept pair stands before the type-5 pair.
  int16_t concept_groups() const { return dimension(9); }
  void set_concept_groups(int16_t v) { set_dimension(9, v); }
  int16_t concept_per_group() const { return dimension(10); }
  void set_concept_per_group(int16_t v) { set_dimension(10, v); }
  int16_t type5_groups() const { return dimension(11); }
  void set_type5_groups(int16_t v) { set_dimension(11, v); }
  int16_t type5_per_group() const { return dimension(12); }
  void set_type5_per_group(int16_t v) { set_dimension(12, v); }

 protected:
  using RecordView::RecordView;

 private:
  static int pos(int i) { return repeated_field_pos(First, 2, i, kDimensionCount); }
};

// The head of every catalogue record (ingredients, sub-recipes, concepts): the key code at 1-7,
// the status byte at 8 and the description from byte 9, whose length is the layout's own.
template <int DescriptionLength>
struct CatalogueFields : RecordView {
  std::string key_code() const { return plat::get_text(b, 1, kKeyCodeLength); }
  void set_key_code(std::string_view v) { plat::put_text(b, 1, kKeyCodeLength, v); }
  uint8_t slot_status() const { return plat::get_c(b, kSlotStatusPos); }
  void set_slot_status(uint8_t v) { plat::put_c(b, kSlotStatusPos, v); }
  bool empty_slot() const { return slot_status() == kEmptySlot; }
  std::string description() const { return plat::get_text(b, kSlotStatusPos + 1, DescriptionLength); }
  void set_description(std::string_view v) { plat::put_text(b, kSlotStatusPos + 1, DescriptionLength, v); }

 protected:
  using RecordView::RecordView;
};

// ---------------------------------------------------------------------------------------------
// One line of a recipe list (11 bytes).

struct ComponentLine : RecordView {
  static constexpr int kLength = 11;
  explicit ComponentLine(plat::Bytes bytes);  // the view covers the line's 11 bytes only

  std::string component_code() const;  // 1-7, T7
  void set_component_code(std::string_view v);
  float component_quantity() const;  // 8-11, S4
  void set_component_quantity(float v);
  // A list ends at the first line whose first byte is a blank.
  bool ends_list() const { return b[0] == ' '; }
};

// ---------------------------------------------------------------------------------------------
// The six data files.

// Data file #1, raw materials, labour and equipment. Key code, status and description (9-53,
// T45) as every catalogue record has them.
struct IngredientRecord : CatalogueFields<45> {
  static constexpr int kLength = 123;
  explicit IngredientRecord(plat::Bytes bytes) : CatalogueFields(bytes, kLength) {}

  std::string purchase_unit() const;  // 54-57
  void set_purchase_unit(std::string_view v);
  double purchase_unit_cost() const;  // 58-65
  void set_purchase_unit_cost(double v);
  std::string analysis_unit() const;  // 66-69
  void set_analysis_unit(std::string_view v);
  double analysis_unit_cost() const;  // 70-77
  void set_analysis_unit_cost(double v);
  std::string ingredient_date() const;  // 78-83
  void set_ingredient_date(std::string_view v);
  double conversion_factor() const;  // 116-123, as stored
  void set_conversion_factor(double v);
  // Analysis units per purchase unit as the programs use it: a stored 0 counts as 1.
  double conversion_factor_used() const;
};

// Data file #2, record 1: the parameters. The twelve dimensions at 36-59.
struct ControlRecord : DimensionFields<36> {
  static constexpr int kLength = 512;
  // The bytes that the parameters program owns.
  static constexpr int kParametersFirst = 284, kParametersLast = 327;
  explicit ControlRecord(plat::Bytes bytes) : DimensionFields(bytes, kLength) {}

  std::string company_name() const;  // 1-35
  void set_company_name(std::string_view v);
  std::string system_password() const;  // 60-63
  void set_system_password(std::string_view v);
  float uh_pct() const;  // 260-263
  void set_uh_pct(float v);
  float ind_pct() const;  // 264-267
  void set_ind_pct(float v);
  float iva_pct() const;  // 268-271
  void set_iva_pct(float v);
  PercentageBytes percentage_bytes() const;  // 260-271, the three above as stored
  void set_percentage_bytes(const PercentageBytes& v);
  std::string spare_switch() const;  // 272-273
  void set_spare_switch(std::string_view v);
  std::string short_description_switch() const;  // 274-275
  void set_short_description_switch(std::string_view v);
  std::string recipe_costing_switch() const;  // 276-277
  void set_recipe_costing_switch(std::string_view v);
  std::string last_sales_date() const;  // 278-283
  void set_last_sales_date(std::string_view v);
  uint8_t report_unit() const;  // 284
  void set_report_unit(uint8_t v);
  uint8_t include_waste() const;  // 285
  void set_include_waste(uint8_t v);
  std::string warehouse_print_flags() const;  // 286-294
  void set_warehouse_print_flags(std::string_view v);
  uint8_t spare_byte() const;  // 295
  void set_spare_byte(uint8_t v);
  int16_t warehouse_groups(int warehouse) const;  // 296-313, warehouse 1..9
  void set_warehouse_groups(int warehouse, int16_t v);
  float plu_iva_pct() const;  // 314-317
  void set_plu_iva_pct(float v);
  std::string report_flags() const;  // 318-327
  void set_report_flags(std::string_view v);
};

// Data files #3 and #7: a type-4 or type-5 sub-recipe. Description 9-46, T38.
struct SubRecipeRecord : CatalogueFields<38> {
  static constexpr int kLength = 270;
  static constexpr int kLines = 20;
  explicit SubRecipeRecord(plat::Bytes bytes) : CatalogueFields(bytes, kLength) {}

  std::string sub_recipe_unit() const;  // 47-50
  void set_sub_recipe_unit(std::string_view v);
  ComponentLine component_lines(int line) const;  // 51-270, line 1..20
  void set_component_lines(int line, std::string_view code, float quantity);
};

// Data file #4: a concept. Description 9-200, T192: three lines of 64.
struct ConceptRecord : CatalogueFields<192> {
  static constexpr int kLength = 673;
  static constexpr int kLines = 10;  // per recipe section
  explicit ConceptRecord(plat::Bytes bytes) : CatalogueFields(bytes, kLength) {}

  std::string description_line(int line) const;  // line 1..3
  void set_description_line(int line, std::string_view v);
  std::string sale_unit() const;  // 201-204
  void set_sale_unit(std::string_view v);
  ComponentLine raw_material_lines(int line) const;  // 205-314, section 1
  void set_raw_material_lines(int line, std::string_view code, float quantity);
  ComponentLine labour_lines(int line) const;  // 315-424, section 2
  void set_labour_lines(int line, std::string_view code, float quantity);
  ComponentLine equipment_lines(int line) const;  // 425-534, section 3
  void set_equipment_lines(int line, std::string_view code, float quantity);
  // Section 1..3 (raw material, labour, equipment), line 1..10.
  ComponentLine recipe_line(int section, int line) const;
  float waste_pcts(int line) const;  // 535-574, raw-material line 1..10
  void set_waste_pcts(int line, float v);
  float mando_pct() const;  // 575-578
  void set_mando_pct(float v);
  uint8_t print_group() const;  // 579
  void set_print_group(uint8_t v);
  double ideal_cost_pct() const;  // 618-625
  void set_ideal_cost_pct(double v);
  double unit_cost() const;  // 634-641
  void set_unit_cost(double v);
  std::string concept_class() const;  // 658-665
  void set_concept_class(std::string_view v);
  double sale_price() const;  // 666-673
  void set_sale_price(double v);
};

// Data file #5: opened with its layout, neither read nor written. Its fields (1, 2-41, 42-49,
// 50-52, 53-60, 61-68) carry no meaning that a program gives them.
struct FifthFileRecord : RecordView {
  static constexpr int kLength = 68;
  explicit FifthFileRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}
};

// ---------------------------------------------------------------------------------------------
// Control files.

// "VORENA.KMN", record 1: the six data-file names.
struct DataFileListRecord : RecordView {
  static constexpr int kLength = 72;
  static constexpr int kNameLength = 12;
  explicit DataFileListRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string ingredient_file_name() const;  // 1-12
  void set_ingredient_file_name(std::string_view v);
  std::string type4_file_name() const;  // 13-24
  void set_type4_file_name(std::string_view v);
  std::string concept_file_name() const;  // 25-36
  void set_concept_file_name(std::string_view v);
  std::string fifth_file_name() const;  // 37-48
  void set_fifth_file_name(std::string_view v);
  std::string parameters_file_name() const;  // 49-60
  void set_parameters_file_name(std::string_view v);
  std::string type5_file_name() const;  // 61-72
  void set_type5_file_name(std::string_view v);
};

// "ARCKMN.KMN", record 1: the context the entry program hands on. The twelve dimensions at
// 42-65.
struct HandOffRecord : DimensionFields<42> {
  static constexpr int kLength = 256;
  // Bytes 207-220 are never written: they keep what the record held.
  static constexpr int kUntouchedFirst = 207, kUntouchedLast = 220;
  explicit HandOffRecord(plat::Bytes bytes) : DimensionFields(bytes, kLength) {}

  int16_t parameters_record_number() const;  // 1-2
  void set_parameters_record_number(int16_t v);
  int16_t company_name_length() const;  // 3-4
  void set_company_name_length(int16_t v);
  int16_t spare_integer() const;  // 5-6
  void set_spare_integer(int16_t v);
  std::string company_name() const;  // 7-41, T35
  void set_company_name(std::string_view v);
  std::string today_day() const;  // 66-67
  void set_today_day(std::string_view v);
  std::string today_month_name() const;  // 68-70
  void set_today_month_name(std::string_view v);
  std::string today_year() const;  // 71-72
  void set_today_year(std::string_view v);
  std::string ingredient_file_name() const;  // 73-84
  void set_ingredient_file_name(std::string_view v);
  std::string parameters_file_name() const;  // 85-96
  void set_parameters_file_name(std::string_view v);
  std::string type4_file_name() const;  // 97-108
  void set_type4_file_name(std::string_view v);
  std::string concept_file_name() const;  // 109-120
  void set_concept_file_name(std::string_view v);
  std::string fifth_file_name() const;  // 121-132
  void set_fifth_file_name(std::string_view v);
  std::string type5_file_name() const;  // 133-144
  void set_type5_file_name(std::string_view v);
  float uh_pct() const;  // 145-148
  void set_uh_pct(float v);
  float ind_pct() const;  // 149-152
  void set_ind_pct(float v);
  float iva_pct() const;  // 153-156
  void set_iva_pct(float v);
  PercentageBytes percentage_bytes() const;  // 145-156, the three above as stored
  void set_percentage_bytes(const PercentageBytes& v);
  std::string spare_switch() const;  // 157-158
  void set_spare_switch(std::string_view v);
  std::string short_description_switch() const;  // 159-160
  void set_short_description_switch(std::string_view v);
  std::string recipe_costing_switch() const;  // 161-162
  void set_recipe_costing_switch(std::string_view v);
  std::string colour_settings() const;  // 163-202
  void set_colour_settings(std::string_view v);
  float spare_single() const;  // 203-206
  void set_spare_single(float v);
  std::string today_date() const;  // 221-226
  void set_today_date(std::string_view v);
  std::string filler() const;  // 227-256
  void set_filler(std::string_view v);
};

// "SISTEMA.KMN", record 1: the system-state flag ('1' left, '0' working).
struct SystemStateRecord : RecordView {
  static constexpr int kLength = 1;
  explicit SystemStateRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  uint8_t system_state() const;  // 1
  void set_system_state(uint8_t v);
};

// "PSWACC.KMN": one record per program (numbers in pswrec).
struct AccessPasswordRecord : RecordView {
  static constexpr int kLength = 43;
  explicit AccessPasswordRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string access_password() const;  // 39-43; five blanks = none asked
  void set_access_password(std::string_view v);
};

// "COLORS.KMN", record 1.
struct ColourRecord : RecordView {
  static constexpr int kLength = 40;
  explicit ColourRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string colour_settings() const;  // 1-40
  void set_colour_settings(std::string_view v);
};

// "FECHQRN.KMN", record 1: the date of the day left by the interface program.
struct InterfaceDateRecord : RecordView {
  static constexpr int kLength = 13;
  explicit InterfaceDateRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string today_date() const;  // 1-6
  void set_today_date(std::string_view v);
  std::string today_day() const;  // 7-8
  void set_today_day(std::string_view v);
  std::string today_month_name() const;  // 9-11
  void set_today_month_name(std::string_view v);
  std::string today_year() const;  // 12-13
  void set_today_year(std::string_view v);
};

// The backup-date file "FECHA" + N1[9..12], record 1: written by the suite's backup procedure,
// read by the backup reminder.
struct BackupDateRecord : RecordView {
  static constexpr int kLength = 11;
  explicit BackupDateRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string backup_date() const;  // 1-6, yymmdd
  void set_backup_date(std::string_view v);
  std::string backup_time() const;  // 7-11, "hh:mm", shown as stored
  void set_backup_time(std::string_view v);
};

// "VRNCRT.GRL", record 1: the string of process flags shared with the inventory module; flag n
// is character n, "0" or "1". Their meaning belongs to the inventory module.
struct ProcessFlagsRecord : RecordView {
  static constexpr int kLength = 104;
  static constexpr int kFlags = 104;
  explicit ProcessFlagsRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string process_flags() const;  // 1-104, T104
  void set_process_flags(std::string_view v);
  uint8_t flag(int n) const;  // character n = 1..104
  void set_flag(int n, uint8_t v);
};

// ---------------------------------------------------------------------------------------------
// Titles file (TIT) and centre sales file (LCC); openers in centre_files.hpp.

// Titles file: record 60 + n names centre (and warehouse) n; 20 blanks = not in use.
struct TitRecord : RecordView {
  static constexpr int kLength = 20;
  static constexpr int kCentreBase = 60;  // record of centre n = kCentreBase + n
  explicit TitRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string title() const;  // 1-20
  void set_title(std::string_view v);
};

// Centre sales file: at the concept's record number.
struct LccRecord : RecordView {
  static constexpr int kLength = 941;
  static constexpr int kCentres = 9;
  static constexpr int kBlockLength = 96;
  explicit LccRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string plu() const;  // 1-5
  void set_plu(std::string_view v);
  // 6-77: centre n = 1..9 at 6 + 8(n-1). A slot of blanks reads as 0.
  double centre_quantities(int centre) const;
  void set_centre_quantities(int centre, double v);
  // The 8 bytes of centre n's slot, and all nine slots together, as stored.
  plat::Bytes centre_quantity_slot(int centre) const;
  plat::Bytes centre_quantity_slots() const;
  // All eight bytes of the slot are blanks: it was never written. A stored real whose first
  // byte happens to be 0x20 is a value.
  bool centre_quantity_blank(int centre) const;
  // Nine 8-byte zeros over bytes 6-77; the PLU and bytes 78-941 stay as they are.
  void zero_centre_quantities();
  // 78-941: block k = 1..9 at 78 + 96(k-1); written back as read.
  plat::Bytes block(int k) const;
};

// ---------------------------------------------------------------------------------------------
// Group-names file (SUB); opener in group_names.hpp. The file belongs to the wider suite: no
// program of the system writes it.

// Record kGroupBase + g names selection group g = 1..kGroups; the records before and after are
// not read.
struct SubRecord : RecordView {
  static constexpr int kLength = 114;
  static constexpr int kGroupBase = 10;
  static constexpr int kGroups = 20;
  explicit SubRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  uint8_t slot_status() const;  // 1: 255 = no group in this slot
  void set_slot_status(uint8_t v);
  bool empty_slot() const { return slot_status() == kEmptySlot; }
  std::string group_name() const;  // 2-16
  void set_group_name(std::string_view v);
  // 17-112 and 113-114: read by no program of the system.
};

}  // namespace common
