// PARAMS: the field dialogue, the walks through the warehouse table, the group list, the final
// question, the save and the group-names file.
#include <cmath>

#include "capture/shared/centre_list.hpp"
#include "common/dates.hpp"
#include "common/edlgrl.hpp"
#include "common/group_names.hpp"
#include "common/screen_buffer.hpp"
#include "common/status_line.hpp"
#include "params/params.hpp"
#include "plat/key.hpp"
#include "plat/numfmt.hpp"

namespace params {

using common::ControlRecord;
using common::fileno::kParameters;
using Step = ParametersProgram::Step;

namespace {

// params.cpp declares the same columns for drawing and clearing the form, so a column moved here
// has to move there too.
constexpr int kValueCol = 22, kTableFlagCol = 44, kTableGroupCol = 46;
// Held as a double because the group just read, g, is one.
constexpr double kLastGroup = common::SubRecord::kGroups;

// Whichever exit key is neither one of these nor F1 counts as accepting the field, so a new
// special key must be tested before the typed text is judged.
bool leaves(double exit_key) { return exit_key == plat::keys::kEsc || exit_key == plat::keys::kUp; }
bool saves(double exit_key) { return exit_key == plat::keys::kF1; }

}  // namespace

// With "01" allowed, "" gives '0', "1" gives '1', and both "2" and "10" give 0. Zero can mean
// refusal because the allowed sets hold printable digits, never a zero byte.
uint8_t accepted_character(const std::string& typed, std::string_view allowed) {
  const std::string text = typed.empty() ? "0" : typed;
  if (text.size() != 1 || allowed.find(text[0]) == std::string_view::npos) return 0;
  return uint8_t(text[0]);
}

// The number is written to value even when it is refused, so a caller may use it only after a true
// result. Both ends count: 0 and 100 pass, 100.5 does not.
bool accepted_percentage(const std::string& typed, double& value) {
  value = plat::text_value(typed);
  return value >= 0 && value <= 100;
}

// A negative group (a damaged record) keeps its sign, so that Enter refuses it instead of
// taking another group for it.
std::string group_text(int16_t group) { return group == 0 ? std::string() : plat::number_text(group, false); }

// With warehouses 1 and 4 titled, k = 4 leads to 1 and k = 1 leads to 0. Element 0 is never looked
// at, which leaves 0 free to mean that the walk is over.
int previous_titled(const std::array<bool, kWarehouses + 1>& titled, int k) {
  for (int w = k - 1; w >= 1; --w)
    if (titled[size_t(w)]) return w;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The eight fields.

// A one-character field: its row and help, the characters it allows, its redraw, and where
// Esc or Up and an accepted value lead.
struct ParametersProgram::OneCharacterField {
  int row;
  std::string_view help;
  std::string_view allowed;
  // A member pointer, so that the one loop in ask_one_character can redraw whichever field it is
  // serving.
  void (ParametersProgram::*show)();
  Step back, next;
};

// Does one step and returns the one to do next; the loop in show_parameters_screen calls it until
// it gets end. A save leads to a reload, so the form then shows what the record holds and the walk
// starts again at the first field.
Step ParametersProgram::run_step(Step step) {
  switch (step) {
    case Step::reload:
      // Clearing comes first because the load prints nothing for a warehouse without a title,
      // whose old row would otherwise stay on the screen.
      clear_parameter_values();
      load_parameters();
      return Step::report_unit;
    case Step::report_unit: return ask_report_unit();
    case Step::include_waste: return ask_include_waste();
    case Step::plu_iva_pct: return ask_plu_iva_pct();
    case Step::price_update: return ask_price_update();
    case Step::sales_by_centre: return ask_sales_by_centre_flag();
    case Step::analysis_by_centre: return ask_analysis_by_centre_flag();
    case Step::sales_by_location: return ask_sales_by_location_flag();
    case Step::analysis_by_location: return ask_analysis_by_location_flag();
    case Step::print_flags: return ask_warehouse_print_flags();
    case Step::groups: return ask_warehouse_groups();
    case Step::question: return confirm_parameters();
    case Step::save:
      save_parameters();
      return Step::reload;
    case Step::end: break;
  }
  return Step::end;
}

// Field position, width, kind and text go through the context's members, so a later call
// overwrites them. A caller has to use field_text before it opens another field.
double ParametersProgram::edit_at(int row, int col, int width, int kind, std::string_view help,
                                  const std::string& text) {
  help_text = std::string(help);
  common::show_help_line(*this);
  field_text = text;
  rt.screen.color(15, 1);
  field_row = row;
  field_col = col;
  field_width = width;
  field_kind = kind;
  double exit_key = 0;
  common::edit_field(*this, field_col, field_row, field_width, field_text, exit_key);
  return exit_key;
}

// Each turn proposes the copy again, so a refused text is gone after the warning. The copy changes
// only on an accepted character; Esc, Up and F1 are tested before the text is judged and leave it
// as it was.
Step ParametersProgram::ask_one_character(const OneCharacterField& f, uint8_t& copy) {
  for (;;) {
    const double exit_key = edit_at(f.row, kValueCol, 1, 1, f.help, one_character_text(copy));
    if (saves(exit_key)) return Step::save;
    if (leaves(exit_key)) {
      // The field shows its copy again: what was typed before Esc or Up is not taken.
      (this->*f.show)();
      return f.back;
    }
    // A blank copy is proposed as an empty field, and Enter on an empty field gives '0'. Passing
    // over a blank parameter with Enter therefore turns it into "0".
    const uint8_t c = accepted_character(field_text, f.allowed);
    if (c != 0) {
      copy = c;
      (this->*f.show)();
      return f.next;
    }
    common::warn_invalid(*this);
  }
}

// The first field is the only one whose way back is end, which closes the program without a save.
Step ParametersProgram::ask_report_unit() {
  static const OneCharacterField f{8, "Reportes en unidad de: 0=An\xA0lisis  1=Compra  F1=grabar  ESC=terminar", "01",
                                   &ParametersProgram::show_report_unit, Step::end, Step::include_waste};
  return ask_one_character(f, copies.report_unit);
}

Step ParametersProgram::ask_include_waste() {
  // Back from the second field is the reload: every change not saved is dropped.
  static const OneCharacterField f{9, "Incluye porcentaje de desperdicio:  0=NO  1=SI  F1=grabar", "01",
                                   &ParametersProgram::show_include_waste, Step::reload, Step::plu_iva_pct};
  return ask_one_character(f, copies.include_waste);
}

// This field has its own loop because it takes a number instead of one character. A stored 0 is
// proposed as an empty field, and an empty field is read as 0 again, so Enter leaves it unchanged.
Step ParametersProgram::ask_plu_iva_pct() {
  for (;;) {
    std::string text;
    if (copies.plu_iva_pct != 0) {
      // format_hundredths works on the context: it takes the value from amount, and the text is
      // picked up from amount_text.
      amount = copies.plu_iva_pct;
      common::format_hundredths(*this);
      text = amount_text;
    }
    const double exit_key = edit_at(10, kValueCol, 5, 2, "Porcentaje de IVA que incluye el PLU.  F1=grabar", text);
    if (saves(exit_key)) return Step::save;
    if (leaves(exit_key)) {
      show_plu_iva_pct();
      return Step::include_waste;
    }
    double value = 0;
    if (accepted_percentage(field_text, value)) {
      copies.plu_iva_pct = float(value);
      show_plu_iva_pct();
      return Step::price_update;
    }
    common::warn_invalid(*this);
  }
}

Step ParametersProgram::ask_price_update() {
  static const OneCharacterField f{11, "Actualiza precio de venta en interfase: 0=NO, 1=SI el menor, 2=SI el mayor", "012",
                                   &ParametersProgram::show_price_update, Step::plu_iva_pct, Step::sales_by_centre};
  return ask_one_character(f, price_update);
}

Step ParametersProgram::ask_sales_by_centre_flag() {
  static const OneCharacterField f{16, "Imprime Ventas por Centro de Consumo:  0=NO  1=SI  F1=grabar", "01",
                                   &ParametersProgram::show_sales_by_centre_flag, Step::price_update,
                                   Step::analysis_by_centre};
  return ask_one_character(f, sales_by_centre_flag);
}

Step ParametersProgram::ask_analysis_by_centre_flag() {
  static const OneCharacterField f{17, "Imprime An\xA0lisis de Ventas por Centro de Consumo:  0=NO  1=SI  F1=grabar", "01",
                                   &ParametersProgram::show_analysis_by_centre_flag, Step::sales_by_centre,
                                   Step::sales_by_location};
  return ask_one_character(f, analysis_by_centre_flag);
}

Step ParametersProgram::ask_sales_by_location_flag() {
  static const OneCharacterField f{18, "Imprime Ventas por Localizaci\xA2n:  0=NO  1=SI  F1=grabar", "01",
                                   &ParametersProgram::show_sales_by_location_flag, Step::analysis_by_centre,
                                   Step::analysis_by_location};
  return ask_one_character(f, sales_by_location_flag);
}

Step ParametersProgram::ask_analysis_by_location_flag() {
  static const OneCharacterField f{19, "Imprime An\xA0lisis de Ventas por Localizaci\xA2n:  0=NO  1=SI  F1=grabar", "01",
                                   &ParametersProgram::show_analysis_by_location_flag, Step::sales_by_location,
                                   Step::print_flags};
  const Step next = ask_one_character(f, analysis_by_location_flag);
  // The walk starts at the current k, which an earlier pass may have left further down the table,
  // so coming forward from this field has to set it to the first warehouse.
  if (next == Step::print_flags) k = 1;
  return next;
}

void ParametersProgram::show_report_unit() { rt.screen.print_at(8, kValueCol, std::string(1, char(copies.report_unit)), 15, 7); }
void ParametersProgram::show_include_waste() {
  rt.screen.print_at(9, kValueCol, std::string(1, char(copies.include_waste)), 15, 7);
}
void ParametersProgram::show_plu_iva_pct() {
  rt.screen.print_at(10, kValueCol, percentage_text(copies.plu_iva_pct), 15, 7);
}
void ParametersProgram::show_price_update() { rt.screen.print_at(11, kValueCol, std::string(1, char(price_update)), 15, 7); }
void ParametersProgram::show_sales_by_centre_flag() {
  rt.screen.print_at(16, kValueCol, std::string(1, char(sales_by_centre_flag)), 15, 7);
}
void ParametersProgram::show_analysis_by_centre_flag() {
  rt.screen.print_at(17, kValueCol, std::string(1, char(analysis_by_centre_flag)), 15, 7);
}
void ParametersProgram::show_sales_by_location_flag() {
  rt.screen.print_at(18, kValueCol, std::string(1, char(sales_by_location_flag)), 15, 7);
}
void ParametersProgram::show_analysis_by_location_flag() {
  rt.screen.print_at(19, kValueCol, std::string(1, char(analysis_by_location_flag)), 15, 7);
}

// ---------------------------------------------------------------------------------------------
// The warehouse table. Warehouses without a title are passed over going forward; Esc or Up goes
// to the nearest titled warehouse before k, and before the first one out of the walk.

Step ParametersProgram::ask_warehouse_print_flags() {
  // The walk goes on from the k it is given: 1 when coming forward, the last warehouse asked when
  // coming back from the groups. Without a titled warehouse it asks nothing and goes straight to
  // the groups.
  while (k <= kWarehouses) {
    if (!warehouse_titled(k)) {
      ++k;
      continue;
    }
    // The flags are a string counted from 0, while the groups are an array counted from 1.
    // Warehouse 3 has its flag at index 2, its group at index 3 and its row at 7 + 3 = 10.
    char& flag = copies.warehouse_print_flags[size_t(k - 1)];
    const double exit_key = edit_at(7 + k, kTableFlagCol, 1, 1, "Imprime insumos de almacen: 0=NO  1=SI  F1=grabar",
                                    one_character_text(uint8_t(flag)));
    const std::string typed = field_text;
    // An empty field keeps the stored character: the table shows that one, not an empty place.
    rt.screen.print_at(7 + k, kTableFlagCol, typed.empty() ? std::string(1, flag) : typed.substr(0, 1), 15, 7);
    // Noted before the exit key is judged, so the group walk can come back to this warehouse
    // whichever way the field was left.
    last_flag_warehouse = k;
    if (saves(exit_key)) return Step::save;
    if (leaves(exit_key)) {
      const int previous = previous_titled(titled_warehouses(), k);
      if (previous == 0) return Step::analysis_by_location;
      k = previous;
      continue;
    }
    // Unlike the one-character fields of the form, an empty text here does not mean "0": the flag
    // stays as stored and the walk moves on.
    if (typed == "0" || typed == "1") {
      flag = typed[0];
    } else if (!typed.empty()) {
      common::warn_invalid(*this);
      continue;
    }
    ++k;
  }
  // Both walks share k, which is past the table by now; without this the group walk would end
  // before its first question.
  k = 1;
  return Step::groups;
}

// Asks the selection group of each titled warehouse from k on. A group enters the copies only when
// it is 0, for no selection, or a number in range whose name record is not an empty slot.
Step ParametersProgram::ask_warehouse_groups() {
  while (k <= kWarehouses) {
    const int16_t stored = copies.warehouse_groups[size_t(k)];
    // Set again on every turn, so after a refusal both g and the proposed text go back to the
    // stored group.
    g = stored;
    if (!warehouse_titled(k)) {
      ++k;
      continue;
    }
    // The steps of edit_at are spelled out here because the list has to come between the help line
    // and the editor. The colour is set after the list, which leaves 15 on 7 behind.
    help_text = "Imprime \xA3nicamente el grupo de la selecci\xA2n.  F1=grabar";
    common::show_help_line(*this);
    show_parameters_group_list();
    field_text = group_text(stored);
    rt.screen.color(15, 1);
    field_row = 7 + k;
    field_col = kTableGroupCol;
    field_width = 2;
    field_kind = 1;
    double exit_key = 0;
    common::edit_field(*this, field_col, field_row, field_width, field_text, exit_key);
    // The list covers part of the table, so the saved screen comes back before the group is drawn
    // in its row.
    capture::restore_popup_screen(*this);
    last_group_warehouse = k;
    // g still holds the stored group here, so leaving with Esc, Up or F1 shows that one and not
    // what was typed.
    show_warehouse_group();
    if (saves(exit_key)) return Step::save;
    if (leaves(exit_key)) {
      const int previous = previous_titled(titled_warehouses(), k);
      if (previous != 0) {
        k = previous;
        continue;
      }
      // Before the first titled warehouse the way back leads to the last print flag asked, or to
      // the form's last field when none was asked since the load.
      if (last_flag_warehouse == 0) return Step::analysis_by_location;
      k = last_flag_warehouse;
      return Step::print_flags;
    }
    // An empty field reads as 0, which skips the range and name checks below and stores no
    // selection.
    g = plat::text_value(field_text);
    show_warehouse_group();
    if (g != 0) {
      if (g < 1 || g > kLastGroup) {
        common::warn_invalid(*this);
        continue;
      }
      // The list left its last record in this buffer, so the record of the chosen group has to be
      // read before it is tested.
      rt.files.get(common::fileno::kParametersGroupNames, uint32_t(common::group_names_record(int(g))));
      if (common::SubRecord(rt.files.buffer(common::fileno::kParametersGroupNames)).empty_slot()) {
        common::warn_not_found(*this);
        continue;
      }
    }
    copies.warehouse_groups[size_t(k)] = int16_t(g);
    ++k;
  }
  return Step::question;
}

// Draws g, not the copy, so g must be set first. Zero is drawn as two blanks to wipe the digits of
// an earlier group.
void ParametersProgram::show_warehouse_group() {
  const std::string text = g == 0 ? std::string(2, ' ') : plat::format_using("##", {g});
  rt.screen.print_at(7 + k, kTableGroupCol, text, 15, 7);
}

// Saves the screen before drawing over it; the caller has to restore it once the field is left.
// Each name is joined into its own line at once, because the next read reuses the same buffer.
void ParametersProgram::show_parameters_group_list() {
  common::save_screen(*this, 1, screen_buffer);
  std::vector<std::string> lines;
  for (int n = 1; n <= common::SubRecord::kGroups; ++n) {
    rt.files.get(common::fileno::kParametersGroupNames, uint32_t(common::group_names_record(n)));
    lines.push_back(plat::format_using("## ", {double(n)}) +
                    common::SubRecord(rt.files.buffer(common::fileno::kParametersGroupNames)).group_name());
  }
  rt.screen.color(15, 7);
  common::draw_raised_box(rt.screen, 2, 59, 18, lines);
}

// ---------------------------------------------------------------------------------------------

Step ParametersProgram::confirm_parameters() {
  for (;;) {
    common::ask_save_cancel_back(*this);
    // Cancelling goes through the reload, which replaces the copies by the record's values and
    // starts again at the first field.
    if (answer_key == "C" || answer_key == "c") return Step::reload;
    if (answer_key == "1") return Step::save;
    if (answer_key == "\x1b") {
      // With no titled warehouse no group was asked: back to the last field of the form.
      if (last_group_warehouse == 0) return Step::analysis_by_location;
      // k stands past the table after the group walk, so it is set back to the warehouse asked
      // last.
      k = last_group_warehouse;
      return Step::groups;
    }
    common::warn_invalid(*this);
  }
}

// Only the parameters' bytes are the program's: the record is read again under its lock just
// before the write, so that what another program stored in it since the load (the capture's
// last sales date above all) is kept.
void ParametersProgram::save_parameters() {
  // A reference, so the five characters go straight into the copies that are stored below. The
  // order is not that of the screen: analysis by location is index 2 and sales by location index
  // 3. Indexes 4 and 6 to 9 keep what the load read.
  std::string& flags = copies.report_flags;
  flags[0] = char(sales_by_centre_flag);
  flags[1] = char(analysis_by_centre_flag);
  flags[2] = char(analysis_by_location_flag);
  flags[3] = char(sales_by_location_flag);
  flags[5] = char(price_update);
  const auto recno = uint32_t(parameters_record_number);
  // The lock spans the read, the change and the write; taken any later, another program's change
  // between read and write would be overwritten.
  rt.files.lock(kParameters, recno);
  rt.files.get(kParameters, recno);
  ControlRecord control(rt.files.buffer(kParameters));
  store_parameters(copies, control);
  rt.files.put(kParameters, recno);
  rt.files.unlock(kParameters, recno);
  rt.screen.beep();
}

// Has to run before the form starts, since the group walk reads its names through this file
// number.
void ParametersProgram::open_parameters_sub_file() { common::open_group_names_file(*this, common::fileno::kParametersGroupNames); }

}  // namespace params
