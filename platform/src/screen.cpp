/*
 * Draws characters with attributes on the page behind `m_`, whose rows and columns count from 1.
 * print feeds put_glyph, which calls new_line when a wrap is due. The pending wrap is kept in the
 * page beside the cursor, so code that places the cursor must settle it too.
 */
#include "plat/screen.hpp"

#include <cstring>

namespace plat {

void Screen::locate(int row, int col) {
  auto& c = m_.page->cursor;
  if (row < 1) row = 1;
  if (row > kRows) row = kRows;
  if (col < 1) col = 1;
  if (col > kCols) col = kCols;
  c.row = uint8_t(row);
  c.col = uint8_t(col);
  // A wrap left from a full row would otherwise send the next glyph to a new line, not here.
  m_.page->wrap_pending = false;
  changed();
}

void Screen::show_cursor(bool visible) {
  m_.page->cursor.visible = visible;
  changed();
}

void Screen::cursor_shape(int start, int end) {
  m_.page->cursor.shape_start = uint8_t(start);
  m_.page->cursor.shape_end = uint8_t(end);
  changed();
}

void Screen::new_line() {
  auto& p = *m_.page;
  p.wrap_pending = false;
  if (p.cursor.row >= kRows - 1) {
    // Scrolling moves rows 2-24 up; the status and key rows below stay where they are.
    std::memmove(&p.cells[0], &p.cells[kCols], sizeof(Cell) * kCols * (kRows - 2));
    for (int c = 1; c <= kCols; ++c) p.at(kRows - 1, c) = Cell{' ', attr_};
    p.cursor.row = kRows - 1;
  } else {
    ++p.cursor.row;
  }
  p.cursor.col = 1;
  changed();
}

// A glyph in column kCols leaves the cursor there and marks the wrap; the next glyph starts the
// new line. A row filled exactly therefore does not scroll yet.
void Screen::put_glyph(uint8_t ch) {
  auto& p = *m_.page;
  if (p.wrap_pending) new_line();
  p.at(p.cursor.row, p.cursor.col) = Cell{ch, attr_};
  if (p.cursor.col == kCols)
    p.wrap_pending = true;
  else
    ++p.cursor.col;
}

void Screen::print(std::string_view s) {
  for (char c : s) put_glyph(static_cast<uint8_t>(c));
  changed();
}

void Screen::cls() {
  auto& p = *m_.page;
  for (auto& c : p.cells) c = Cell{' ', attr_};
  p.cursor.row = 1;
  p.cursor.col = 1;
  p.wrap_pending = false;
  changed();
}

void Screen::beep() {
  if (m_.log) m_.log->add("beep");
  if (m_.display) m_.display->beep();
}

std::string Screen::row_text(int row) const {
  std::string s(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) s[size_t(c - 1)] = char(m_.page->at(row, c).ch);
  return s;
}

void Screen::save(ScreenBuffer& buf) const {
  // Cell i takes bytes 2i (character) and 2i + 1 (attribute), the layout restore reads; the cursor
  // is not saved.
  for (int i = 0; i < kCells; ++i) {
    buf[size_t(2 * i)] = m_.page->cells[size_t(i)].ch;
    buf[size_t(2 * i + 1)] = m_.page->cells[size_t(i)].attr;
  }
}

void Screen::restore(const ScreenBuffer& buf) {
  for (int i = 0; i < kCells; ++i) m_.page->cells[size_t(i)] = Cell{buf[size_t(2 * i)], buf[size_t(2 * i + 1)]};
  changed();
}

void Screen::pause_ms(int ms) {
  if (m_.display && !m_.display->watched()) return;
  if (m_.display) m_.display->flush(true);
  if (m_.clock) m_.clock->sleep_ms(ms);
}

}  // namespace plat
