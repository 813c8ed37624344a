// CONALM: program start, the six prompts (Desde, Hasta, Grupo, Opción, Ajuste, Fecha) and the
// group list.
#include "reports/conalm/conalm.hpp"

#include "capture/shared/centre_list.hpp"
#include "common/codes.hpp"
#include "common/group_names.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "common/screen_buffer.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/key.hpp"
#include "plat/numfmt.hpp"
#include "reports/conalm/ingredient_lookup.hpp"

namespace conalm {

using reports::Step;

namespace {

// Tested before the typed text is judged, so a half-typed or invalid entry does not keep the user
// from leaving a prompt.
bool leaves(double exit_key) { return exit_key == plat::keys::kEsc || exit_key == plat::keys::kUp; }

constexpr const char* kAllGroups = "Todos  ";

}  // namespace

void run(plat::Runtime& rt) {
  Conalm program(rt);
  program.run_consumption_report();
}

// The lookup captures built_unfiltered by reference, so it has to outlive the catalogue; the
// constructor passes a member of the same object. The flag keeps its value from one lookup to the
// next, while the index file is closed after each.
reports::RangeCatalogue ingredient_range(double& built_unfiltered) {
  reports::RangeCatalogue c;
  c.start_help = " N\xA3mero de insumo desde donde se quiere el reporte. F8 para consulta. ";
  c.end_help = " N\xA3mero de insumo hasta donde se quiere el reporte. F8=consulta. F10=mismo.";
  c.first_code = "1010001";
  c.validate = common::validate_ingredient_code;
  c.find = [](common::Context& cx, double& record, std::string& text) {
    common::find_ingredient_record(cx);
    record = cx.ingredient_record_number;
    text = common::IngredientRecord(cx.rt.files.buffer(common::fileno::kIngredients)).description().substr(0, 30);
  };
  c.lookup = [&built_unfiltered](common::Context& cx) {
    lookup_ingredient_by_name(cx, built_unfiltered);
    cx.rt.files.close(kIngredientIndex);
  };
  // The code shown is the last raw material's, but the range runs to the last record of the
  // ingredient file, so that the default range covers labour and equipment too.
  c.last_code = [](const common::Context& cx) {
    return reports::last_code_of('1', cx.dimensions.raw_material_groups, cx.dimensions.raw_material_per_group);
  };
  c.last_record = [](const common::Context& cx) { return common::ingredient_slot_count(cx.dimensions); };
  return c;
}

// The callbacks given to the frame and to the fields hold this, so they are good only for the
// object at its present address: those in a copied or moved Conalm would still call the old one.
Conalm::Conalm(plat::Runtime& runtime)
    : ReportDialog(runtime, "Consumos por almacen"), frame_(*this, [this] { print_consumption_header(); }) {
  range_catalogue = ingredient_range(ingredient_index_built_unfiltered);
  // The group's number takes two places at column 16 and its name, up to 15 characters, the
  // whole text area: a shorter area would leave the tail of a long name standing when the
  // field is cleared or shows a shorter one.
  group_place = {11, 16, 2, 1, 20, 15};
  option_place = {13, 17, 1, 1, 20, 25};
  date_place = {17, 12, 6, 1, 20, 10};
  // The order matters: Ajuste comes after Opción because its prompt reads unit_option. In the
  // entries written out here the first function asks, the second blanks the field on the screen
  // and the third forgets the answer; the blank texts are as wide as the ones they replace (25, 10
  // and 13 characters).
  fields = {range_start_field(),
            range_end_field(),
            {"Grupo  ", group_place.row, [this] { return ask_selection_group(); },
             [this] { clear_selection_group_field(); },
             [this] {
               selection_group = 0;
               selection_group_name.clear();
               group_typed.clear();
             }},
            {"Opci\xA2n ", option_place.row, [this] { return ask_unit_option(); }, [this] { clear_option_field(); },
             [this] {
               unit_option = 0;
               option_typed.clear();
               unit_option_text = std::string(25, ' ');
             }},
            {"Ajuste ", adjustment_place.row, [this] { return ask_cost_adjustment(); },
             [this] { clear_adjustment_field(); },
             [this] {
               cost_adjustment = "  ";
               adjustment_typed.clear();
               adjustment_text = std::string(10, ' ');
               adjustment_mark = std::string(13, ' ');
             }},
            date_field()};
}

// The password record is named before the check that uses it, and the report's own two files are
// opened only after end_when_access_refused. The group-names file has to be open before the group
// prompt runs.
void Conalm::run_consumption_report() {
  common::install_trap_error(*this);
  common::load_hand_off_and_open_files(*this);
  access_password_record = common::pswrec::kConalm;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);
  open_lci_file();
  open_sub_file();
  set_up_report_screen();
  rt.files.close_all();
}

void Conalm::open_lci_file() {
  rt.files.open(common::fileno::kConsumption, common::lci_file_name(ingredient_file_name), common::LciRecord::kLength);
}

void Conalm::open_sub_file() { common::open_group_names_file(*this, kGroupNames); }

// ---------------------------------------------------------------------------------------------

void Conalm::clear_selection_group_field() { show_field(group_place, "", ""); }
void Conalm::clear_adjustment_field() { show_field(adjustment_place, "", ""); }

// Leaves the list standing: what was on the screen is saved first, and ask_selection_group puts it
// back once the entry is made.
void Conalm::show_group_list() {
  common::save_screen(*this, 1, screen_buffer);
  plat::Screen& s = rt.screen;
  // The frame takes 39 columns, 40 to 78: 1 + 18 + 1 + 18 + 1, with the middle bar at column 59
  // and 37 columns between the edges.
  const std::string across(18, '\xC4');
  s.print_at(6, 40, "\xDA" + across + "\xC2" + across + "\xBF", 15, 7);
  for (int r = 7; r <= 16; ++r) s.print_at(r, 40, "\xB3" + std::string(37, ' ') + "\xB3", 15, 7);
  s.print_at(17, 40, "\xC0" + across + "\xC1" + across + "\xD9", 15, 7);
  // The shadowed edge.
  for (int r = 7; r <= 16; ++r) s.print_at(r, 78, "\xB3", 0, 7);
  s.print_at(17, 41, std::string(37, '\xC4') + "\xD9", 0, 7);
  // Each row shows two groups ten apart: i = 3 prints 3 and 13 on row 9. Both records come into
  // the same buffer, so the left name is printed before the right one is read.
  for (int i = 1; i <= 10; ++i) {
    const int row = 6 + i;
    rt.files.get(kGroupNames, uint32_t(common::group_names_record(i)));
    s.print_at(row, 41, plat::format_using("##", {double(i)}) + " ", 15, 7);
    s.print_at(row, 44, common::SubRecord(rt.files.buffer(kGroupNames)).group_name(), 15, 7);
    // The blank rows drawn above carry no middle bar, so it is put in here row by row.
    s.print_at(row, 59, "\xB3", 15, 7);
    rt.files.get(kGroupNames, uint32_t(common::group_names_record(i + 10)));
    s.print_at(row, 60, plat::format_using("##", {double(i + 10)}) + " ", 15, 7);
    s.print_at(row, 63, common::SubRecord(rt.files.buffer(kGroupNames)).group_name(), 15, 7);
  }
  s.color(7, 0);
}

Step Conalm::ask_selection_group() {
  static const std::string kHelp = " (01-18) Imprime \xA3nicamente los asignados al grupo.  Enter=todas ";
  for (;;) {
    help_text = kHelp;
    common::show_help_line(*this);
    show_group_list();
    const double exit_key = edit_prompt(group_place, group_typed, kHelp);
    capture::restore_popup_screen(*this);
    group_typed = field_text;
    if (leaves(exit_key)) {
      show_selection_group();
      return Step::back;
    }
    if (field_text.empty()) {
      selection_group = 0;
      selection_group_name = kAllGroups;
      show_selection_group();
      return Step::next;
    }
    // The list shows twenty groups, so twenty are taken, whatever the help text says. The
    // chosen group restricts nothing: no file this program reads tells an ingredient's group.
    const double group = reports::typed_value(field_text);
    // Only an empty field means all groups, so a typed 0 is refused just as 21 is. The test must
    // precede the read below, which turns the number into a record number.
    if (group < 1 || group > common::SubRecord::kGroups) {
      common::warn_invalid(*this);
      continue;
    }
    selection_group = group;
    rt.files.get(kGroupNames, uint32_t(common::group_names_record(int(group))));
    selection_group_name = common::SubRecord(rt.files.buffer(kGroupNames)).group_name();
    show_selection_group();
    return Step::next;
  }
}

void Conalm::show_selection_group() {
  show_field(group_place, plat::format_using("##", {selection_group}), selection_group_name);
}

Step Conalm::ask_unit_option() {
  for (;;) {
    const double exit_key =
        edit_prompt(option_place, option_typed, " 1=Unidad de an\xA0lisis  2=Unidad de compra.  Enter=1. ");
    option_typed = field_text;
    unit_option = reports::typed_value(field_text);
    if (leaves(exit_key)) {
      show_unit_option();
      return Step::back;
    }
    // A value of 0 takes the default, a typed 0 included. option_typed is set to match, so the
    // next visit to the prompt is given "1"; a 3 goes on to the warning.
    if (unit_option == 0) {
      unit_option = 1;
      option_typed = "1";
    }
    if (unit_option == 1 || unit_option == 2) {
      show_unit_option();
      return Step::next;
    }
    common::warn_invalid(*this);
  }
}

void Conalm::show_unit_option() {
  // Both texts are padded to 25 characters, the width of the field's text area, so the shorter
  // leaves nothing of the longer behind.
  unit_option_text = unit_option == 1 ? "Unidad de an\xA0lisis       " : "Unidad de compra         ";
  show_field(option_place, plat::format_using("#", {unit_option}), unit_option_text);
}

Step Conalm::ask_cost_adjustment() {
  const auto take_no = [this] {
    cost_adjustment = "NO";
    adjustment_text = "No ajustar";
    adjustment_mark = std::string(13, ' ');
  };
  // In analysis units there is nothing to round up: "NO", shown without a prompt, whatever
  // was chosen before.
  if (unit_option == 1) {
    take_no();
    adjustment_typed = cost_adjustment;
    show_cost_adjustment();
    // Not Step::next, so that the dialog can tell a field filled in without a prompt from one that
    // was answered.
    return Step::skip;
  }
  for (;;) {
    const double exit_key =
        edit_prompt(adjustment_place, adjustment_typed, " Ajustar costo al entero superior?.  SI o NO.  Enter=NO. ");
    adjustment_typed = field_text;
    // Leaving changes neither cost_adjustment nor its texts, so the field shows the earlier choice
    // again rather than what was just typed.
    if (leaves(exit_key)) {
      show_cost_adjustment();
      return Step::back;
    }
    if (field_text.empty() || field_text == "NO") {
      take_no();
    } else if (field_text == "SI") {
      cost_adjustment = "SI";
      adjustment_text = "Si ajustar";
      adjustment_mark = " * AJUSTADO *";
    } else {
      common::warn_invalid(*this);
      continue;
    }
    // After a bare Enter the typed text is empty; this puts the choice itself there, so the next
    // visit to the prompt is given "NO".
    adjustment_typed = cost_adjustment;
    show_cost_adjustment();
    return Step::next;
  }
}

void Conalm::show_cost_adjustment() { show_field(adjustment_place, cost_adjustment, adjustment_text); }

}  // namespace conalm
