// PARAMS: program start and end, the static form, the clearing of the value areas, and the
// load and display of the parameters and the warehouse table.
#include "params/params.hpp"

#include "common/centre_files.hpp"
#include "common/dates.hpp"
#include "common/programs.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/fields.hpp"
#include "plat/numfmt.hpp"

namespace params {

using common::ControlRecord;
using common::fileno::kParameters;
using common::fileno::kTitles;

namespace {

// The flag takes column 44, the group 46 and 47, and the title starts at 49. The first three
// constants are repeated in parameter_fields.cpp and must agree with it.
constexpr int kValueCol = 22, kTableFlagCol = 44, kTableGroupCol = 46, kTableTitleCol = 49;

struct Label {
  int row;
  std::string_view text;
};
// A hex escape takes in every hex digit that follows it. These texts work because the next letter
// is none; before a letter from a to f the literal would have to be split.
constexpr Label kLabels[] = {{8, "Tipo de unidad"},  {9, "Desperdicio"},      {10, "Iva incluido"},
                             {11, "Actualiza precio"}, {16, "Ventas por CDC"},   {17, "An\xA0lisis x CDC"},
                             {18, "Ventas por LOC"},   {19, "An\xA0lisis por LOC"}};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The copies and their texts.

ParameterCopies parameters_of(const ControlRecord& control) {
  ParameterCopies p;
  p.report_unit = control.report_unit();
  p.include_waste = control.include_waste();
  p.warehouse_print_flags = control.warehouse_print_flags();
  p.spare_byte = control.spare_byte();
  // Groups are counted from 1 on both sides; element 0 of the array stays 0 and is never stored.
  for (int w = 1; w <= kWarehouses; ++w) p.warehouse_groups[size_t(w)] = control.warehouse_groups(w);
  p.plu_iva_pct = control.plu_iva_pct();
  p.report_flags = control.report_flags();
  return p;
}

// The setters change the buffer that the record was built on, and nothing reaches the file until
// the caller puts it. A parameter added here must be added to parameters_of too, or a save would
// write its default.
void store_parameters(const ParameterCopies& p, ControlRecord& control) {
  control.set_report_unit(p.report_unit);
  control.set_include_waste(p.include_waste);
  control.set_warehouse_print_flags(p.warehouse_print_flags);
  control.set_spare_byte(p.spare_byte);
  for (int w = 1; w <= kWarehouses; ++w) control.set_warehouse_groups(w, p.warehouse_groups[size_t(w)]);
  control.set_plu_iva_pct(p.plu_iva_pct);
  control.set_report_flags(p.report_flags);
}

// 12.5 gives "12.50". 100 overflows the first picture and becomes "100.0", which just fills the
// five places; 1234.5 overflows both and is cut.
std::string percentage_text(double pct) {
  std::string s = plat::format_using("##.##", {pct});
  if (s.size() > 5) s = plat::format_using("###.#", {pct});
  if (s.size() > 5) s.resize(5);
  return s;
}

std::string one_character_text(uint8_t copy) { return copy == ' ' ? std::string() : std::string(1, char(copy)); }

// ---------------------------------------------------------------------------------------------

void run(plat::Runtime& rt) {
  ParametersProgram program(rt);
  program.edit_parameters();
}

// The order matters: the password record is chosen before the check, the check comes before the
// form, and both the group names and the titles are open before the load reads them.
void ParametersProgram::edit_parameters() {
  common::install_trap_error(*this);
  common::load_hand_off_and_open_files(*this);
  access_password_record = common::pswrec::kParams;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);
  open_parameters_sub_file();
  common::open_tit_file(*this);
  show_parameters_screen();
  // Leaving at the first field: nothing is saved on this way out.
  rt.files.close_all();
}

void ParametersProgram::show_parameters_screen() {
  // Comes before any drawing, because the inventory program uses the screen itself and would spoil
  // a form already there.
  common::run_inventory_program(*this);
  header_title = "PLANEACION DE COCINA Y BAR";
  header_subtitle = "Par\xA0metros";
  common::draw_screen_header(*this);
  draw_parameters_form();
  // Every step names the next one: the fields, the two walks, the question, the save and the
  // reload, until Esc or Up at the first field.
  Step step = Step::reload;
  while (step != Step::end) step = run_step(step);
}

// Draws what stays the same for the whole run, once; a reload only clears and prints values. Each
// box opens one row above its first line, so the boxes at 7, 15 and 7 hold rows 8 to 11, 16 to 19
// and 8 to 16.
void ParametersProgram::draw_parameters_form() {
  plat::Screen& s = rt.screen;
  for (const Label& l : kLabels) s.print_at(l.row, 3, l.text, 0, 7);
  s.print_at(6, 40, "A   I Sel      Almacen", 0, 7);
  for (int w = 1; w <= kWarehouses; ++w) s.print_at(7 + w, 40, plat::format_using("#", {double(w)}), 0, 7);

  s.print_at(8, 31, "Ralfex", 4, 7);
  s.print_at(16, 26, "Tomvex", 4, 7);
  s.print_at(18, 26, "Tomlex", 4, 7);
  s.print_at(8, 72, "Kadrex", 4, 7);

  s.color(15, 7);
  common::draw_raised_box(s, 7, 20, 8, std::vector<std::string>(4));
  s.color(15, 7);
  common::draw_raised_box(s, 15, 20, 3, std::vector<std::string>(4));
  s.color(15, 7);
  common::draw_raised_box(s, 7, 42, 27, std::vector<std::string>(kWarehouses));
}

void ParametersProgram::clear_parameter_values() {
  plat::Screen& s = rt.screen;
  s.color(15, 7);
  for (int row = 8; row <= 11; ++row) s.print_at(row, kValueCol, std::string(5, ' '));
  s.print_at(10, 27, "%");
  for (int row = 16; row <= 19; ++row) s.print_at(row, kValueCol, " ");
  // 25 blanks from column 44 reach column 68, the last place of a 20-character title that starts
  // at 49, so flag, group and title go together.
  for (int row = 8; row <= 16; ++row) s.print_at(row, kTableFlagCol, std::string(25, ' '));
}

// Fills the copies from the record and prints them, dropping whatever was edited but not saved.
void ParametersProgram::load_parameters() {
  rt.files.get(kParameters, uint32_t(parameters_record_number));
  copies = parameters_of(ControlRecord(rt.files.buffer(kParameters)));
  const std::string& flags = copies.report_flags;
  sales_by_centre_flag = uint8_t(flags[0]);
  analysis_by_centre_flag = uint8_t(flags[1]);
  analysis_by_location_flag = uint8_t(flags[2]);
  sales_by_location_flag = uint8_t(flags[3]);
  price_update = uint8_t(flags[5]);
  // Forgets the warehouses asked before the reload, so that a way back cannot lead to one not
  // asked since.
  last_flag_warehouse = last_group_warehouse = 0;

  show_report_unit();
  show_include_waste();
  show_plu_iva_pct();
  show_price_update();
  show_sales_by_centre_flag();
  show_analysis_by_centre_flag();
  show_sales_by_location_flag();
  show_analysis_by_location_flag();

  plat::Screen& s = rt.screen;
  for (k = 1; k <= kWarehouses; ++k) {
    if (!warehouse_titled(k)) continue;
    // Relies on warehouse_titled having just read this warehouse's record into the titles buffer.
    const common::TitRecord tit(rt.files.buffer(kTitles));
    s.print_at(7 + k, kTableFlagCol, std::string(1, copies.warehouse_print_flags[size_t(k - 1)]), 15, 7);
    s.print_at(7 + k, kTableTitleCol, tit.title(), 15, 7);
    const int16_t group = copies.warehouse_groups[size_t(k)];
    // A group outside 1 to 20 is not shown, but it stays in the copy and is written back unless
    // the group walk replaces it.
    if (group >= 1 && group <= 20)
      s.print_at(7 + k, kTableGroupCol, plat::format_using("##", {double(group)}), 15, 7);
  }
  // The loop used the member k and leaves it at 10, where a walk would find nothing to ask.
  k = 1;
}

// A warehouse is in use when its title record holds a name: 20 blanks, or a record past the end
// of the titles file (which reads as zero bytes), name none.
bool ParametersProgram::warehouse_titled(int warehouse) {
  // Leaves the record in the titles buffer, which load_parameters uses for the title.
  rt.files.get(kTitles, uint32_t(common::TitRecord::kCentreBase + warehouse));
  return !plat::bytes_blank(rt.files.buffer(kTitles).first(common::TitRecord::kLength));
}

// Reads nine title records, so afterwards the titles buffer holds warehouse 9, not the one the
// caller was working on. Element 0 stays false.
std::array<bool, kWarehouses + 1> ParametersProgram::titled_warehouses() {
  std::array<bool, kWarehouses + 1> titled{};
  for (int w = 1; w <= kWarehouses; ++w) titled[size_t(w)] = warehouse_titled(w);
  return titled;
}

}  // namespace params
