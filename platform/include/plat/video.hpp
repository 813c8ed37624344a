// The text screen as the PC had it: 80 x 25 cells of a code page 437 character and a PC
// attribute byte, plus the cursor. This page is the one truth about the screen; renderers show
// it, tests read it, and save/restore copy it byte for byte.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace plat {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCells = kRows * kCols;

// Attribute byte: foreground in bits 0-3, background in bits 4-6, bit 7 blink (shown as a
// bright background by default).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2);

// Colour pairs as the programs name them: foreground 0-15 (+16 blinking) on background 0-15.
constexpr uint8_t attr_of(int fg, int bg) {
  return uint8_t((fg & 15) | ((bg & 7) << 4) | (((fg & 16) || (bg & 8)) ? 0x80 : 0));
}

struct CursorState {
  uint8_t row = 1;  // 1-based
  uint8_t col = 1;  // 1-based
  bool visible = true;
  uint8_t shape_start = 7;  // scan lines: 7-8 underline, 0-8 block
  uint8_t shape_end = 8;
  bool operator==(const CursorState&) const = default;
  bool block() const { return shape_start <= 2; }
};

struct VideoPage {
  std::array<Cell, kCells> cells{};
  CursorState cursor{};
  // Deferred wrap: writing column 80 never moves to the next row. (The page keeps no change
  // count: the renderer finds "nothing changed" by comparing the page with its shadow, which
  // costs one comparison of 4000 cells and cannot miss a write made past the Screen.)
  bool wrap_pending = false;

  Cell& at(int row, int col) { return cells[size_t((row - 1) * kCols + (col - 1))]; }
  const Cell& at(int row, int col) const { return cells[size_t((row - 1) * kCols + (col - 1))]; }
};

// What the terminal is known to show: kept beside the page (in the station's shared block) so
// that every program of a session sends only differences.
struct TerminalShadow {
  std::array<Cell, kCells> cells{};
  CursorState cursor{};
  bool valid = false;  // false: the next render repaints everything
};

}  // namespace plat
