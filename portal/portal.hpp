// The entry program: colours, system-state flag, title screens, system password, date of the
// day, the hand-off record for the menu, and the menu started in its place. After the user
// left through the menu it re-enters at once, without a screen.
#pragma once
#include "plat/runtime.hpp"

namespace portal {

// The program's body. It ends by replacing itself by the menu, or ends after a second wrong
// password or Esc/Up at the date of the day.
void run(plat::Runtime& rt);

}  // namespace portal
