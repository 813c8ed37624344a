// Record layouts of the files that the quantification writes or opens beside the catalogues:
// the consumption file (LCI), the PLU file (PLC), the location file (VPL), the TSA file, and the
// rows of the CSV export.
//
// Each fixed-length record is a view over the record bytes, as in records.hpp:
//   LciRecord r{cx.rt.files.buffer(fileno::kConsumption)};
// Repeated fields take a 1-based index, as the layouts count them.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.hpp"
#include "plat/fields.hpp"

namespace common {

// Consumption file: one record per ingredient, at the ingredient's record number. Quantities
// are in the ingredient's analysis unit.
struct LciRecord : RecordView {
  static constexpr int kLength = 936;
  static constexpr int kWarehouses = 9;
  static constexpr int kMonths = 12;
  explicit LciRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  // 1-72: warehouse k = 1..9 at 1 + 8(k-1): the consumption of the last quantification run.
  double warehouse_consumption(int warehouse) const;
  void set_warehouse_consumption(int warehouse, double v);
  // Nine 8-byte zeros over bytes 1-72; bytes 73-936 stay as they are.
  void zero_warehouse_consumption();
  // 73-936: block of warehouse k at 73 + 96(k-1), month m = 1..12 at 8(m-1) inside it.
  double monthly_consumption(int warehouse, int month) const;
  void set_monthly_consumption(int warehouse, int month, double v);

  // 1-based positions, for callers that keep a record's bytes themselves.
  static int warehouse_consumption_pos(int warehouse);
  static int monthly_consumption_pos(int warehouse, int month);
};

// PLU file: opened by the quantification with its layout; no program reads or writes a record.
struct PlcRecord : RecordView {
  static constexpr int kLength = 14;
  explicit PlcRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string plu() const;  // 1-5
  void set_plu(std::string_view v);
  std::string key_code() const;  // 6-12, a concept code
  void set_key_code(std::string_view v);
  // 13-14: two bytes that no program interprets.
};

// Location file: at the concept's record number. Only the centre initialisation writes it.
struct VplRecord : RecordView {
  static constexpr int kLength = 936;
  static constexpr int kLocations = 9;
  static constexpr int kBlockLength = 96;
  explicit VplRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  // 1-72: location k = 1..9 at 1 + 8(k-1).
  double location_quantities(int location) const;
  void set_location_quantities(int location, double v);
  // Nine 8-byte zeros over bytes 1-72; the blocks stay as they are.
  void zero_location_quantities();
  // 73-936: block k = 1..9 at 73 + 96(k-1); written back as read.
  plat::Bytes block(int k) const;
};

// TSA file: opened with its layout and never read or written. Its three fields carry no
// meaning that a program gives them.
struct TsaRecord : RecordView {
  static constexpr int kLength = 4;
  explicit TsaRecord(plat::Bytes bytes) : RecordView(bytes, kLength) {}

  std::string first_pair() const;  // 1-2
  void set_first_pair(std::string_view v);
  uint8_t third_byte() const;  // 3
  void set_third_byte(uint8_t v);
  uint8_t fourth_byte() const;  // 4
  void set_fourth_byte(uint8_t v);
};

// One row of the CSV export "CUA" + N1[6..8] + ".CSV": comma-separated fields and CR LF. A text
// field stands between double quotes exactly as held, trailing blanks included, with every
// double quote inside it doubled so that the row splits back into the same fields. A number
// stands without quotes or blanks in the platform's plain decimal form: a count as a 4-byte real,
// a quantity or an amount as an 8-byte real; a number too large or too small for the plain form
// takes the exponent form with "E", which spreadsheet programs read.
struct CuaCsvRecord {
  std::string row;  // the fields so far, without the line end

  CuaCsvRecord& text(std::string_view v);
  CuaCsvRecord& count(double v);   // a 4-byte real
  CuaCsvRecord& amount(double v);  // an 8-byte real
  // The row with its CR LF.
  std::string line() const { return row + "\r\n"; }
};

// The rows of the export, in file order (each returns the bytes of its row or rows, CR LF
// included). Dates are day-month abbreviation-year joined by "-".
std::string cua_title_row(std::string_view today);                   // header 1
std::string cua_company_row(std::string_view company_name);          // header 2
std::string cua_sales_date_row(std::string_view last_sales_date);    // header 3
std::string cua_column_names_row();                                  // header 4
std::string cua_ingredient_row(std::string_view key_code, std::string_view description, std::string_view unit,
                               const std::array<double, 9>& quantities, double total);
std::string cua_type_subtotal_row(double count, std::string_view type_title, std::string_view unit_name);
std::string cua_last_type_subtotal_rows(double count, std::string_view type_title, std::string_view unit_name);
std::string cua_global_total_rows(double count);
std::string cua_cost_of_sale_row(double cost);

}  // namespace common
