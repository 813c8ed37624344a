// The menu's screen kit: the background frame of two raised boxes, the four-row bar of eight
// function-key cells at the foot of the screen, and the vertical menu with its key loop.
//
// The kit keeps no state of its own. The entry texts (`MenuItems`), positions, selection and
// drawn flag belong to the caller and are passed by reference, so the caller sees the padded
// texts, the changed top row, the selection and the result exactly as the kit leaves them.
// The kit uses no file and no routine of the common library: only the screen and the keyboard.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "plat/runtime.hpp"

namespace menu {

// Entries 1 to count of the menu about to be shown; entry 0 is not used.
using MenuItems = std::array<std::string, 10>;
// The labels of F1 to F8; a comma splits a label onto the two inner rows of its cell.
using KeyLabels = std::array<std::string, 8>;

// Box styles of draw_menu_box; any other value is taken as the character of the whole box.
constexpr int kStyleDoubleTop = 256;
constexpr int kStyleSingle = 257;
constexpr int kStyleDouble = 258;
constexpr int kStyleSingleToo = 259;

// What choose_menu_item leaves in `result` after Esc.
constexpr int kResultEsc = 27;
// A function key F1..F8 leaves its number + 100 in the selection.
constexpr int kFunctionKeyBase = 100;

// Clears the screen and draws the header box (rows 1-4) and the body box (rows 5-21).
void draw_menu_frame(plat::Runtime& rt);
// Writes the text at row and column in the colours of the mode (1 and 2: 15 on 7; any other
// mode keeps the colours in force), then sets the colours to 7 on 0.
void print_bar_text(plat::Runtime& rt, int row, int col, std::string_view text, int mode);
// The key bar on rows row to row + 3, labels of F1 first.
void draw_function_key_bar(plat::Runtime& rt, int row, const KeyLabels& labels);
// The raised box; also darkens the key bar's right and bottom edges (rows 23-25).
void draw_menu_box(plat::Runtime& rt, int top, int left, int bottom, int right, int style);
// Entries 1 to count at rows top + 1 on, column left + 1, in 15 on 7.
void list_menu_items(plat::Runtime& rt, const MenuItems& items, int top, int left, int count);
void move_highlight_down(plat::Runtime& rt, const MenuItems& items, int& working_row, int left, int base_row,
                         int count, int& selection);
void move_highlight_up(plat::Runtime& rt, const MenuItems& items, int& working_row, int left, int base_row,
                       int count, int& selection);
// The vertical menu: returns after Enter, a digit from 1 to count, F1 to F8 or Esc. `top` is
// used as the working row and comes back changed; `selection` is the chosen entry (or 101-108
// after a function key, or the lit entry after Esc); `result` is 27 after Esc, else 0.
void choose_menu_item(plat::Runtime& rt, MenuItems& items, int& top, int left, int bottom, int right, int count,
                      int style, int& selection, int drawn, int& result);

// Column at which a label part of `length` characters starts in the key-bar cell that begins
// at column `cell_col`: centred in the cell's nine columns, halves going to the even column.
int label_start_column(int cell_col, int length);

}  // namespace menu
