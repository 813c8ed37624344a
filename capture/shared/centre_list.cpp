#include "capture/shared/centre_list.hpp"

#include <string>

#include "common/records.hpp"
#include "common/screen_buffer.hpp"

namespace capture {

void show_centre_list(common::Context& cx) {
  auto& s = cx.rt.screen;
  common::save_screen(cx, 1, cx.screen_buffer);
  std::string line;
  for (int i = 0; i < 22; ++i) line += '\xC4';

  s.color(15, 7);
  s.locate(6, 55);
  s.print("\xDA" + line + "\xBF");
  for (int r = 7; r <= 15; ++r) {
    s.locate(r, 55);
    s.print("\xB3" + std::string(22, ' ') + "\xB3");
  }
  s.locate(16, 55);
  s.print("\xC0" + line + "\xD9");
  // Dark right and bottom edges: the box looks raised.
  s.color(0, 7);
  for (int r = 7; r <= 15; ++r) {
    s.locate(r, 78);
    s.print("\xB3");
  }
  s.locate(16, 56);
  s.print(line + "\xD9");

  s.color(15, 7);
  for (int n = 1; n <= 9; ++n) {
    cx.rt.files.get(common::fileno::kTitles, uint32_t(common::TitRecord::kCentreBase + n));
    const common::TitRecord tit(cx.rt.files.buffer(common::fileno::kTitles));
    s.locate(6 + n, 56);
    s.print(std::to_string(n) + " ");
    s.locate(6 + n, 58);
    s.print(tit.title());
  }
  s.color(7, 0);
}

void restore_popup_screen(common::Context& cx) { common::restore_screen(cx, 1, cx.screen_buffer); }

}  // namespace capture
