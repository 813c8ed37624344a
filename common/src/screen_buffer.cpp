// Screen save and restore. The video page is copied cell by cell, character then attribute,
// which is the byte order of the PC's text page, so the buffer is the old 4000-byte image.
#include "common/screen_buffer.hpp"

namespace common {

void save_screen(Context& cx, int /*flag*/, plat::ScreenBuffer& buffer) { cx.rt.screen.save(buffer); }

void restore_screen(Context& cx, int /*flag*/, const plat::ScreenBuffer& buffer) { cx.rt.screen.restore(buffer); }

}  // namespace common
