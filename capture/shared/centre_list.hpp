// The pop-up list of the nine consumption centres shown beside the centre prompt, and the
// routine that takes a pop-up away again.
#pragma once
#include "common/context.hpp"

namespace capture {

// Saves the whole screen into cx.screen_buffer, then draws a raised box at rows 6-16, columns
// 55-78 with the number and the title (records 61-69 of the titles file, file 16, which must be
// open) of each centre, blank titles included. Leaves the colours at 7 on 0; changes no record.
void show_centre_list(common::Context& cx);

// Puts back the screen saved by the last save_screen (cx.screen_buffer). Called once after each
// pop-up, whether or not anything was chosen.
void restore_popup_screen(common::Context& cx);

}  // namespace capture
