// The entry program's title screens: the grey raised frame of the sign-on, the title screen,
// the notice screen and the hold that keeps each on the screen for a while.
#pragma once
#include "plat/runtime.hpp"

namespace portal {

// Clears the screen and draws the raised frame over rows 1-22 (rows 23-25 stay black); the
// cursor is hidden until a prompt shows it.
void draw_sign_on_frame(plat::Runtime& rt);
// The frame and the title screen's box with its picture.
void show_banner_screen(plat::Runtime& rt);
// The frame and the notice screen's box.
void show_notice_screen(plat::Runtime& rt);
// Waits for Enter, or for 5000 polls of the keyboard, after which it beeps. Other keys are
// taken and dropped.
void hold_title_screen(plat::Runtime& rt);

// Polls of the hold, and the pause after each, which sets how long an untouched screen stays.
constexpr int kHoldPolls = 5000;
constexpr int kHoldPollMs = 1;

}  // namespace portal
