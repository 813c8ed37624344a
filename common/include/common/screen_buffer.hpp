// The one screen buffer: a copy of the whole text page with its attributes, taken before a
// pop-up and put back after it.
#pragma once
#include "common/context.hpp"

namespace common {

void save_screen(Context& cx, int flag, plat::ScreenBuffer& buffer);
void restore_screen(Context& cx, int flag, const plat::ScreenBuffer& buffer);

}  // namespace common
