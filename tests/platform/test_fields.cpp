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
}
