// A small terminal emulator for the tests: enough of xterm to show what the renderer's bytes
// would put on an 80 x 25 screen. It knows nothing of the platform code on purpose, so that it
// checks the renderer rather than repeating it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

class MiniTerm {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // A colour as the terminal was told it: the default, an ANSI index 0-15 (8-15 from SGR
  // 90-97/100-107), or a 24-bit colour from SGR 38;2 / 48;2.
  struct Colour {
    enum class Kind { Default, Indexed, Rgb } kind = Kind::Default;
    int index = 0;
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
    static Colour indexed(int i) { return Colour{Kind::Indexed, i, 0, 0, 0}; }
    static Colour rgb(int r, int g, int b) { return Colour{Kind::Rgb, 0, uint8_t(r), uint8_t(g), uint8_t(b)}; }
  };

  struct Cell {
    std::string glyph = " ";  // one code point as UTF-8
    Colour fg, bg;
    bool bold = false, blink = false, reverse = false;
  };

  MiniTerm();

  // Interprets the bytes; a sequence may be split across calls.
  void feed(std::string_view bytes);

  const Cell& cell(int row, int col) const;  // 1-based
  std::string row_text(int row) const;       // the 80 glyphs of a row as UTF-8

  int cursor_row() const { return cur_row_ + 1; }
  int cursor_col() const { return cur_col_ + 1; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }  // the DECSCUSR parameter, 0 = default
  bool autowrap() const { return autowrap_; }
  bool alternate_screen() const { return alternate_; }
  int bells() const { return bells_; }
  int scrolls() const { return scrolls_; }            // lines scrolled off, by wrap or line feed
  int line_feeds() const { return line_feeds_; }
  int unknown_sequences() const { return unknown_; }  // sequences it did not understand

 private:
  using Grid = std::array<std::array<Cell, kCols>, kRows>;
  struct Saved {
    int row = 0, col = 0;
    Cell pen;
  };

  void put_glyph(const std::string& glyph);
  void line_feed();
  void csi(char final);
  void sgr();
  void erase_display(int mode);
  void erase_line(int mode);
  int param(size_t i, int def) const;
  Cell blank() const;

  Grid main_{}, alt_{};
  Grid* grid_ = &main_;
  bool alternate_ = false;
  Saved saved_;
  int cur_row_ = 0, cur_col_ = 0;
  bool wrap_pending_ = false;
  Cell pen_;
  bool autowrap_ = true;
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  int bells_ = 0, scrolls_ = 0, line_feeds_ = 0, unknown_ = 0;

  // Parser state.
  enum class State { Ground, Escape, Csi, Utf8 } state_ = State::Ground;
  std::string params_;        // parameter and intermediate bytes of the CSI being read
  std::string utf8_;          // the code point being read
  size_t utf8_left_ = 0;
  std::array<int, 16> args_{};
  size_t nargs_ = 0;
};

}  // namespace test_support
