/*
 * Checks the conversion between code page 437 bytes and Unicode in both directions. Bytes become
 * UTF-8 glyphs, singly or as a string; back again, a code point gives its byte or -1, and a whole
 * UTF-8 text gives a success flag and the converted bytes. Some tests pin glyphs and bytes by
 * value, while the range tests decode each glyph with single_code_point and check it or feed it
 * back. The tests share no state.
 */
#include <gtest/gtest.h>

#include "plat/cp437.hpp"

namespace {

using plat::cp437_to_utf8;
using plat::utf8_to_cp437;

// The one code point of a UTF-8 glyph, or -1 when it is not exactly one.
long single_code_point(std::string_view s) {
  if (s.empty()) return -1;
  const auto b0 = uint8_t(s[0]);
  // The lead byte tells the length; 0 marks a continuation byte (0x80 to 0xBF), which cannot start
  // a glyph.
  size_t len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || len != s.size()) return -1;
  // The mask keeps the lead byte's payload bits, and each later byte adds six: é is C3 A9, so 0xC3
  // & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
  long cp = len == 1 ? b0 : b0 & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((uint8_t(s[i]) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (uint8_t(s[i]) & 0x3F);
  }
  return cp;
}

TEST(Cp437, AsciiIsItself) {
  for (int b = 0x20; b < 0x7F; ++b) {
    EXPECT_EQ(cp437_to_utf8(uint8_t(b)), std::string(1, char(b))) << b;
    EXPECT_EQ(utf8_to_cp437(char32_t(b)), b);
  }
}

TEST(Cp437, ControlBytesShowThePcPictures) {
  EXPECT_EQ(cp437_to_utf8(uint8_t(0x00)), " ");
  const char* pictures[] = {"☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼", "►",
                            "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  // Byte 0 is a blank and has no entry in the array, hence the index b - 1.
  for (int b = 1; b < 0x20; ++b) EXPECT_EQ(cp437_to_utf8(uint8_t(b)), pictures[b - 1]) << b;
  EXPECT_EQ(cp437_to_utf8(uint8_t(0x7F)), "⌂");
}

TEST(Cp437, BoxDrawingAndBlocks) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xCB\xCD\xBB"), "╔═╦═╗");
  EXPECT_EQ(cp437_to_utf8("\xBA\xB3\xC5\xCE\xB4\xC3"), "║│┼╬┤├");
  EXPECT_EQ(cp437_to_utf8("\xC8\xCD\xCA\xCD\xBC"), "╚═╩═╝");
  EXPECT_EQ(cp437_to_utf8("\xDA\xC4\xC2\xBF\xC0\xC1\xD9"), "┌─┬┐└┴┘");
  EXPECT_EQ(cp437_to_utf8("\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF"), "░▒▓█▄▌▐▀");
  EXPECT_EQ(cp437_to_utf8("\xD5\xB8\xD6\xB7"), "╒╕╓╖");
}

TEST(Cp437, UpperHalfLetters) {
  EXPECT_EQ(cp437_to_utf8("\x80\x81\x82\x83\x84\x85\x86\x87"), "Çüéâäàåç");
  EXPECT_EQ(cp437_to_utf8("\x90\x91\x92\x9B\x9C\x9D\x9E\x9F"), "ÉæÆ¢£¥₧ƒ");
  EXPECT_EQ(cp437_to_utf8("\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xAD\xAE\xAF"), "áíóúñÑªº¿¡«»");
  EXPECT_EQ(cp437_to_utf8("\xE0\xE1\xE3\xE4\xE6\xEA\xEC"), "αßπΣµΩ∞");
  EXPECT_EQ(cp437_to_utf8("\xF1\xF8\xFA\xFB\xFD\xFE"), "±°·√²■");
  EXPECT_EQ(cp437_to_utf8(uint8_t(0xFF)), " ");
}

TEST(Cp437, EveryByteIsOneCodePoint) {
  // The limit of 0x20 catches both the -1 of a malformed glyph and a raw control character.
  for (int b = 0; b < 256; ++b) EXPECT_GE(single_code_point(cp437_to_utf8(uint8_t(b))), 0x20) << b;
}

TEST(Cp437, RoundTripThroughTheKeyboardDirection) {
  // 0 and 0xFF are left out: both show as a blank, and a space goes back to 0x20.
  for (int b = 1; b < 0xFF; ++b) {
    const long cp = single_code_point(cp437_to_utf8(uint8_t(b)));
    EXPECT_EQ(utf8_to_cp437(char32_t(cp)), b) << b;
  }
}

// Pinned by value, because a round trip would also pass with two letters swapped in both
// directions.
TEST(Cp437, SpanishLettersAndMarks) {
  const std::pair<char32_t, int> letters[] = {{U'á', 0xA0}, {U'é', 0x82}, {U'í', 0xA1}, {U'ó', 0xA2},
                                              {U'ú', 0xA3}, {U'ñ', 0xA4}, {U'Ñ', 0xA5}, {U'ü', 0x81},
                                              {U'¿', 0xA8}, {U'¡', 0xAD}, {U'É', 0x90}, {U'Ü', 0x9A}};
  for (auto [cp, byte] : letters) EXPECT_EQ(utf8_to_cp437(cp), byte) << std::hex << unsigned(cp);
}

TEST(Cp437, WhatTheCodePageLacksIsMinusOne) {
  EXPECT_EQ(utf8_to_cp437(U'€'), -1);
  EXPECT_EQ(utf8_to_cp437(U'Á'), -1);  // CP437 has no capital A acute
  EXPECT_EQ(utf8_to_cp437(U'中'), -1);
  EXPECT_EQ(utf8_to_cp437(char32_t(0x1F600)), -1);
  // Byte 0x85 exists in the code page, as à, but code point 0x85 must not pass through as that
  // byte.
  EXPECT_EQ(utf8_to_cp437(char32_t(0x85)), -1);  // a C1 control
}

// These go one way only: β is taken for 0xE1, which shows as ß. The last two literals look the
// same but are the Greek mu and the micro sign, and both give 0xE6.
TEST(Cp437, LookAlikes) {
  EXPECT_EQ(utf8_to_cp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(utf8_to_cp437(U'β'), 0xE1);
  EXPECT_EQ(utf8_to_cp437(U'μ'), 0xE6);
  EXPECT_EQ(utf8_to_cp437(U'µ'), 0xE6);
}

// Text: each code point one byte; what the code page lacks is the stand-in, or stops the text.
TEST(Cp437, TextFromUtf8) {
  struct Case {
    std::string utf8;
    char missing;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"A\u00f1o \u2500\u2588", '?', true, "A\xA4o \xC4\xDB"},
      {"5\u20ac y m\u00e1s", '?', true, "5? y m\xA0s"},
      {"5\u20ac y m\u00e1s", '\0', false, "5"},
      {"ab\xC3", '?', false, "ab"},     // a sequence cut short
      {"a\x80" "b", '?', false, "a"},  // a continuation byte where a character starts
      {"\xF0\x9F\x98\x80x", '?', true, "?x"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(utf8_to_cp437(c.utf8, out, c.missing), c.ok) << c.utf8;
    EXPECT_EQ(out, c.bytes) << c.utf8;
  }
}

}  // namespace
