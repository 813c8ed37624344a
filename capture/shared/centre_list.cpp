/*
 * Draws the centre titles over the saved screen and later restores it; both share one buffer, so
 * another save before the restore loses the first screen.
 */
#include "capture/shared/centre_list.hpp"

#include <string>
#include <vector>

#include "common/records.hpp"
#include "common/screen_buffer.hpp"
#include "common/status_line.hpp"

namespace capture {

void show_centre_list(common::Context& cx) {
  auto& s = cx.rt.screen;
  common::save_screen(cx, 1, cx.screen_buffer);
  s.color(15, 7);
  common::draw_raised_box(s, 6, 55, 22, std::vector<std::string>(9));

  s.color(15, 7);
  for (int n = 1; n <= 9; ++n) {
    // Each read refills the same file buffer, so the title is printed before the next one.
    cx.rt.files.get(common::fileno::kTitles, uint32_t(common::TitRecord::kCentreBase + n));
    const common::TitRecord tit(cx.rt.files.buffer(common::fileno::kTitles));
    // The top border takes row 6: centre 1 lands on row 7, centre 9 on row 15.
    s.locate(6 + n, 56);
    s.print(std::to_string(n) + " ");
    s.locate(6 + n, 58);
    s.print(tit.title());
  }
  s.color(7, 0);
}

void restore_popup_screen(common::Context& cx) { common::restore_screen(cx, 1, cx.screen_buffer); }

}  // namespace capture
