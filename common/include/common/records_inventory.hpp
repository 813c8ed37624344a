// Record layouts of the inventory module's files that the kardex registration reads and writes:
// the list of the module's files ("VORENA.ALM"), its control record, the movement headers and
// details of the exit documents, the totals, the stock per ingredient and the kardex lines (CDX),
// with the names of the files derived from the list's first name.
//
// The files belong to the inventory module: the bytes written here are the ones it reads, so
// every position binds. Fields whose meaning lies with that module are named by their place
// (`word_14`, `byte_221`, ...). Each record is a view over the record bytes, as in records.hpp.
#pragma once
#include <string>
#include <string_view>

#include "common/records.hpp"
#include "plat/fields.hpp"

namespace common {

constexpr std::string_view kInventoryFileListName = "VORENA.ALM";

// "VORENA.ALM", record 1: the nine 12-character names of the inventory module's files.
struct InventoryFileListRecord : RecordView {
  static constexpr int kLength = 108;
  static constexpr int kNames = 9;
  static constexpr int kNameLength = 12;
  explicit InventoryFileListRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string inventory_file_names(int j) const;  // j = 1..9 at 12(j-1)+1
  void set_inventory_file_names(int j, std::string_view v);
};

// Record lengths of the nine files, by their place j in the list.
int inventory_file_record_length(int j);

// Names derived from the list's first name N (N[a,b] = b characters from a): INS = N[1,2] +
// "INS" + N[6,3] + ".KMN", TIT = N[1,2] + "TIT" + N[6,4] + "JXT", LCI = N[1,2] + "LCI" + N[6,3] +
// ".KMN", CDX = N[1,2] + "CDX" + N[6,7].
std::string ins_file_name(std::string_view inventory_name_1);
std::string inventory_tit_file_name(std::string_view inventory_name_1);
std::string inventory_lci_file_name(std::string_view inventory_name_1);
std::string cdx_file_name(std::string_view inventory_name_1);

// File 4 of the list, record 1.
struct InventoryControlRecord : RecordView {
  static constexpr int kLength = 535;
  explicit InventoryControlRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  int16_t last_folio() const;  // 1-2
  void set_last_folio(int16_t v);
  int16_t highest_folio() const;  // 3-4
  void set_highest_folio(int16_t v);
  double carried_value() const;  // 420-427
  void set_carried_value(double v);
  float kardex_line_count() const;  // 511-514, a whole number
  void set_kardex_line_count(float v);
};

// File 3 of the list, at the document's folio; written whole.
struct MovementHeaderRecord : RecordView {
  static constexpr int kLength = 228;
  static constexpr int kAmounts = 10;
  explicit MovementHeaderRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  uint8_t lead_byte() const;  // 1
  void set_lead_byte(uint8_t v);
  std::string document_reference() const;  // 2-7
  void set_document_reference(std::string_view v);
  std::string movement_date() const;  // 8-13, yymmdd
  void set_movement_date(std::string_view v);
  int16_t word_14() const;  // 14-15
  void set_word_14(int16_t v);
  int16_t word_22() const;  // 22-23
  void set_word_22(int16_t v);
  uint8_t byte_46() const;  // 46
  void set_byte_46(uint8_t v);
  double header_amounts(int i) const;  // 47-126, i = 1..10
  void set_header_amounts(int i, double v);
  double document_total() const;  // 127-134
  void set_document_total(double v);
  double carried_value() const;  // 135-142
  void set_carried_value(double v);
  uint8_t byte_221() const;  // 221
  void set_byte_221(uint8_t v);
  uint8_t warehouse_digit() const;  // 225
  void set_warehouse_digit(uint8_t v);
  uint8_t byte_226() const;  // 226
  void set_byte_226(uint8_t v);
  int16_t word_227() const;  // 227-228
  void set_word_227(int16_t v);
};

// File 7 of the list, at the document's folio; written whole. Line j = 1..24; a line without
// an ingredient is left as the blanks the record starts from (8 blanks, not a zero real).
struct MovementDetailRecord : RecordView {
  static constexpr int kLength = 760;
  static constexpr int kLines = 24;
  explicit MovementDetailRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string detail_codes(int j) const;  // 1-168, 7 bytes each
  void set_detail_codes(int j, std::string_view v);
  double detail_quantities(int j) const;  // 169-360
  void set_detail_quantities(int j, double v);
  double detail_costs(int j) const;  // 361-552
  void set_detail_costs(int j, double v);
  double detail_costs_again(int j) const;  // 553-744, the same bytes as 361-552
  void set_detail_costs_again(int j, double v);
  double real_745() const;  // 745-752
  void set_real_745(double v);
  double real_753() const;  // 753-760
  void set_real_753(double v);
};

// File 5 of the list, record 1.
struct InventoryTotalsRecord : RecordView {
  static constexpr int kLength = 338;
  static constexpr int kMonths = 12;
  explicit InventoryTotalsRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  double monthly_amounts(int month) const;  // 222-317, month 1..12
  void set_monthly_amounts(int month, double v);
  std::string latest_movement_date() const;  // 318-323
  void set_latest_movement_date(std::string_view v);
};

// File 6 of the list, at the ingredient's record number. Each of the three 936-byte blocks
// holds nine warehouses of thirteen 8-byte reals; months 1..12 are the first twelve (the
// thirteenth belongs to the inventory module).
struct StockRecord : RecordView {
  static constexpr int kLength = 2941;
  static constexpr int kWarehouses = 9;
  static constexpr int kMonths = 12;
  static constexpr double kNoInitialStock = -999;
  explicit StockRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  double initial_stock(int warehouse, int month) const;  // 1-936
  void set_initial_stock(int warehouse, int month, double v);
  double stock_entries(int warehouse, int month) const;  // 937-1872
  void set_stock_entries(int warehouse, int month, double v);
  double stock_exits(int warehouse, int month) const;  // 1873-2808
  void set_stock_exits(int warehouse, int month, double v);
  double stock_cost() const;  // 2825-2832
  void set_stock_cost(double v);
  std::string last_movement_date() const;  // 2870-2875
  void set_last_movement_date(std::string_view v);
  std::string selection_group_flags() const;  // 2876-2895, character g for group g
  void set_selection_group_flags(std::string_view v);
  std::string stock_reference() const;  // 2896-2907
  void set_stock_reference(std::string_view v);

  // 1-based position of a warehouse's month inside a block that starts at `block_first`.
  static int slot_pos(int block_first, int warehouse, int month);
};

// The kardex line, in the CDX file at kardex_line_count + 1; written whole.
struct CdxRecord : RecordView {
  static constexpr int kLength = 46;
  explicit CdxRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  uint8_t lead_byte() const;  // 1
  void set_lead_byte(uint8_t v);
  std::string key_code() const;  // 2-8
  void set_key_code(std::string_view v);
  std::string movement_date() const;  // 9-14
  void set_movement_date(std::string_view v);
  int16_t folio() const;  // 15-16
  void set_folio(int16_t v);
  uint8_t byte_17() const;  // 17
  void set_byte_17(uint8_t v);
  uint8_t byte_18() const;  // 18
  void set_byte_18(uint8_t v);
  double quantity() const;  // 19-26
  void set_quantity(double v);
  double unit_cost() const;  // 27-34
  void set_unit_cost(double v);
  double line_amount() const;  // 35-42
  void set_line_amount(double v);
  uint8_t warehouse_digit() const;  // 43
  void set_warehouse_digit(uint8_t v);
  uint8_t byte_44() const;  // 44
  void set_byte_44(uint8_t v);
  int16_t word_45() const;  // 45-46
  void set_word_45(int16_t v);
};

}  // namespace common
