// A keystroke as the PC delivered it: a plain character (CP437), or an extended key given as
// the character 0 followed by its scan code.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct Key {
  uint8_t ch = 0;    // 0 = extended key
  uint8_t code = 0;  // scan code of an extended key (F1 59 ... F10 68, Home 71, Up 72, ...)
  bool extended() const { return ch == 0; }
  // The one- or two-character text of the keystroke ("\0" + code for an extended key).
  std::string text() const { return extended() ? std::string(1, '\0') + char(code) : std::string(1, char(ch)); }
  bool operator==(const Key&) const = default;
  static Key plain(uint8_t c) { return Key{c, 0}; }
  static Key ext(uint8_t code) { return Key{0, code}; }
};

namespace keys {
constexpr uint8_t kEnter = 13, kEsc = 27, kBackspace = 8;
constexpr uint8_t kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;  // each + 0..9 for F1..F10
}  // namespace keys

}  // namespace plat
