#include "capture/capvta/capvta.hpp"

#include <algorithm>
#include <cmath>

#include "capture/shared/centre_list.hpp"
#include "common/centre_files.hpp"
#include "common/codes.hpp"
#include "common/concept_lookup.hpp"
#include "common/dates.hpp"
#include "common/edlgrl.hpp"
#include "common/records.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/key.hpp"
#include "plat/numfmt.hpp"

namespace capvta {

namespace {

constexpr int kSlotLength = 8;
constexpr int kCellWidth = 11;
constexpr int kF8 = 66;

bool leaves(double exit_key) { return exit_key == plat::keys::kEsc || exit_key == plat::keys::kUp; }

bool slot_empty(plat::ConstBytes slot) {
  // Only a slot that was never written is empty; any stored real, whatever its first byte, is
  // a value. Zero shows as empty too.
  return plat::bytes_blank(slot) || plat::from_d8(slot.data()) == 0;
}

std::string fit(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

}  // namespace

bool read_quantity(std::string_view text, double& value) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false, point = false;
  while (i < s.size()) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (digits && i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') return false;
  }
  value = digits ? plat::text_value(s.substr(0, i)) : 0.0;
  return true;
}

std::string default_quantity_text(plat::ConstBytes slot) {
  if (slot_empty(slot)) return "";
  const double v = plat::from_d8(slot.data());
  if (!std::isfinite(v)) return "";
  std::string t = plat::number_text(v, false);
  if (t.size() > size_t(kCellWidth) || t.find_first_of("EeDd") != std::string::npos) return "";
  if (plat::text_value(t) != v) return "";
  return t;
}

std::string quantity_cell_text(plat::ConstBytes slot) {
  if (slot_empty(slot)) return std::string(kCellWidth, ' ');
  const double v = plat::from_d8(slot.data());
  // Values are stored as typed; the cell rounds to two decimals. A stored value beyond what
  // the cell can show is cut at its edge rather than drawn over the box.
  const bool whole = std::isfinite(v) && v == std::trunc(v);
  return fit(plat::format_using(whole ? "########   " : "########.##", {v}), kCellWidth);
}

void run(plat::Runtime& rt) {
  CaptureProgram program(rt);
  program.capture_sales();
}

// ---------------------------------------------------------------------------------------------

double CaptureProgram::edit(int row, int col, int width, int kind, const std::string& text) {
  field_col = col;
  field_row = row;
  field_width = width;
  field_kind = kind;
  field_text = text;
  rt.screen.color(15, 1);
  double exit_key = 0;
  common::edit_field(*this, field_col, field_row, field_width, field_text, exit_key);
  return exit_key;
}

plat::Bytes CaptureProgram::work_slot(int n) {
  return plat::Bytes(reinterpret_cast<uint8_t*>(quantities_work.data()) + kSlotLength * (n - 1), kSlotLength);
}

void CaptureProgram::capture_sales() {
  common::install_trap_error(*this);
  common::load_hand_off_and_open_files(*this);
  access_password_record = common::pswrec::kCapvta;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);
  common::open_tit_file(*this);
  common::open_lcc_file(*this);
  quantity_stored = 0;
  show_capture_screen();
  // The date has already gone into the control record with the first store; it is written
  // once more on the way out, as the last accepted date.
  if (quantity_stored == 1) write_last_sales_date();
  rt.files.close_all();
}

void CaptureProgram::write_last_sales_date() {
  rt.files.get(common::fileno::kParameters, 1);
  common::ControlRecord control(rt.files.buffer(common::fileno::kParameters));
  control.set_last_sales_date(capture_date);
  rt.files.put(common::fileno::kParameters, 1);
  last_sales_date_written = capture_date;
}

void CaptureProgram::show_capture_screen() {
  common::run_inventory_program(*this);
  header_title = "PLANEACION DE COCINA Y BAR";
  header_subtitle = "Capturar ventas";
  common::draw_screen_header(*this);
  rt.screen.color(7, 0);
  draw_capture_form();
  clear_capture_form();
  for (;;) {
    if (!ask_capture_centre()) return;
    if (ask_capture_date()) capture_concept_quantities();
    clear_capture_form();
  }
}

void CaptureProgram::draw_capture_form() {
  rt.screen.print_at(6, 3, "Cdc", 0, 7);
  rt.screen.print_at(6, 43, "Fecha", 0, 7);
  rt.screen.print_at(8, 3, "Concepto", 0, 7);
  rt.screen.print_at(10, 3, "Cdc   Cantidad", 0, 7);
  rt.screen.print_at(12, 22, "Plu", 0, 7);
  rt.screen.print_at(12, 34, "Tipo", 0, 7);
  rt.screen.print_at(12, 43, "Grupo", 0, 7);
  rt.screen.print_at(12, 53, "Unidad", 0, 7);
  rt.screen.print_at(12, 67, "%Mando", 0, 7);
  for (int n = 1; n <= 9; ++n) rt.screen.print_at(11 + n, 4, std::to_string(n), 0, 7);

  rt.screen.color(15, 7);
  common::draw_raised_box(rt.screen, 11, 6, kCellWidth, std::vector<std::string>(9));
}

void CaptureProgram::blank_concept_areas() {
  rt.screen.print_at(8, 12, std::string(7, ' '), 16, 15);
  for (int r = 8; r <= 10; ++r) rt.screen.print_at(r, 22, std::string(57, ' '), 15, 7);
  rt.screen.print_at(12, 26, std::string(5, ' '), 15, 7);
  rt.screen.print_at(12, 39, " ", 15, 7);
  rt.screen.print_at(12, 49, " ", 15, 7);
  rt.screen.print_at(12, 60, std::string(4, ' '), 15, 7);
  rt.screen.print_at(12, 74, std::string(5, ' '), 15, 7);
  for (int n = 1; n <= 9; ++n) rt.screen.print_at(11 + n, 7, std::string(kCellWidth, ' '), 15, 7);
}

void CaptureProgram::clear_capture_form() {
  rt.screen.print_at(6, 12, " ", 16, 15);
  rt.screen.print_at(6, 22, std::string(20, ' '), 15, 7);
  rt.screen.print_at(6, 49, std::string(6, ' '), 16, 15);
  rt.screen.print_at(6, 57, std::string(10, ' '), 15, 7);
  blank_concept_areas();
}

bool CaptureProgram::ask_capture_centre() {
  capture_concept_code = std::string(7, ' ');
  for (;;) {
    help_text = " N\xA3mero de centro de consumo.  Enter=Todos.  ESC=terminar";
    common::show_help_line(*this);
    capture::show_centre_list(*this);
    const double exit_key = edit(6, 12, 1, 1, "");
    capture::restore_popup_screen(*this);
    if (leaves(exit_key)) return false;
    if (field_text.empty()) {
      capture_centre = 0;
      rt.screen.print_at(6, 12, "0", 16, 15);
      rt.screen.print_at(6, 22, "Todos los CDC" + std::string(7, ' '), 15, 7);
      return true;
    }
    const double n = plat::text_value(field_text);
    if (n < 1 || n > 9) {
      common::warn_invalid(*this);
      continue;
    }
    const int centre = int(n);
    rt.files.get(common::fileno::kTitles, uint32_t(common::TitRecord::kCentreBase + centre));
    const common::TitRecord tit(rt.files.buffer(common::fileno::kTitles));
    // A record beyond the end of the titles file reads as NULs: a centre not in use either.
    if (plat::bytes_blank(tit.b)) {
      common::warn_not_found(*this);
      continue;
    }
    capture_centre = centre;
    rt.screen.print_at(6, 12, std::to_string(centre), 16, 15);
    rt.screen.print_at(6, 22, tit.title(), 15, 7);
    return true;
  }
}

bool CaptureProgram::ask_capture_date() {
  for (;;) {
    help_text = " Fecha de consumo.  Enter=actual.  AA=a\xA4o MM=mes DD=d\xA1" "a. ";
    common::show_help_line(*this);
    const double exit_key = edit(6, 49, 6, 1, capture_date_text);
    capture_date_text = field_text;
    if (leaves(exit_key)) return false;  // capture_date stays the last accepted date
    std::string date = field_text;
    if (date.empty()) {
      date = today_date;
      capture_date_text = today_date;
    }
    date_text = date;
    common::validate_date(*this);
    if (check_failed == 1) {
      common::warn_invalid(*this);
      continue;
    }
    common::get_month_abbreviation(*this);
    rt.screen.print_at(6, 49, date, 16, 15);
    rt.screen.print_at(6, 57, date_day + "-" + date_month + "-" + date_year, 15, 7);
    capture_date = date;
    return true;
  }
}

void CaptureProgram::capture_concept_quantities() {
  for (;;) {
    blank_concept_areas();
    for (;;) {
      help_text = " N\xA3mero de concepto o receta.  F8 para consulta.";
      common::show_help_line(*this);
      const double exit_key =
          edit(8, 12, 7, 1, capture_concept_code == std::string(7, ' ') ? std::string() : capture_concept_code);
      capture_concept_code = field_text;
      if (exit_key == kF8) {
        lookup_row = 8;
        lookup_col = 22;
        common::lookup_concept_by_name(*this);
        rt.files.close(common::fileno::kLookupIndex);
        if (lookup_chosen != 1) continue;  // the text typed before F8 is offered again
        capture_concept_code = lookup_code;
      } else if (leaves(exit_key)) {
        return;
      }
      code_to_check = capture_concept_code;
      common::validate_concept_code(*this);
      if (check_failed == 1) {
        common::warn_invalid(*this);
        continue;
      }
      code_to_find = capture_concept_code;
      common::find_concept_record(*this);
      if (check_failed == 1) {
        common::warn_not_found(*this);
        continue;
      }
      break;
    }
    rt.files.get(common::fileno::kCentreSales, uint32_t(concept_record_number));
    show_concept_data();
    show_centre_quantities();
    const common::LccRecord lcc(rt.files.buffer(common::fileno::kCentreSales));
    const plat::Bytes stored = lcc.centre_quantity_slots();
    quantities_work.assign(stored.begin(), stored.end());
    quantity_set.fill(false);
    if (ask_quantity_rows()) store_centre_quantities();
  }
}

void CaptureProgram::show_concept_data() {
  const common::ConceptRecord cpt(rt.files.buffer(common::fileno::kConcepts));
  const common::LccRecord lcc(rt.files.buffer(common::fileno::kCentreSales));
  rt.screen.print_at(8, 12, capture_concept_code, 16, 15);
  const std::string description = cpt.description();
  rt.screen.print_at(8, 22, description.substr(0, 57), 15, 7);
  rt.screen.print_at(9, 22, description.substr(64, 57), 15, 7);
  rt.screen.print_at(10, 22, description.substr(128, 57), 15, 7);
  rt.screen.print_at(12, 26, lcc.plu(), 15, 7);
  rt.screen.print_at(12, 39, cpt.concept_class().substr(0, 1), 15, 7);
  rt.screen.print_at(12, 49, std::string(1, char(cpt.print_group())), 15, 7);
  rt.screen.print_at(12, 60, cpt.sale_unit(), 15, 7);
  const double mando = cpt.mando_pct();
  // An overflowing value ("%...") is cut at the end of the row, never wrapped onto the next.
  rt.screen.print_at(12, 74, plat::format_using(mando > 9 ? "##.##" : "#.###", {mando}).substr(0, 7), 15, 7);
}

void CaptureProgram::show_centre_quantities() {
  const common::LccRecord lcc(rt.files.buffer(common::fileno::kCentreSales));
  for (int n = 1; n <= 9; ++n)
    rt.screen.print_at(11 + n, 7, quantity_cell_text(lcc.centre_quantity_slot(n)), 15, 7);
}

void CaptureProgram::show_centre_quantity(int n) {
  rt.screen.print_at(11 + n, 7, quantity_cell_text(work_slot(n)), 15, 7);
}

bool CaptureProgram::ask_quantity_rows() {
  const int first = capture_centre >= 1 ? int(capture_centre) : 1;
  const int last = capture_centre >= 1 ? int(capture_centre) : 9;
  int n = first;
  while (n <= last) {
    help_text = " N\xA3mero o cantidad de concepto (recetas).  ESC=regresar. ";
    common::show_help_line(*this);
    const std::string offered = default_quantity_text(work_slot(n));
    const double exit_key = edit(11 + n, 7, kCellWidth, 2, offered);
    if (leaves(exit_key)) {
      if (capture_centre >= 1) return false;
      show_centre_quantity(n);
      if (n == 1) return false;
      --n;
      continue;
    }
    // The value offered and taken as it is leaves the slot as the record holds it, like an
    // empty answer: it reads back as the same value, and it is not the user's to overwrite
    // what another station stored meanwhile.
    if (field_text.empty() || field_text == offered) {
      show_centre_quantity(n);
      ++n;
      continue;
    }
    double v = 0;
    if (!read_quantity(field_text, v) || v > kLargestQuantity || v < kSmallestQuantity) {
      common::warn_invalid(*this);
      continue;
    }
    plat::to_d8(work_slot(n).data(), v);
    quantity_set[size_t(n - 1)] = true;
    show_centre_quantity(n);
    ++n;
  }
  return true;
}

void CaptureProgram::store_centre_quantities() {
  const auto recno = uint32_t(concept_record_number);
  // Read again just before writing: only the slots typed in this pass replace what the record
  // holds now; the PLU, the other slots and the blocks stay as they are in the file. The
  // record's lock spans the read, the change and the write, so that another station saving
  // other centres of the same concept at the same moment cannot write between them and have
  // its values lost; a refused lock is retried by the trap. It is released at once.
  rt.files.lock(common::fileno::kCentreSales, recno);
  rt.files.get(common::fileno::kCentreSales, recno);
  common::LccRecord lcc(rt.files.buffer(common::fileno::kCentreSales));
  for (int n = 1; n <= 9; ++n)
    if (quantity_set[size_t(n - 1)]) std::ranges::copy(work_slot(n), lcc.centre_quantity_slot(n).begin());
  rt.files.put(common::fileno::kCentreSales, recno);
  rt.files.unlock(common::fileno::kCentreSales, recno);
  rt.screen.beep();
  // The last sales date goes into the control record at once, not only on the way out, so
  // that it is there even when the run does not end normally.
  if (quantity_stored != 1 || last_sales_date_written != capture_date) write_last_sales_date();
  quantity_stored = 1;
}

}  // namespace capvta
