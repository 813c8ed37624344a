// The field editor, and the one status-line dialog that edits a field.
//
// The printing confirmation lives here rather than beside the other status-line routines: it
// is the only one of them that calls the editor, and keeping it in this translation unit means
// that a program which shows warnings and notices but never edits a field links neither.
#include "common/edlgrl.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/screen_buffer.hpp"
#include "common/status_line.hpp"
#include "plat/key.hpp"

namespace common {
namespace {

// Cursor scan lines: an underline while inserting, a full block while overwriting.
constexpr int kInsertShapeStart = 7, kInsertShapeEnd = 8;
constexpr int kOverwriteShapeStart = 0, kOverwriteShapeEnd = 8;

// A position or width held as a real, as a whole number within the screen.
int whole(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;  // also a damaged (not-a-number) value
  if (v > hi) return hi;
  return static_cast<int>(v);
}

// The text, then blanks up to the width, from the field's first column. Nothing is drawn past
// column 80, so a field never spills onto the next row (or scrolls the screen).
void draw_field(plat::Screen& scr, int row, int col, int width, const std::string& text) {
  std::string shown = text;
  if (static_cast<int>(shown.size()) < width) shown.append(static_cast<size_t>(width) - shown.size(), ' ');
  shown.resize(std::min(shown.size(), static_cast<size_t>(plat::kCols - col + 1)));
  scr.locate(row, col);
  scr.print(shown);
}

// Start of an edit: codes and amounts lose one leading blank (the blank that a number's text
// form carries for its sign), every kind loses its trailing blanks.
void prepare_text(std::string& text, double kind, int width) {
  if ((kind == 1 || kind == 2) && !text.empty() && text.front() == ' ') text.erase(0, 1);
  // A field holds at most its width: a longer proposal would be drawn over the neighbouring
  // cells and leave the cursor outside the field.
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

void edit_field(Context& cx, double& col, double& row, double& width, std::string& text, double& exit_key) {
  plat::Screen& scr = cx.rt.screen;
  const int c = whole(col, 1, plat::kCols);
  const int r = whole(row, 1, plat::kRows);
  const int w = whole(width, 0, plat::kCols);

  cx.field_touched = 0;
  prepare_text(text, cx.field_kind, w);
  cx.field_exit_key = 0;
  bool insert = true;
  int pos = 0;

  while (cx.field_exit_key == 0) {
    draw_field(scr, r, c, w, text);
    scr.locate(r, c + pos);
    scr.show_cursor(true);
    if (insert)
      scr.cursor_shape(kInsertShapeStart, kInsertShapeEnd);
    else
      scr.cursor_shape(kOverwriteShapeStart, kOverwriteShapeEnd);

    const plat::Key key = cx.rt.keyboard.wait();
    const int len = static_cast<int>(text.size());
    if (key.extended()) {
      cx.field_touched = 1;
      switch (key.code) {
        case plat::keys::kHome: pos = 0; break;
        case plat::keys::kLeft: if (pos > 0) --pos; break;
        case plat::keys::kRight: if (pos < len) ++pos; break;
        case plat::keys::kEnd: pos = len; break;
        case plat::keys::kDel: if (pos < len) text.erase(static_cast<size_t>(pos), 1); break;
        case plat::keys::kIns: insert = !insert; break;
        case plat::keys::kUp:
        case plat::keys::kDown: cx.field_exit_key = key.code; break;
        default:
          if (key.code >= plat::keys::kF1 && key.code <= plat::keys::kF10) cx.field_exit_key = key.code;
          break;  // any other extended key only counts as handled
      }
    } else if (key.ch == plat::keys::kEsc) {
      cx.field_touched = 1;
      cx.field_exit_key = plat::keys::kEsc;
    } else if (key.ch == plat::keys::kEnter) {
      cx.field_touched = 2;
      cx.field_exit_key = plat::keys::kEnter;
    } else if (key.ch == plat::keys::kBackspace) {
      cx.field_touched = 1;
      if (pos > 0) {
        text.erase(static_cast<size_t>(pos - 1), 1);
        --pos;
      }
    } else if (key.ch >= 32) {
      // The first typed character replaces the proposed text; a key that moves first turns
      // the edit into a correction of it.
      if (cx.field_touched == 0) {
        text.clear();
        cx.field_touched = 1;
      }
      const char ch = static_cast<char>(key.ch);
      const int now = static_cast<int>(text.size());
      if (insert) {
        if (now < w) {
          text.insert(static_cast<size_t>(pos), 1, ch);
          ++pos;
        }
      } else if (pos < w) {
        if (pos < now)
          text[static_cast<size_t>(pos)] = ch;
        else
          text.push_back(ch);
        ++pos;
      }
    }
    // Other control characters are ignored and do not count as handled.

    // A full field ends by itself, as if Enter had been pressed.
    if (cx.field_exit_key == 0 && pos == w) cx.field_exit_key = plat::keys::kEnter;
  }

  scr.color(16, 15);
  draw_field(scr, r, c, w, text);
  exit_key = cx.field_exit_key;
}

void ask_printer_ready(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  save_screen(cx, 1, cx.screen_buffer);
  clear_status_row(cx, 15, 7);

  constexpr int kTop = 14, kLeft = 42;
  scr.color(15, 7);
  draw_raised_box(scr, kTop, kLeft, 35,
                  {" Antes de imprimir, verifique que: ", "", " 1. La impresora est\x82 encendida.   ",
                   " 2. Tenga el papel adecuado.       ", "", " x  1 = imprimir,  C = cancelar    "});
  // The two answers stand out in red on the grey box.
  scr.color(4, 7);
  scr.locate(20, 47);
  scr.print("1");
  scr.locate(20, 62);
  scr.print("C");

  cx.field_col = 44;
  cx.field_row = 20;
  cx.field_width = 1;
  cx.field_text.clear();
  cx.field_kind = 1;
  scr.color(15, 1);
  double exit_key = 0;
  edit_field(cx, cx.field_col, cx.field_row, cx.field_width, cx.field_text, exit_key);

  cx.answer_key = cx.field_text;
  cx.field_exit_key = exit_key;
  scr.color(0, 7);
  restore_screen(cx, 1, cx.screen_buffer);
}

}  // namespace common
