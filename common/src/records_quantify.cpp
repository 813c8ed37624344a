// Field accessors of the consumption, PLU, location and TSA records, and the rows of the CSV
// export.
#include "common/records_quantify.hpp"

#include "plat/numfmt.hpp"

namespace common {

namespace {

int at(int first, int size, int i, int count) { return repeated_field_pos(first, size, i, count); }

constexpr int kMonthBlock = 96;

}  // namespace

// ---- LciRecord ----

int LciRecord::warehouse_consumption_pos(int warehouse) { return at(1, 8, warehouse, kWarehouses); }
int LciRecord::monthly_consumption_pos(int warehouse, int month) {
  return at(73, kMonthBlock, warehouse, kWarehouses) + 8 * (at(1, 1, month, kMonths) - 1);
}
double LciRecord::warehouse_consumption(int warehouse) const {
  return plat::get_d8(b, warehouse_consumption_pos(warehouse));
}
void LciRecord::set_warehouse_consumption(int warehouse, double v) {
  plat::put_d8(b, warehouse_consumption_pos(warehouse), v);
}
void LciRecord::zero_warehouse_consumption() {
  for (int k = 1; k <= kWarehouses; ++k) set_warehouse_consumption(k, 0.0);
}
double LciRecord::monthly_consumption(int warehouse, int month) const {
  return plat::get_d8(b, monthly_consumption_pos(warehouse, month));
}
void LciRecord::set_monthly_consumption(int warehouse, int month, double v) {
  plat::put_d8(b, monthly_consumption_pos(warehouse, month), v);
}

// ---- PlcRecord ----

std::string PlcRecord::plu() const { return plat::get_text(b, 1, 5); }
void PlcRecord::set_plu(std::string_view v) { plat::put_text(b, 1, 5, v); }
std::string PlcRecord::key_code() const { return plat::get_text(b, 6, 7); }
void PlcRecord::set_key_code(std::string_view v) { plat::put_text(b, 6, 7, v); }

// ---- VplRecord ----

double VplRecord::location_quantities(int location) const { return plat::get_d8(b, at(1, 8, location, kLocations)); }
void VplRecord::set_location_quantities(int location, double v) {
  plat::put_d8(b, at(1, 8, location, kLocations), v);
}
void VplRecord::zero_location_quantities() {
  for (int k = 1; k <= kLocations; ++k) set_location_quantities(k, 0.0);
}
plat::Bytes VplRecord::block(int k) const {
  return b.subspan(size_t(at(73, kBlockLength, k, kLocations) - 1), kBlockLength);
}

// ---- TsaRecord ----

std::string TsaRecord::first_pair() const { return plat::get_text(b, 1, 2); }
void TsaRecord::set_first_pair(std::string_view v) { plat::put_text(b, 1, 2, v); }
uint8_t TsaRecord::third_byte() const { return plat::get_c(b, 3); }
void TsaRecord::set_third_byte(uint8_t v) { plat::put_c(b, 3, v); }
uint8_t TsaRecord::fourth_byte() const { return plat::get_c(b, 4); }
void TsaRecord::set_fourth_byte(uint8_t v) { plat::put_c(b, 4, v); }

// ---- CuaCsvRecord ----

namespace {

// The platform's number text, with the exponent letter of an 8-byte real ("D") written as "E":
// the export is read by programs outside the system, and they know only the "E" form.
void append_export_number(std::string& row, double v, bool single) {
  const size_t from = row.size();
  plat::append_number_text(row, v, single);
  for (size_t i = from; i < row.size(); ++i)
    if (row[i] == 'D') row[i] = 'E';
}

}  // namespace

CuaCsvRecord& CuaCsvRecord::text(std::string_view v) {
  if (!row.empty()) row += ',';
  row += '"';
  for (char c : v) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
  return *this;
}

CuaCsvRecord& CuaCsvRecord::count(double v) {
  if (!row.empty()) row += ',';
  append_export_number(row, v, true);
  return *this;
}

CuaCsvRecord& CuaCsvRecord::amount(double v) {
  if (!row.empty()) row += ',';
  append_export_number(row, v, false);
  return *this;
}

std::string cua_title_row(std::string_view today) {
  CuaCsvRecord r;
  r.text("CONSUMOS POR ALMACEN");
  for (int i = 0; i < 11; ++i) r.text(" ");
  r.text(today);
  return r.line();
}

std::string cua_company_row(std::string_view company_name) { return CuaCsvRecord{}.text(company_name).line(); }

std::string cua_sales_date_row(std::string_view last_sales_date) {
  return CuaCsvRecord{}.text("VENTAS DEL DIA").text(" ").text(last_sales_date).line();
}

std::string cua_column_names_row() {
  CuaCsvRecord r;
  r.text("INSUMO").text("DESCRIPCION").text("UNID");
  for (char k = '1'; k <= '9'; ++k) r.text(std::string("ALM ") + k);
  r.text("TOTAL");
  return r.line();
}

std::string cua_ingredient_row(std::string_view key_code, std::string_view description, std::string_view unit,
                               const std::array<double, 9>& quantities, double total) {
  CuaCsvRecord r;
  r.row.reserve(256);
  r.text(key_code).text(description).text(unit);
  for (double q : quantities) r.amount(q);
  r.amount(total);
  return r.line();
}

std::string cua_type_subtotal_row(double count, std::string_view type_title, std::string_view unit_name) {
  return CuaCsvRecord{}.text(" ").text("TOTAL").count(count).text(type_title).text(" En ").text(unit_name).text(" ").line();
}

std::string cua_last_type_subtotal_rows(double count, std::string_view type_title, std::string_view unit_name) {
  return CuaCsvRecord{}.text(" ").line() + CuaCsvRecord{}
                                               .text(" ")
                                               .text("TOTAL")
                                               .count(count)
                                               .text(type_title)
                                               .text(" EN ")
                                               .text(unit_name)
                                               .text(" DE ")
                                               .text(" ")
                                               .line();
}

std::string cua_global_total_rows(double count) {
  return CuaCsvRecord{}.text(" ").line() +
         CuaCsvRecord{}.text(" ").text("TOTAL GLOBAL").count(count).text("INSUMOS").line();
}

std::string cua_cost_of_sale_row(double cost) {
  return CuaCsvRecord{}.text(" ").text("COSTO DE VENTA").amount(cost).line();
}

}  // namespace common
