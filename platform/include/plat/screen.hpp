// Drawing on the station's video page: colours, cursor, text at the cursor, save and restore
// of the whole page. Rows and columns are 1-based, as the programs count them.
#pragma once
#include <array>
#include <source_location>
#include <string>
#include <string_view>

#include "plat/machine.hpp"
#include "plat/video.hpp"

namespace plat {

using ScreenBuffer = std::array<uint8_t, 4000>;  // character, attribute, row by row from (1,1)

class Screen {
 public:
  explicit Screen(Machine& m) : m_(m) {}

  void color(int fg, int bg) { attr_ = attr_of(fg, bg); }
  uint8_t attribute() const { return attr_; }
  void set_attribute(uint8_t a) { attr_ = a; }
  void locate(int row, int col);
  void show_cursor(bool visible);
  void cursor_shape(int start, int end);
  // Writes each byte as a glyph at the cursor in the current attribute; the cursor advances
  // and wraps only when the next byte comes (column 80 of row 25 can be written).
  void print(std::string_view cp437);
  // locate, then print; the second form sets the colours first (they stay in force).
  void print_at(int row, int col, std::string_view cp437) {
    locate(row, col);
    print(cp437);
  }
  void print_at(int row, int col, std::string_view cp437, int fg, int bg) {
    color(fg, bg);
    print_at(row, col, cp437);
  }
  // To column 1 of the next row; below row 24 the rows 1-24 scroll up (row 25 never scrolls).
  void new_line();
  void cls();
  void beep();
  // Reading the page (tests and the programs' own save logic).
  const Cell& cell(int row, int col) const { return m_.page->at(row, col); }
  std::string row_text(int row) const;  // CP437 bytes of the 80 cells
  const CursorState& cursor() const { return m_.page->cursor; }
  void save(ScreenBuffer& buf) const;
  void restore(const ScreenBuffer& buf);
  // A pause of the program (timed messages, holds): what is drawn is shown first. Where
  // nobody watches (render = none) it takes no time.
  void pause_ms(int ms);
  void flush() { if (m_.display) m_.display->flush(false); }
  VideoPage& page() { return *m_.page; }

 private:
  void put_glyph(uint8_t ch);
  void changed() {
    if (m_.display) m_.display->page_changed();
  }
  Machine& m_;
  uint8_t attr_ = 0x07;
};

}  // namespace plat
