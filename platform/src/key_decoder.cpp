// The key decoder's table. Terminals name keys by escape sequences (CSI = ESC [, SS3 = ESC O);
// the programs expect the PC's scan codes. The families:
//   xterm, tmux:   CSI A-D, CSI H/F, SS3 P-S, CSI 15~..24~; modifiers as CSI 1;m X / CSI n;m ~
//                  (m-1: bit 0 Shift, bit 1 Alt, bit 2 Ctrl, bit 3 Meta, taken as Alt)
//   VT220:         CSI 1~..6~ for the editing keys, CSI 11~..14~ for F1-F4, SS3 in
//                  application cursor mode
//   rxvt:          CSI 7~/8~ Home/End, suffixes $ Shift, ^ Ctrl, @ Ctrl+Shift, CSI a-d shifted
//                  and SS3 a-d control arrows, Shift+F3..F10 as CSI 25~..34~
//   Linux console: CSI [A..[E for F1-F5, Shift+F3..F10 as CSI 25~..34~ like rxvt
// One clash: rxvt and the Linux console send Shift+F1 and Shift+F2 as CSI 23~ and CSI 24~,
// which everyone else sends for F11 and F12. They are F11 and F12 here: on those two terminals
// Shift+F1 and Shift+F2 arrive as F11 and F12.
#include "plat/key_decoder.hpp"

#include <optional>
#include <vector>

#include "plat/cp437.hpp"

namespace plat {
namespace {

constexpr uint8_t kEscByte = 0x1B;
// Longer than any key sequence: something that long without its final byte is not a key.
constexpr size_t kMaxSequence = 32;

enum class K { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };  // F1 + 0..11

constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4;  // modifier bits

// xterm's modifier parameter (1 = none) as Mods bits.
unsigned xterm_mods(int m) {
  if (m < 2) return 0;
  unsigned bits = unsigned(m - 1);
  return (bits & 1 ? kShift : 0) | (bits & (2 | 8) ? kAlt : 0) | (bits & 4 ? kCtrl : 0);
}

// The PC code of a key with modifiers, Alt taking precedence over Ctrl over Shift as the BIOS
// did. Columns: plain, Shift, Ctrl, Alt.
Key pc_key(K key, int fn, unsigned mods) {
  struct Row {
    uint8_t plain, shift, ctrl, alt;
  };
  static constexpr Row kCursorBlock[] = {
      {72, 72, 141, 152},  // Up
      {80, 80, 145, 160},  // Down
      {75, 75, 115, 155},  // Left
      {77, 77, 116, 157},  // Right
      {71, 71, 119, 151},  // Home
      {79, 79, 117, 159},  // End
      {73, 73, 132, 153},  // PgUp
      {81, 81, 118, 161},  // PgDn
      {82, 82, 146, 162},  // Ins
      {83, 83, 147, 163},  // Del
  };
  Row r;
  if (key != K::F1) {
    r = kCursorBlock[int(key)];
  } else if (fn < 10) {
    r = {uint8_t(59 + fn), uint8_t(84 + fn), uint8_t(94 + fn), uint8_t(104 + fn)};
  } else {  // F11, F12
    r = {uint8_t(133 + fn - 10), uint8_t(135 + fn - 10), uint8_t(137 + fn - 10),
         uint8_t(139 + fn - 10)};
  }
  if (mods & kAlt) return Key::ext(r.alt);
  if (mods & kCtrl) return Key::ext(r.ctrl);
  if (mods & kShift) return Key::ext(r.shift);
  return Key::ext(r.plain);
}

// Parameters "n;m" of a sequence; an empty field is 0 (the caller knows its default). Returns
// nothing for a private marker (<, =, >, ?), which no key sequence carries.
std::optional<std::vector<int>> parse_params(std::string_view p) {
  std::vector<int> out;
  if (p.empty()) return out;
  int value = 0;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 9999) return std::nullopt;
    } else if (c == ';') {
      out.push_back(value);
      value = 0;
    } else {
      return std::nullopt;
    }
  }
  out.push_back(value);
  return out;
}

// The key of a CSI sequence, if it is one.
std::optional<Key> csi_key(const std::vector<int>& p, std::string_view intermediates, char final) {
  if (!intermediates.empty()) return std::nullopt;
  const int first = p.empty() ? 0 : p[0];
  const unsigned mods = xterm_mods(p.size() >= 2 ? p[1] : 1);
  switch (final) {
    case 'A': return pc_key(K::Up, 0, mods);
    case 'B': return pc_key(K::Down, 0, mods);
    case 'C': return pc_key(K::Right, 0, mods);
    case 'D': return pc_key(K::Left, 0, mods);
    case 'H': return pc_key(K::Home, 0, mods);
    case 'F': return pc_key(K::End, 0, mods);
    case 'P': return pc_key(K::F1, 0, mods);
    case 'Q': return pc_key(K::F1, 1, mods);
    case 'R': return pc_key(K::F1, 2, mods);
    case 'S': return pc_key(K::F1, 3, mods);
    case 'Z': return Key::ext(15);  // Shift+Tab
    case 'a': return pc_key(K::Up, 0, kShift);  // rxvt shifted arrows
    case 'b': return pc_key(K::Down, 0, kShift);
    case 'c': return pc_key(K::Right, 0, kShift);
    case 'd': return pc_key(K::Left, 0, kShift);
    case '~': case '$': case '^': case '@': break;
    default: return std::nullopt;
  }
  unsigned m = mods;
  if (final == '$') m |= kShift;
  if (final == '^') m |= kCtrl;
  if (final == '@') m |= kCtrl | kShift;
  switch (first) {
    case 1: case 7: return pc_key(K::Home, 0, m);
    case 2: return pc_key(K::Ins, 0, m);
    case 3: return pc_key(K::Del, 0, m);
    case 4: case 8: return pc_key(K::End, 0, m);
    case 5: return pc_key(K::PgUp, 0, m);
    case 6: return pc_key(K::PgDn, 0, m);
    case 11: case 12: case 13: case 14: case 15: return pc_key(K::F1, first - 11, m);
    case 17: case 18: case 19: case 20: case 21: return pc_key(K::F1, first - 12, m);
    case 23: case 24: return pc_key(K::F1, first - 13, m);  // F11, F12
    case 25: case 26: return pc_key(K::F1, first - 23, m | kShift);  // Shift+F3, F4
    case 28: case 29: return pc_key(K::F1, first - 24, m | kShift);  // Shift+F5, F6
    case 31: case 32: case 33: case 34: return pc_key(K::F1, first - 25, m | kShift);
    default: return std::nullopt;
  }
}

// The key of an SS3 sequence: the cursor keys in application mode, F1-F4, rxvt's control
// arrows and the keypad in application mode. A number before the final is a modifier (older
// xterm: ESC O 2 P), as is the second of two.
std::optional<Key> ss3_key(const std::vector<int>& p, char final) {
  const unsigned mods = xterm_mods(p.empty() ? 1 : p.back());
  switch (final) {
    case 'A': return pc_key(K::Up, 0, mods);
    case 'B': return pc_key(K::Down, 0, mods);
    case 'C': return pc_key(K::Right, 0, mods);
    case 'D': return pc_key(K::Left, 0, mods);
    case 'H': return pc_key(K::Home, 0, mods);
    case 'F': return pc_key(K::End, 0, mods);
    case 'P': return pc_key(K::F1, 0, mods);
    case 'Q': return pc_key(K::F1, 1, mods);
    case 'R': return pc_key(K::F1, 2, mods);
    case 'S': return pc_key(K::F1, 3, mods);
    case 'a': return pc_key(K::Up, 0, kCtrl);
    case 'b': return pc_key(K::Down, 0, kCtrl);
    case 'c': return pc_key(K::Right, 0, kCtrl);
    case 'd': return pc_key(K::Left, 0, kCtrl);
    case 'M': return Key::plain(keys::kEnter);
    case 'X': return Key::plain('=');
    default: break;
  }
  if (final >= 'j' && final <= 'y') return Key::plain(uint8_t("*+,-./0123456789"[final - 'j']));
  return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, size_t n, std::deque<Key>& out) {
  pending_.append(reinterpret_cast<const char*>(bytes), n);
  size_t done = 0;
  while (!pending_.empty()) {
    done = decode_one(out, false);
    if (done == 0) break;
    pending_.erase(0, done);
  }
}

void KeyDecoder::flush_timeout(std::deque<Key>& out) {
  while (!pending_.empty()) pending_.erase(0, decode_one(out, true));
}

size_t KeyDecoder::decode_one(std::deque<Key>& out, bool at_timeout) {
  const uint8_t b = uint8_t(pending_[0]);
  if (b == kEscByte) return decode_escape(out, at_timeout);
  if (b >= 0x80) return decode_utf8(out, at_timeout);
  switch (b) {
    case 0x00: out.push_back(Key::ext(3)); break;  // Ctrl+Space / Ctrl+@, as the PC gave it
    case '\r': case '\n': out.push_back(Key::plain(keys::kEnter)); break;
    case 0x7F: case 0x08: out.push_back(Key::plain(keys::kBackspace)); break;
    default: out.push_back(Key::plain(b)); break;  // Tab, Ctrl+letters, printable ASCII
  }
  return 1;
}

size_t KeyDecoder::decode_escape(std::deque<Key>& out, bool at_timeout) {
  const std::string_view s = pending_;
  auto esc_alone = [&out]() -> size_t {
    out.push_back(Key::plain(keys::kEsc));
    return 1;
  };
  if (s.size() == 1) return at_timeout ? esc_alone() : 0;
  const char intro = s[1];
  if (intro != '[' && intro != 'O') return esc_alone();  // Alt+key or a typed-ahead Esc
  if (s.size() == 2) {
    if (!at_timeout) return 0;
    // "Esc [" or "Esc O" and nothing after: typed by hand.
    out.push_back(Key::plain(keys::kEsc));
    out.push_back(Key::plain(uint8_t(intro)));
    return 2;
  }

  // Linux console F1-F5: CSI [ A..E.
  if (intro == '[' && s[2] == '[') {
    if (s.size() == 3) return at_timeout ? 3 : 0;
    if (s[3] >= 'A' && s[3] <= 'E') out.push_back(pc_key(K::F1, s[3] - 'A', 0));
    return 4;
  }

  // Parameters 0x30-0x3F, intermediates 0x20-0x2F, a final 0x40-0x7E. rxvt ends modified keys
  // with '$', which is an intermediate by the book: after parameters it ends the sequence.
  size_t i = 2;
  while (i < s.size() && uint8_t(s[i]) >= 0x30 && uint8_t(s[i]) <= 0x3F) ++i;
  const size_t params_end = i;
  if (intro == '[' && i < s.size() && s[i] == '$' && params_end > 2) {
    // the '$' is the final
  } else {
    while (i < s.size() && uint8_t(s[i]) >= 0x20 && uint8_t(s[i]) <= 0x2F) ++i;
  }
  if (i >= s.size()) {
    if (at_timeout || s.size() >= kMaxSequence) return s.size();  // unfinished: dropped
    return 0;
  }
  const uint8_t final = uint8_t(s[i]);
  const bool rxvt_dollar = final == '$' && i == params_end;
  if (!rxvt_dollar && (final < 0x40 || final > 0x7E)) return i;  // broken off: drop the start
  const auto params = parse_params(s.substr(2, params_end - 2));
  if (params) {
    std::optional<Key> key;
    if (intro == '[')
      key = csi_key(*params, s.substr(params_end, i - params_end), char(final));
    else if (i == params_end)
      key = ss3_key(*params, char(final));
    if (key) out.push_back(*key);
  }
  return i + 1;
}

size_t KeyDecoder::decode_utf8(std::deque<Key>& out, bool at_timeout) {
  const std::string_view s = pending_;
  const uint8_t lead = uint8_t(s[0]);
  auto as_latin1 = [&out, lead]() -> size_t {
    const int b = utf8_to_cp437(char32_t(lead));
    if (b >= 0) out.push_back(Key::plain(uint8_t(b)));
    return 1;
  };
  size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return as_latin1();
  }
  for (size_t k = 1; k < len; ++k) {
    if (k >= s.size()) return at_timeout ? as_latin1() : 0;
    const uint8_t c = uint8_t(s[k]);
    if ((c & 0xC0) != 0x80) return as_latin1();
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return as_latin1();
  const int b = utf8_to_cp437(cp);
  if (b >= 0) out.push_back(Key::plain(uint8_t(b)));
  return len;
}

}  // namespace plat
