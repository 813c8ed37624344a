// REGKDX: the stock report of one warehouse, for the month of the last sales date: per
// ingredient the initial stock, entries, exits, final stock, cost and extension, by type and
// group, with the warehouse's totals. It follows the common print frame with its own header
// (narrower rule, the warehouse, its selection group and the month on the title line) and its
// own group titles (no look-ahead: each of the title's two lines has its own page-break test).
#include <initializer_list>
#include <utility>

#include "common/dates.hpp"
#include "common/records.hpp"
#include "common/records_inventory.hpp"
#include "common/status_line.hpp"
#include "kardex/regkdx/regkdx.hpp"
#include "plat/numfmt.hpp"

namespace regkdx {

using common::fileno::kIngredients;
using common::print_at;

namespace {

// Column of the pending title, inside the description field, which runs from column 22 to 54.
constexpr int kGroupTitleCol = 13;
constexpr int kSelectionGroups = 20;
constexpr std::string_view kQuantity = "#######.##";

// One line of the table's box: the corners and joints around fields of these widths.
std::string box_line(char left, char joint, char right, char fill) {
  // The eleven widths add up to 119; with the left edge and one joint after each field the line is
  // 131 characters, which is why it is printed condensed. The heading text in print_stock_header
  // has to keep these widths.
  static constexpr std::initializer_list<int> kWidths = {6, 12, 33, 9, 9, 9, 9, 10, 12, 6, 4};
  std::string s(1, left);
  for (int w : kWidths) {
    s += std::string(size_t(w), fill);
    s += joint;
  }
  // The loop puts a joint after the last field too, and the right corner replaces it.
  s.back() = right;
  return s;
}

}  // namespace

// Reads the ingredients by record number and lets print_stock_item decide which become lines. The
// report state lives in members, so all of it is set back here; otherwise the totals and titles of
// the warehouse before would run into this one.
void Regkdx::print_warehouse_stock() {
  frame_.start();
  const int s = warehouse_groups_[size_t(current_warehouse - 1)];
  // A group outside 1 to 20 becomes 0, which print_stock_item takes as no selection.
  selection_group_ = s >= 1 && s <= kSelectionGroups ? s : 0;
  type_items_ = warehouse_items_ = 0;
  printed_ = false;
  total_entries_ = total_exits_ = total_value_ = 0;
  previous_type_ = "0";
  previous_group_ = "00";
  pending_title_.clear();
  title_pending_ = false;

  common::announce_printing(*this);
  common::show_progress_box(*this);
  common::place_progress_percent(*this);
  // With no ingredients the loop does not run, so the percentage never divides by zero. Record 50
  // of 200 shows 25.00%.
  for (double i = 1; i <= n_ing_; ++i) {
    rt.files.get(kIngredients, uint32_t(i));
    common::poll_pause_key(*this);
    // A stop from the pause key ends only the reading; the totals of what was printed so far still
    // follow.
    if (pause_result == 1) break;
    rt.screen.print_at(19, 70, plat::format_using("###.##%", {i * 100 / n_ing_}), 15, 7);
    print_stock_item(i);
  }
  if (printed_) {
    // A subtotal is otherwise printed when the type changes, so the last type still has its own to
    // come.
    if (type_items_ != 0) print_stock_type_subtotal();
    plat::Printer& p = rt.printer;
    p.print(common::printcode::kCondensed);
    print_at(p, 69, std::string(51, '\xCD'));
    p.end_line();
    p.print(plat::format_using(" TOTALES: ##### INSUMOS", {warehouse_items_}));
    print_at(p, 66, plat::format_using(kQuantity, {total_entries_}));
    print_at(p, 76, plat::format_using(kQuantity, {total_exits_}));
    print_at(p, 105, plat::format_using("###,###,###.##", {total_value_}));
    p.end_line();
    // The rule and the totals line are counted by hand before the page fill, which works with the
    // frame's line count.
    frame_.line_counter += 2;
    print_stock_page_fill();
  }
  finish_warehouse_stock();
}

// Expects ingredient record i to be in the buffer already, read by print_warehouse_stock. The
// stock record has the same number.
void Regkdx::print_stock_item(double i) {
  std::string code, description, unit;
  {
    const common::IngredientRecord r{rt.files.buffer(kIngredients)};
    // A slot past the end of the INS file holds no ingredient, as in the registration.
    if (r.empty_slot() || i > ins_records_) return;
    code = r.key_code();
    description = r.description();
    unit = r.purchase_unit();
  }
  rt.files.get(common::fileno::kInventoryStock, uint32_t(i));
  const common::StockRecord st{rt.files.buffer(common::fileno::kInventoryStock)};
  // Flag 1 stands at index 0. An ingredient left out here changes neither type, group nor pending
  // title, so it cannot cause a subtotal.
  if (selection_group_ != 0 && st.selection_group_flags()[size_t(selection_group_ - 1)] != '1') return;

  const std::string type = code.substr(0, 1);
  if (type != previous_type_) {
    previous_type_ = type;
    if (printed_) {
      // A type without printed lines gets no subtotal.
      if (type_items_ != 0) print_stock_type_subtotal();
      previous_group_ = "00";
    }
  }
  const bool title_record = common::is_group_title(code);
  if (title_record) {
    // The title only waits here. If no line follows before the next title record, that one
    // replaces it and it is not printed.
    pending_title_ = description;
    title_pending_ = true;
  }

  const int k = current_warehouse, m = sales_month;
  const double ini = st.initial_stock(k, m), ent = st.stock_entries(k, m), sal = st.stock_exits(k, m);
  // The marker value is not a quantity, so it must stay out of the sums; final stock and extension
  // then remain 0 and their columns are left blank.
  const bool no_initial = ini == common::StockRecord::kNoInitialStock;
  const double cost = st.stock_cost();
  double fin = 0, ext = 0;
  if (!no_initial) {
    fin = ini + ent - sal;
    ext = fin * cost;
    total_value_ += fin * cost;
    total_entries_ += ent;
    total_exits_ += sal;
  }
  // Exits are tested as well as the final stock: initial 5 and exits 5 leave 0 but still give a
  // line, while a record with no movement and nothing left does not.
  if (ent == 0 && sal == 0 && fin == 0) return;

  // The group is the second and third characters of the code, after the type.
  const std::string group = code.substr(1, 2);
  if (group != previous_group_) {
    previous_group_ = group;
    if (title_record) {
      pending_title_ = description;
      title_pending_ = true;
      // A title record that opens its group gives only the title, not a line of its own.
      return;
    }
  }
  if (title_pending_) print_stock_group_title();

  check_stock_page_break();
  plat::Printer& p = rt.printer;
  p.print(common::printcode::kCondensed);
  print_at(p, 2, code);
  print_at(p, 10, st.stock_reference());
  // Cut to 32 characters, the description ends at column 54, clear of the initial stock at 56.
  print_at(p, 23, description.substr(0, 32));
  if (!no_initial) print_at(p, 56, plat::format_using(kQuantity, {ini}));
  print_at(p, 66, plat::format_using(kQuantity, {ent}));
  print_at(p, 76, plat::format_using(kQuantity, {sal}));
  if (!no_initial) print_at(p, 86, plat::format_using(kQuantity, {fin}));
  print_at(p, 97, plat::format_using("###,###.##", {cost}));
  if (!no_initial) print_at(p, 107, plat::format_using("##,###,###.##", {ext}));
  print_at(p, 121, std::string(6, '\xC4'));
  print_at(p, 128, unit);
  p.end_line();

  // From here on type changes print subtotals and the warehouse gets its totals.
  printed_ = true;
  type_items_ += 1;
  warehouse_items_ += 1;
}

void Regkdx::print_stock_group_title() {
  plat::Printer& p = rt.printer;
  check_stock_page_break();
  p.end_line();
  check_stock_page_break();
  p.print(common::printcode::kEmphasised);
  print_at(p, kGroupTitleCol, pending_title_);
  p.end_line();
  // Without this the title would be repeated above each following line.
  title_pending_ = false;
}

// The subtotal of a type: two lines that the page count takes without a page-break test.
void Regkdx::print_stock_type_subtotal() {
  plat::Printer& p = rt.printer;
  frame_.line_counter += 2;
  p.print(common::printcode::kCondensed);
  p.end_line();
  p.print(plat::format_using("TOTAL: ##### INSUMOS", {type_items_}));
  p.end_line();
  // Back to zero for the next type; zero also keeps the callers from printing a second subtotal.
  type_items_ = 0;
}

void Regkdx::check_stock_page_break() { frame_.check_page_break(); }

void Regkdx::print_stock_page_fill() { frame_.page_fill(); }

// Also reached when nothing was printed or the run was paused to a stop, so the progress box does
// not stay on the screen.
void Regkdx::finish_warehouse_stock() {
  common::tell_printing_finished(*this);
  common::erase_progress_box(*this);
  common::show_run_status(*this, "Imprimiendo existencias por almacen, favor de esperar...");
}

// The day, month and year in the layout are today's, while MES shows the month of the sales. A
// warehouse without a selection shows group 0.
void Regkdx::print_stock_header() {
  plat::Printer& p = rt.printer;
  common::PageHeaderLayout layout;
  layout.title = "EXISTENCIAS";
  layout.title_column = 16;
  layout.rule_length = 76;
  layout.page_column = 68;
  layout.centre_width = 76;
  layout.day = today_day;
  layout.month_name = today_month_name;
  layout.year = today_year;
  layout.company_name = company_name;
  frame_.print_header_start(layout);
  print_at(p, 28, plat::format_using("ALM: # ", {double(current_warehouse)}) + stock_title_);
  print_at(p, 56, plat::format_using("S:##", {double(selection_group_)}));
  print_at(p, 62, "MES: " + sales_month_name);
  p.print(common::printcode::kCondensed);
  p.end_line();
  p.print(box_line('\xD5', '\xD1', '\xB8', '\xCD'));
  p.end_line();
  p.print(
      "\xB3INSUMO\xB3 REFERENCIA \xB3      D E S C R I P C I O N      \xB3 INICIAL \xB3 ENTRADAS\xB3 SALIDAS \xB3  FINAL  "
      "\xB3   COSTO  \xB3  EXTENSION \xB3 I.F. \xB3UNID\xB3");
  p.end_line();
  p.print(box_line('\xC0', '\xC1', '\xD9', '\xC4'));
  // Undoes the condensed print that the 131-column box needs.
  p.print(common::printcode::kNormal);
  p.end_line();
}

}  // namespace regkdx
