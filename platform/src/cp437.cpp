// The one CP437 table. Code points are listed once; the UTF-8 forms are built from them at
// compile time, so the two directions cannot disagree.
#include "plat/cp437.hpp"

#include <array>

namespace plat {
namespace {

// 0x00 and 0xFF are blanks on the PC screen; they are shown as a plain space so that no
// terminal has to guess at the width of U+0000 or U+00A0.
constexpr std::array<char32_t, 256> kCodePoints = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 00
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 10
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302',                                                                                // 7F
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

struct Utf8Glyph {
  char bytes[4] = {};
  uint8_t size = 0;
};

constexpr Utf8Glyph encode(char32_t c) {
  Utf8Glyph g;
  if (c < 0x80) {
    g.bytes[0] = char(c);
    g.size = 1;
  } else if (c < 0x800) {
    g.bytes[0] = char(0xC0 | (c >> 6));
    g.bytes[1] = char(0x80 | (c & 0x3F));
    g.size = 2;
  } else {  // the table has nothing beyond the basic plane
    g.bytes[0] = char(0xE0 | (c >> 12));
    g.bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = char(0x80 | (c & 0x3F));
    g.size = 3;
  }
  return g;
}

constexpr std::array<Utf8Glyph, 256> make_glyphs() {
  std::array<Utf8Glyph, 256> out{};
  for (size_t i = 0; i < 256; ++i) out[i] = encode(kCodePoints[i]);
  return out;
}

constexpr std::array<Utf8Glyph, 256> kGlyphs = make_glyphs();

// Code points a keyboard or an input method may give for a character the table shows in
// another form.
struct Alias {
  char32_t code_point;
  uint8_t byte;
};
constexpr Alias kAliases[] = {
    {U'\u00A0', 0xFF},  // no-break space, the PC's blank 0xFF
    {U'\u03B2', 0xE1},  // Greek beta: 0xE1 served as both
    {U'\u03BC', 0xE6},  // Greek mu beside the micro sign
    {U'\u2126', 0xEA},  // ohm sign
    {U'\u2211', 0xE4},  // n-ary sum
    {U'\u2205', 0xED},  // empty set
    {U'\u03D5', 0xED},  // phi symbol
    {U'\u2208', 0xEE},  // element of
    {U'\u220A', 0xEE},
};

}  // namespace

std::string_view cp437_to_utf8(uint8_t byte) {
  const Utf8Glyph& g = kGlyphs[byte];
  return {g.bytes, g.size};
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) out += cp437_to_utf8(uint8_t(c));
  return out;
}

int utf8_to_cp437(char32_t code_point) {
  // ASCII, control characters included, is the same byte in both: the key decoder deals with
  // the control keys before it asks here.
  if (code_point < 0x80) return int(code_point);
  for (int b = 0x80; b < 0x100; ++b)
    if (kCodePoints[size_t(b)] == code_point) return b;
  for (int b = 0x01; b < 0x20; ++b)
    if (kCodePoints[size_t(b)] == code_point) return b;
  if (code_point == kCodePoints[0x7F]) return 0x7F;
  for (const Alias& a : kAliases)
    if (a.code_point == code_point) return a.byte;
  return -1;
}

bool utf8_to_cp437(std::string_view utf8, std::string& out, char missing) {
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    size_t n = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, n = 4;
    } else {
      return false;
    }
    if (i + n > utf8.size()) return false;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const int byte = utf8_to_cp437(cp);
    if (byte < 0 && missing == '\0') return false;
    out += byte < 0 ? missing : char(byte);
    i += n;
  }
  return true;
}

}  // namespace plat
