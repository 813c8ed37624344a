// Code page 437, the PC's character set, and UTF-8, the terminal's. The page stores CP437 bytes;
// the renderer shows each as one UTF-8 glyph and the keyboard turns typed UTF-8 back into bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The glyph the PC showed for a byte, as UTF-8. Every entry is one code point of width one:
// 0x00 and 0xFF (both blank on the PC) are a plain space, 0x01-0x1F and 0x7F the PC's pictures.
std::string_view cp437_to_utf8(uint8_t byte);

// A whole CP437 string as UTF-8.
std::string cp437_to_utf8(std::string_view bytes);

// The CP437 byte of a typed code point, or -1 when code page 437 has none. ASCII maps to itself;
// a few look-alikes map too (U+03B2 beta to the sharp s 0xE1, U+03BC mu to 0xE6, U+00A0 to 0xFF).
int utf8_to_cp437(char32_t code_point);

// UTF-8 text as CP437, one byte per code point, appended to `out`. A code point that code page
// 437 lacks becomes `missing`; with missing = '\0' it ends the conversion instead. Returns false
// on broken UTF-8 or a missing code point that ended it (`out` then holds what came before).
bool utf8_to_cp437(std::string_view utf8, std::string& out, char missing = '?');

}  // namespace plat
