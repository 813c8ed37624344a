#include <gtest/gtest.h>

#include <vector>

#include "plat/fields.hpp"

using namespace plat;

TEST(Fields, EncodingsAtTheirBytes) {
  std::vector<uint8_t> rec(24, 0xEE);
  put_text(rec, 1, 5, "AB");
  put_i2(rec, 6, -2);
  put_s4(rec, 8, 1.5f);
  put_d8(rec, 12, -2.0);
  put_c(rec, 20, 255);
  const std::vector<uint8_t> want = {'A', 'B', ' ', ' ', ' ', 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F,
                                     0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(rec, want);
  EXPECT_EQ(get_text(rec, 1, 5), "AB   ");
  EXPECT_EQ(get_i2(rec, 6), -2);
  EXPECT_EQ(get_s4(rec, 8), 1.5f);
  EXPECT_EQ(get_d8(rec, 12), -2.0);
  EXPECT_EQ(get_c(rec, 20), 255);
}

TEST(Fields, LongTextIsCutAndNeighboursKept) {
  std::vector<uint8_t> rec(6, 'x');
  put_text(rec, 2, 3, "ABCDEF");
  EXPECT_EQ(std::string(rec.begin(), rec.end()), "xABCxx");
}

TEST(Fields, BlankRealsReadAsZeroButAnyOtherByteCounts) {
  std::vector<uint8_t> rec(12, ' ');
  EXPECT_EQ(get_s4(rec, 1), 0.0f);
  EXPECT_EQ(get_d8(rec, 5), 0.0);
  // A real whose first byte happens to be a blank is still a value.
  to_s4(rec.data(), 3.0f);
  rec[0] = ' ';
  EXPECT_NE(get_s4(rec, 1), 0.0f);
  EXPECT_FALSE(bytes_blank(std::span<const uint8_t>(rec.data(), 4)));
  EXPECT_TRUE(bytes_blank(std::span<const uint8_t>(rec.data() + 4, 8)));
  std::vector<uint8_t> nuls(4, 0);
  EXPECT_TRUE(bytes_blank(nuls));
  // Blanks and NULs mixed are still a real never written; a byte holding the blank's bit and
  // more (0x30, 0x60, 0xA0) or any other bit alone is a value, in every position.
  std::vector<uint8_t> mixed = {' ', 0, ' ', 0, 0, ' ', 0, ' '};
  EXPECT_EQ(get_d8(mixed, 1), 0.0);
  EXPECT_EQ(get_s4(mixed, 3), 0.0f);
  for (uint8_t other : {uint8_t(0x30), uint8_t(0x60), uint8_t(0xA0), uint8_t(0x01), uint8_t(0x80)}) {
    for (size_t at = 0; at < 8; ++at) {
      std::vector<uint8_t> r = mixed;
      r[at] = other;
      EXPECT_NE(get_d8(r, 1), 0.0) << int(other) << " at " << at;
      if (at >= 2 && at < 6) {
        EXPECT_NE(get_s4(r, 3), 0.0f) << int(other) << " at " << at;
      }
    }
  }
}
