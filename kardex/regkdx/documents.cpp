// REGKDX: one exit document from the line table: folio, movement header and detail, the month's
// totals, and per line the stock exit and the kardex line.
//
// Other stations of the inventory module write the same records. Every record that is read,
// changed and written back is held locked from before its read to after its write, and locks
// are only ever taken in one order, the inventory control record first, then the totals, then
// a stock record, then a kardex line, and released in the reverse order, so that no increment
// of another writer is lost and two writers that keep this order cannot wait for each other.
// A lock that another station holds is retried through the error trap.
#include <cmath>

#include "common/codes.hpp"
#include "common/records_inventory.hpp"
#include "kardex/regkdx/regkdx.hpp"
#include "plat/numfmt.hpp"

namespace regkdx {

using common::fileno::kIngredients;

namespace {

// The kardex line count is a 4-byte real: line numbers stay exact up to 2^24.
constexpr double kHighestKardexLine = plat::kMaxRecordNumber;

std::string folio_limit_message() {
  return "EL FOLIO LLEGO A " + std::to_string(kHighestFolio) + ", PROCESO DETENIDO";
}
std::string kardex_limit_message() {
  return "EL CARDEX LLEGO A " + std::to_string(plat::kMaxRecordNumber) + " LINEAS, PROCESO DETENIDO";
}

uint8_t warehouse_digit(int k) { return uint8_t('0' + k); }

}  // namespace

void Regkdx::clear_document_lines() {
  for (DocumentLine& l : document_lines) l = DocumentLine{};
}

void Regkdx::write_exit_document() {
  int lines = 0;
  for (const DocumentLine& l : document_lines) lines += l.empty() ? 0 : 1;
  const int folio = take_folio(lines);
  const double total = document_total();
  write_movement_header(folio, total);
  document_written = 1;
  write_movement_detail(folio);
  add_to_totals(total);
  for (const DocumentLine& line : document_lines) {
    if (line.empty()) continue;
    code_to_check = line.document_line_code;
    common::validate_ingredient_code(*this);
    if (check_failed != 0) continue;
    code_to_find = line.document_line_code;
    common::find_ingredient_record(*this);
    if (check_failed != 0) continue;
    add_stock_exit(ingredient_record_number, line.document_line_quantity);
    append_kardex_line(folio, line);
  }
  next_document_line = 1;
  clear_document_lines();
}

// The next folio, under the lock of the control record, which also holds the kardex line count
// that concurrent appenders raise: the record is read under the lock and only the two folio
// fields change, so no folio repeats and no line count goes back. A folio past the 16-bit
// range, or a document whose lines the line count could no longer number exactly, stops the
// run before anything of the document is written.
int Regkdx::take_folio(int lines) {
  auto& f = rt.files;
  f.lock(common::fileno::kInventoryControl, 1);
  f.get(common::fileno::kInventoryControl, 1);
  common::InventoryControlRecord c{f.buffer(common::fileno::kInventoryControl)};
  const int folio = int(c.last_folio()) + 1;
  const bool folio_fits = folio >= 1 && folio <= kHighestFolio;
  const bool lines_fit = double(c.kardex_line_count()) + lines <= kHighestKardexLine;
  if (folio_fits && lines_fit) {
    c.set_last_folio(int16_t(folio));
    if (folio > c.highest_folio()) c.set_highest_folio(int16_t(folio));
    f.put(common::fileno::kInventoryControl, 1);
  }
  f.unlock(common::fileno::kInventoryControl, 1);
  if (!folio_fits) stop_run(folio_limit_message());
  if (!lines_fit) stop_run(kardex_limit_message());
  return folio;
}

double Regkdx::document_total() const {
  double total = 0;
  for (const DocumentLine& l : document_lines) total += l.document_line_cost * l.document_line_quantity;
  return total;
}

void Regkdx::write_movement_header(int folio, double total) {
  auto& f = rt.files;
  auto buf = f.buffer(common::fileno::kInventoryHeaders);
  std::fill(buf.begin(), buf.end(), uint8_t(' '));
  common::MovementHeaderRecord h{buf};
  h.set_lead_byte(0);
  h.set_document_reference(exit_document_reference(last_sales_date_));
  h.set_movement_date(last_sales_date_);
  h.set_word_14(1);
  h.set_word_22(1);
  h.set_byte_46('1');
  h.set_header_amounts(1, total);
  for (int i = 2; i <= common::MovementHeaderRecord::kAmounts; ++i) h.set_header_amounts(i, 0);
  h.set_document_total(total);
  h.set_carried_value(carried_value_);
  h.set_byte_221('F');
  h.set_warehouse_digit(warehouse_digit(current_warehouse));
  h.set_byte_226('*');
  h.set_word_227(1);
  f.put(common::fileno::kInventoryHeaders, uint32_t(folio));
}

void Regkdx::write_movement_detail(int folio) {
  auto& f = rt.files;
  auto buf = f.buffer(common::fileno::kInventoryDetails);
  std::fill(buf.begin(), buf.end(), uint8_t(' '));
  common::MovementDetailRecord d{buf};
  for (int j = 1; j <= kDocumentLines; ++j) {
    const DocumentLine& l = document_lines[size_t(j - 1)];
    if (l.empty()) continue;
    d.set_detail_codes(j, l.document_line_code);
    d.set_detail_quantities(j, l.document_line_quantity);
    d.set_detail_costs(j, l.document_line_cost);
    d.set_detail_costs_again(j, l.document_line_cost);
  }
  d.set_real_745(0);
  d.set_real_753(0);
  f.put(common::fileno::kInventoryDetails, uint32_t(folio));
}

void Regkdx::add_to_totals(double total) {
  auto& f = rt.files;
  f.lock(common::fileno::kInventoryTotals, 1);
  f.get(common::fileno::kInventoryTotals, 1);
  common::InventoryTotalsRecord t{f.buffer(common::fileno::kInventoryTotals)};
  t.set_monthly_amounts(sales_month, t.monthly_amounts(sales_month) + total);
  if (last_sales_date_ > t.latest_movement_date()) t.set_latest_movement_date(last_sales_date_);
  f.put(common::fileno::kInventoryTotals, 1);
  f.unlock(common::fileno::kInventoryTotals, 1);
}

void Regkdx::add_stock_exit(double recno, double quantity) {
  auto& f = rt.files;
  const auto n = uint32_t(recno);
  f.lock(common::fileno::kInventoryStock, n);
  f.get(common::fileno::kInventoryStock, n);
  common::StockRecord s{f.buffer(common::fileno::kInventoryStock)};
  s.set_stock_exits(current_warehouse, sales_month, s.stock_exits(current_warehouse, sales_month) + quantity);
  if (last_sales_date_ > s.last_movement_date()) s.set_last_movement_date(last_sales_date_);
  f.put(common::fileno::kInventoryStock, n);
  f.unlock(common::fileno::kInventoryStock, n);
}

// The line goes to the record after the last one counted, under the lock of the control record
// (for the count) and of the new line, so that two appenders never take the same number.
void Regkdx::append_kardex_line(int folio, const DocumentLine& line) {
  auto& f = rt.files;
  f.lock(common::fileno::kInventoryControl, 1);
  f.get(common::fileno::kInventoryControl, 1);
  common::InventoryControlRecord c{f.buffer(common::fileno::kInventoryControl)};
  const double n = std::floor(double(c.kardex_line_count())) + 1;
  if (!(n >= 1 && n <= kHighestKardexLine)) {
    // Another writer used up the numbers since the folio was taken.
    f.unlock(common::fileno::kInventoryControl, 1);
    stop_run(kardex_limit_message());
  }
  const auto recno = uint32_t(n);
  f.lock(common::fileno::kCdx, recno);
  {
    auto buf = f.buffer(common::fileno::kCdx);
    std::fill(buf.begin(), buf.end(), uint8_t(' '));
    common::CdxRecord k{buf};
    k.set_lead_byte(0);
    k.set_key_code(line.document_line_code);
    k.set_movement_date(last_sales_date_);
    k.set_folio(int16_t(folio));
    k.set_byte_17('V');
    k.set_byte_18('F');
    k.set_quantity(line.document_line_quantity);
    k.set_unit_cost(line.document_line_cost);
    k.set_line_amount(line.document_line_quantity * line.document_line_cost);
    k.set_warehouse_digit(warehouse_digit(current_warehouse));
    k.set_byte_44('*');
    k.set_word_45(1);
  }
  f.put(common::fileno::kCdx, recno);
  c.set_kardex_line_count(float(n));
  f.put(common::fileno::kInventoryControl, 1);
  f.unlock(common::fileno::kCdx, recno);
  f.unlock(common::fileno::kInventoryControl, 1);
}

}  // namespace regkdx
