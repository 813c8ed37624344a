// Row 23 of every program: help texts, the message table and the one-key prompts; and the
// progress box of the printing programs. The printing confirmation box is with the field
// editor, whose field it uses.
#include "common/status_line.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "plat/numfmt.hpp"

namespace common {
namespace {

constexpr int kStatusRow = 23;
constexpr int kMessageCol = 2;
// Where a warning waits for its key: over the 32nd character of the longest warning.
constexpr int kWarningKeyCol = 33;
constexpr int kPauseKeyCol = 44;
constexpr int kRunProgressCol = 70;
// How long a timed message stays. The old programs counted cursor placements, which took
// about that long on the machines of their day.
constexpr int kTimedMessageMs = 1500;

constexpr size_t kWarningWidth = 30;
constexpr size_t kNoticeWidth = 43;

std::string padded(std::string_view text, size_t width) {
  std::string s(text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// The one blank cell, white on blue, where the cursor waits for an answer.
void draw_key_cell(plat::Screen& scr, int col) {
  scr.color(15, 1);
  scr.print_at(kStatusRow, col, " ");
  scr.locate(kStatusRow, col);
  scr.show_cursor(true);
}

void warn(Context& cx, std::string_view text) {
  cx.status_message = padded(text, kWarningWidth);
  show_warning(cx);
}

void announce(Context& cx, std::string_view text) {
  cx.status_message = padded(text, kNoticeWidth);
  show_notice(cx);
}

void tell(Context& cx, std::string_view text) {
  cx.status_message = padded(text, kNoticeWidth);
  show_timed_message(cx);
}

// A prompt across row 23 with its key cell right behind the text; the key read is the answer.
void ask_one_key(Context& cx, std::string_view prompt, int key_col) {
  plat::Screen& scr = cx.rt.screen;
  clear_status_row(cx, 16, 15);
  scr.print_at(kStatusRow, kMessageCol, prompt);
  draw_key_cell(scr, key_col);
  cx.answer_key = cx.rt.keyboard.wait().text();
  clear_status_row(cx, 15, 7);
}

}  // namespace

void clear_status_row(Context& cx, int fg, int bg) {
  plat::Screen& scr = cx.rt.screen;
  scr.color(fg, bg);
  scr.print_at(kStatusRow, 1, std::string(plat::kCols, ' '));
}

void show_run_status(Context& cx, std::string_view text) {
  clear_status_row(cx, 16, 15);
  cx.rt.screen.print_at(kStatusRow, 2, text);
}

void show_run_progress(Context& cx, double i, double n, std::string_view picture) {
  cx.rt.screen.print_at(kStatusRow, kRunProgressCol, plat::format_using(picture, {i * 100 / n}), 16, 15);
}

void show_run_progress(Context& cx, double i, double n, ProgressText& progress) {
  cx.rt.screen.print_at(kStatusRow, kRunProgressCol, progress.text(i * 100 / n), 16, 15);
}

void draw_raised_box(plat::Screen& scr, int top, int left, int inner_width, const std::vector<std::string>& lines) {
  const size_t w = static_cast<size_t>(inner_width);
  const std::string rule(w, '\xC4');
  const int bottom = top + static_cast<int>(lines.size()) + 1;
  const int right = left + inner_width + 1;

  scr.print_at(top, left, "\xDA" + rule + "\xBF");
  for (size_t i = 0; i < lines.size(); ++i)
    scr.print_at(top + 1 + static_cast<int>(i), left, "\xB3" + padded(lines[i], w).substr(0, w) + "\xB3");
  scr.print_at(bottom, left, "\xC0" + rule + "\xD9");

  // The raised look, as every box of the system has it: the right side and the bottom line
  // drawn again in black on grey; both top corners and the bottom-left one stay bright.
  scr.color(0, 7);
  for (int r = top + 1; r < bottom; ++r) scr.print_at(r, right, "\xB3");
  scr.print_at(bottom, left + 1, rule + "\xD9");
}

void show_help_line(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  clear_status_row(cx, 15, 7);
  scr.print_at(kStatusRow, kMessageCol, cx.help_text);
  scr.color(7, 0);
}

void show_warning(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  clear_status_row(cx, 16, 15);
  scr.beep();
  scr.print_at(kStatusRow, kMessageCol, cx.status_message);
  draw_key_cell(scr, kWarningKeyCol);
  cx.answer_key = cx.rt.keyboard.wait().text();
  clear_status_row(cx, 15, 7);
  scr.color(7, 0);
}

void show_notice(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  clear_status_row(cx, 16, 15);
  scr.print_at(kStatusRow, kMessageCol, cx.status_message);
  scr.color(7, 0);
}

void show_timed_message(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  scr.beep();
  clear_status_row(cx, 16, 15);
  scr.print_at(kStatusRow, kMessageCol, cx.status_message);
  scr.locate(kStatusRow, 78);
  scr.pause_ms(kTimedMessageMs);
  clear_status_row(cx, 7, 0);
}

// --- the message table (status_message_table): one routine a message, its text and the way it
// is shown written together ---

void warn_check_printer(Context& cx) { warn(cx, "Verifique el impresor..."); }
void warn_no_space(Context& cx) { warn(cx, "No hay espacio"); }
void warn_already_exists(Context& cx) { warn(cx, "Ya existe..."); }
void warn_not_found(Context& cx) { warn(cx, "No existe..."); }
void warn_invoice_cancelled(Context& cx) { warn(cx, "Factura cancelada..."); }
void warn_invoice_written_off(Context& cx) { warn(cx, "Factura dada de baja..."); }
void warn_not_a_purchase(Context& cx) { warn(cx, "Este registro no es una compra..."); }
void warn_invalid(Context& cx) { warn(cx, "Invalido..."); }
void warn_out_of_stock(Context& cx) { warn(cx, "No hay en existencia..."); }
void warn_record_transmitted(Context& cx) { warn(cx, "Registro transmitido..."); }
void warn_price_not_authorised(Context& cx) { warn(cx, "Precio no autorizado..."); }
void warn_date_out_of_period(Context& cx) { warn(cx, "Fecha fuera de periodo..."); }
void warn_has_movements_in_year(Context& cx) { warn(cx, "Tiene movimientos en el a\xA4o..."); }
void warn_must_select_option(Context& cx) { warn(cx, "Debe seleccionar una opci\xA2n..."); }
void announce_initialising(Context& cx) { announce(cx, "Est\xA0 inicializando, Favor de esperar..."); }
void announce_calculating(Context& cx) { announce(cx, "Est\xA0 calculando, Favor de esperar..."); }
void announce_printing(Context& cx) { announce(cx, "Est\xA0 imprimiendo, Favor de esperar...  P=parar "); }
void announce_computing_statistics(Context& cx) { announce(cx, "Calculando estad\xA1stica, Favor de esperar..."); }
void announce_sorting(Context& cx) { announce(cx, "Est\xA0 ordenando, Favor de esperar..."); }
void tell_printing_finished(Context& cx) { tell(cx, "La impresi\xA2n termin\xA2, Gracias..."); }
void tell_printing_cancelled(Context& cx) { tell(cx, "La impresi\xA2n fu\x82 cancelada..."); }
void tell_process_finished(Context& cx) { tell(cx, "El proceso termin\xA2, Gracias..."); }

// --- one-key prompts ---

void ask_continue_cancel_back(Context& cx) {
  ask_one_key(cx, " <Enter> continuar   <C> cancelar   <ESC> regresar", 53);
}

void ask_save_cancel_back(Context& cx) {
  ask_one_key(cx, " <1> para grabar  <C> para cancelar  <ESC> para regresar ", 59);
}

void poll_pause_key(Context& cx) {
  // Only a capital "P" pauses; whatever else was typed meanwhile is taken off the keyboard so
  // that it cannot answer a later prompt.
  const auto key = cx.rt.keyboard.poll();
  if (!key || key->extended() || key->ch != 'P') {
    cx.pause_result = 3;
    return;
  }
  plat::Screen& scr = cx.rt.screen;
  clear_status_row(cx, 16, 15);
  scr.print_at(kStatusRow, kMessageCol, "<CR> para continuar    <C > para cancelar ");
  draw_key_cell(scr, kPauseKeyCol);
  const plat::Key answer = cx.rt.keyboard.wait();
  clear_status_row(cx, 15, 7);
  if (!answer.extended() && (answer.ch == 'C' || answer.ch == 'c')) {
    cx.pause_result = 1;
    tell_printing_cancelled(cx);
  } else {
    cx.pause_result = 2;
    announce_printing(cx);
  }
}

// --- the progress box ---

void show_progress_box(Context& cx) {
  cx.rt.screen.color(15, 7);
  draw_raised_box(cx.rt.screen, 17, 53, 24, {"", " Imprimiendo... 999.99% ", ""});
}

void place_progress_percent(Context& cx) {
  cx.rt.screen.color(15, 7);
  cx.rt.screen.locate(19, 70);
}

void erase_progress_box(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  scr.color(15, 7);
  for (int r = 17; r <= 21; ++r) scr.print_at(r, 53, std::string(26, ' '));
  scr.color(0, 7);
}

ProgressText::ProgressText(std::string picture) : picture_text_(std::move(picture)), picture_(picture_text_) {
  const size_t point = picture_text_.find('.');
  if (point != std::string::npos)
    while (point + 1 + size_t(decimals_) < picture_text_.size() && picture_text_[point + 1 + size_t(decimals_)] == '#')
      ++decimals_;
}

const std::string& ProgressText::text(double percent) {
  // The picture rounds the value's decimal to `decimals_` places; away from a half that is the
  // nearest whole number of those places, which the text is a function of. Close to a half (the
  // decimal of a value held as a 4-byte real can stand a little off it), and outside the range
  // a percentage takes, the text is formatted every time.
  long long key = -1;
  if (percent >= 0 && percent < 1000) {
    double h = percent;
    for (int d = 0; d < decimals_; ++d) h *= 10;
    const double whole = std::floor(h);
    const double fraction = h - whole;
    if (std::fabs(fraction - 0.5) > 0.01) key = (long long)whole + (fraction > 0.5 ? 1 : 0);
  }
  if (key < 0 || key != shown_) {
    text_.clear();
    picture_.append(text_, percent);
    shown_ = key;
  }
  return text_;
}

}  // namespace common
