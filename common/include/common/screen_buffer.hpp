// The one screen buffer: a copy of the whole text page with its attributes (4000 bytes, each
// cell its character byte then its attribute byte, row by row from row 1, column 1), taken
// before a pop-up and put back after it. A second save overwrites the first.
#pragma once
#include "common/context.hpp"

namespace common {

// Every caller passes flag 1 (copy at once) and the program's cx.screen_buffer. The page of
// this machine has no retrace to wait for, so any flag copies at once.
void save_screen(Context& cx, int flag, plat::ScreenBuffer& buffer);
void restore_screen(Context& cx, int flag, const plat::ScreenBuffer& buffer);

}  // namespace common
