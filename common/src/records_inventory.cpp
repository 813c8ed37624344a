// Field accessors of the inventory module's records, and the names derived from its list.
#include "common/records_inventory.hpp"

#include <array>

namespace common {

namespace {

int at(int first, int size, int i, int count) { return repeated_field_pos(first, size, i, count); }

std::string_view mid(std::string_view s, size_t pos, size_t len) {
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, len);
}

std::string derived(std::string_view n, std::string_view tag, size_t code_len, std::string_view tail) {
  std::string r(mid(n, 1, 2));
  r += tag;
  r += mid(n, 6, code_len);
  r += tail;
  return r;
}

// Files 1 and 2 of the list: records of 143 bytes and the group layout (SubRecord, 114); 3 to 7
// the records below; 8 and 9 records of 699 and 135 bytes that no program here reads.
constexpr std::array<int, InventoryFileListRecord::kNames> kRecordLengths = {
    143, 114, MovementHeaderRecord::kLength, InventoryControlRecord::kLength, InventoryTotalsRecord::kLength,
    StockRecord::kLength, MovementDetailRecord::kLength, 699, 135};

constexpr int kInitialFirst = 1, kEntriesFirst = 937, kExitsFirst = 1873;
constexpr int kWarehouseBlock = 104;  // thirteen reals

}  // namespace

// ---- InventoryFileListRecord ----

std::string InventoryFileListRecord::inventory_file_names(int j) const {
  return plat::get_text(b, at(1, kNameLength, j, kNames), kNameLength);
}
void InventoryFileListRecord::set_inventory_file_names(int j, std::string_view v) {
  plat::put_text(b, at(1, kNameLength, j, kNames), kNameLength, v);
}

int inventory_file_record_length(int j) {
  return kRecordLengths[size_t(at(1, 1, j, InventoryFileListRecord::kNames) - 1)];
}

std::string ins_file_name(std::string_view n) { return derived(n, "INS", 3, ".KMN"); }
std::string inventory_tit_file_name(std::string_view n) { return derived(n, "TIT", 4, "JXT"); }
std::string inventory_lci_file_name(std::string_view n) { return derived(n, "LCI", 3, ".KMN"); }
std::string cdx_file_name(std::string_view n) { return derived(n, "CDX", 7, ""); }

// ---- InventoryControlRecord ----

int16_t InventoryControlRecord::last_folio() const { return plat::get_i2(b, 1); }
void InventoryControlRecord::set_last_folio(int16_t v) { plat::put_i2(b, 1, v); }
int16_t InventoryControlRecord::highest_folio() const { return plat::get_i2(b, 3); }
void InventoryControlRecord::set_highest_folio(int16_t v) { plat::put_i2(b, 3, v); }
double InventoryControlRecord::carried_value() const { return plat::get_d8(b, 420); }
void InventoryControlRecord::set_carried_value(double v) { plat::put_d8(b, 420, v); }
float InventoryControlRecord::kardex_line_count() const { return plat::get_s4(b, 511); }
void InventoryControlRecord::set_kardex_line_count(float v) { plat::put_s4(b, 511, v); }

// ---- MovementHeaderRecord ----

uint8_t MovementHeaderRecord::lead_byte() const { return plat::get_c(b, 1); }
void MovementHeaderRecord::set_lead_byte(uint8_t v) { plat::put_c(b, 1, v); }
std::string MovementHeaderRecord::document_reference() const { return plat::get_text(b, 2, 6); }
void MovementHeaderRecord::set_document_reference(std::string_view v) { plat::put_text(b, 2, 6, v); }
std::string MovementHeaderRecord::movement_date() const { return plat::get_text(b, 8, 6); }
void MovementHeaderRecord::set_movement_date(std::string_view v) { plat::put_text(b, 8, 6, v); }
int16_t MovementHeaderRecord::word_14() const { return plat::get_i2(b, 14); }
void MovementHeaderRecord::set_word_14(int16_t v) { plat::put_i2(b, 14, v); }
int16_t MovementHeaderRecord::word_22() const { return plat::get_i2(b, 22); }
void MovementHeaderRecord::set_word_22(int16_t v) { plat::put_i2(b, 22, v); }
uint8_t MovementHeaderRecord::byte_46() const { return plat::get_c(b, 46); }
void MovementHeaderRecord::set_byte_46(uint8_t v) { plat::put_c(b, 46, v); }
double MovementHeaderRecord::header_amounts(int i) const { return plat::get_d8(b, at(47, 8, i, kAmounts)); }
void MovementHeaderRecord::set_header_amounts(int i, double v) { plat::put_d8(b, at(47, 8, i, kAmounts), v); }
double MovementHeaderRecord::document_total() const { return plat::get_d8(b, 127); }
void MovementHeaderRecord::set_document_total(double v) { plat::put_d8(b, 127, v); }
double MovementHeaderRecord::carried_value() const { return plat::get_d8(b, 135); }
void MovementHeaderRecord::set_carried_value(double v) { plat::put_d8(b, 135, v); }
uint8_t MovementHeaderRecord::byte_221() const { return plat::get_c(b, 221); }
void MovementHeaderRecord::set_byte_221(uint8_t v) { plat::put_c(b, 221, v); }
uint8_t MovementHeaderRecord::warehouse_digit() const { return plat::get_c(b, 225); }
void MovementHeaderRecord::set_warehouse_digit(uint8_t v) { plat::put_c(b, 225, v); }
uint8_t MovementHeaderRecord::byte_226() const { return plat::get_c(b, 226); }
void MovementHeaderRecord::set_byte_226(uint8_t v) { plat::put_c(b, 226, v); }
int16_t MovementHeaderRecord::word_227() const { return plat::get_i2(b, 227); }
void MovementHeaderRecord::set_word_227(int16_t v) { plat::put_i2(b, 227, v); }

// ---- MovementDetailRecord ----

std::string MovementDetailRecord::detail_codes(int j) const {
  return plat::get_text(b, at(1, kKeyCodeLength, j, kLines), kKeyCodeLength);
}
void MovementDetailRecord::set_detail_codes(int j, std::string_view v) {
  plat::put_text(b, at(1, kKeyCodeLength, j, kLines), kKeyCodeLength, v);
}
double MovementDetailRecord::detail_quantities(int j) const { return plat::get_d8(b, at(169, 8, j, kLines)); }
void MovementDetailRecord::set_detail_quantities(int j, double v) { plat::put_d8(b, at(169, 8, j, kLines), v); }
double MovementDetailRecord::detail_costs(int j) const { return plat::get_d8(b, at(361, 8, j, kLines)); }
void MovementDetailRecord::set_detail_costs(int j, double v) { plat::put_d8(b, at(361, 8, j, kLines), v); }
double MovementDetailRecord::detail_costs_again(int j) const { return plat::get_d8(b, at(553, 8, j, kLines)); }
void MovementDetailRecord::set_detail_costs_again(int j, double v) { plat::put_d8(b, at(553, 8, j, kLines), v); }
double MovementDetailRecord::real_745() const { return plat::get_d8(b, 745); }
void MovementDetailRecord::set_real_745(double v) { plat::put_d8(b, 745, v); }
double MovementDetailRecord::real_753() const { return plat::get_d8(b, 753); }
void MovementDetailRecord::set_real_753(double v) { plat::put_d8(b, 753, v); }

// ---- InventoryTotalsRecord ----

double InventoryTotalsRecord::monthly_amounts(int month) const { return plat::get_d8(b, at(222, 8, month, kMonths)); }
void InventoryTotalsRecord::set_monthly_amounts(int month, double v) {
  plat::put_d8(b, at(222, 8, month, kMonths), v);
}
std::string InventoryTotalsRecord::latest_movement_date() const { return plat::get_text(b, 318, 6); }
void InventoryTotalsRecord::set_latest_movement_date(std::string_view v) { plat::put_text(b, 318, 6, v); }

// ---- StockRecord ----

int StockRecord::slot_pos(int block_first, int warehouse, int month) {
  return at(block_first, kWarehouseBlock, warehouse, kWarehouses) + 8 * (at(1, 1, month, kMonths) - 1);
}
double StockRecord::initial_stock(int k, int m) const { return plat::get_d8(b, slot_pos(kInitialFirst, k, m)); }
void StockRecord::set_initial_stock(int k, int m, double v) { plat::put_d8(b, slot_pos(kInitialFirst, k, m), v); }
double StockRecord::stock_entries(int k, int m) const { return plat::get_d8(b, slot_pos(kEntriesFirst, k, m)); }
void StockRecord::set_stock_entries(int k, int m, double v) { plat::put_d8(b, slot_pos(kEntriesFirst, k, m), v); }
double StockRecord::stock_exits(int k, int m) const { return plat::get_d8(b, slot_pos(kExitsFirst, k, m)); }
void StockRecord::set_stock_exits(int k, int m, double v) { plat::put_d8(b, slot_pos(kExitsFirst, k, m), v); }
double StockRecord::stock_cost() const { return plat::get_d8(b, 2825); }
void StockRecord::set_stock_cost(double v) { plat::put_d8(b, 2825, v); }
std::string StockRecord::last_movement_date() const { return plat::get_text(b, 2870, 6); }
void StockRecord::set_last_movement_date(std::string_view v) { plat::put_text(b, 2870, 6, v); }
std::string StockRecord::selection_group_flags() const { return plat::get_text(b, 2876, 20); }
void StockRecord::set_selection_group_flags(std::string_view v) { plat::put_text(b, 2876, 20, v); }
std::string StockRecord::stock_reference() const { return plat::get_text(b, 2896, 12); }
void StockRecord::set_stock_reference(std::string_view v) { plat::put_text(b, 2896, 12, v); }

// ---- CdxRecord ----

uint8_t CdxRecord::lead_byte() const { return plat::get_c(b, 1); }
void CdxRecord::set_lead_byte(uint8_t v) { plat::put_c(b, 1, v); }
std::string CdxRecord::key_code() const { return plat::get_text(b, 2, kKeyCodeLength); }
void CdxRecord::set_key_code(std::string_view v) { plat::put_text(b, 2, kKeyCodeLength, v); }
std::string CdxRecord::movement_date() const { return plat::get_text(b, 9, 6); }
void CdxRecord::set_movement_date(std::string_view v) { plat::put_text(b, 9, 6, v); }
int16_t CdxRecord::folio() const { return plat::get_i2(b, 15); }
void CdxRecord::set_folio(int16_t v) { plat::put_i2(b, 15, v); }
uint8_t CdxRecord::byte_17() const { return plat::get_c(b, 17); }
void CdxRecord::set_byte_17(uint8_t v) { plat::put_c(b, 17, v); }
uint8_t CdxRecord::byte_18() const { return plat::get_c(b, 18); }
void CdxRecord::set_byte_18(uint8_t v) { plat::put_c(b, 18, v); }
double CdxRecord::quantity() const { return plat::get_d8(b, 19); }
void CdxRecord::set_quantity(double v) { plat::put_d8(b, 19, v); }
double CdxRecord::unit_cost() const { return plat::get_d8(b, 27); }
void CdxRecord::set_unit_cost(double v) { plat::put_d8(b, 27, v); }
double CdxRecord::line_amount() const { return plat::get_d8(b, 35); }
void CdxRecord::set_line_amount(double v) { plat::put_d8(b, 35, v); }
uint8_t CdxRecord::warehouse_digit() const { return plat::get_c(b, 43); }
void CdxRecord::set_warehouse_digit(uint8_t v) { plat::put_c(b, 43, v); }
uint8_t CdxRecord::byte_44() const { return plat::get_c(b, 44); }
void CdxRecord::set_byte_44(uint8_t v) { plat::put_c(b, 44, v); }
int16_t CdxRecord::word_45() const { return plat::get_i2(b, 45); }
void CdxRecord::set_word_45(int16_t v) { plat::put_i2(b, 45, v); }

}  // namespace common
