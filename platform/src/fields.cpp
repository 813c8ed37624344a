/*
 * Reads and writes text, integers and reals in fixed-position records. Positions count from 1, and
 * numbers are stored low byte first whatever the host's order. Reals made up wholly of blanks or
 * NULs read as zero through the get functions, whereas from_s4 and from_d8 decode the bits as they
 * are.
 */
#include "plat/fields.hpp"

#include <algorithm>
#include <cstring>

namespace plat {

float from_s4(const uint8_t* p) {
  uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

void to_s4(uint8_t* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}

double from_d8(const uint8_t* p) {
  uint64_t u = 0;
  // Starts at the highest byte so that p[0] ends up in the lowest eight bits, the reverse of
  // to_d8.
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

void to_d8(uint8_t* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(u >> (8 * i));
}

bool bytes_blank(ConstBytes b) {
  // An empty range counts as blank.
  return std::all_of(b.begin(), b.end(), [](uint8_t c) { return c == ' ' || c == 0; });
}

std::string get_text(ConstBytes rec, int pos, int len) {
  // Padding is kept, so the result has exactly len characters; the caller must keep the field
  // within the record.
  return std::string(reinterpret_cast<const char*>(rec.data()) + pos - 1, size_t(len));
}

void put_text(Bytes rec, int pos, int len, std::string_view value) {
  uint8_t* p = rec.data() + pos - 1;
  // A longer value is cut at len and a shorter one padded: "AB" in a field of 4 is stored as "AB"
  // and two blanks, leaving nothing of the old content.
  size_t n = std::min(value.size(), size_t(len));
  std::memcpy(p, value.data(), n);
  std::memset(p + n, ' ', size_t(len) - n);
}

int16_t get_i2(ConstBytes rec, int pos) {
  const uint8_t* p = rec.data() + pos - 1;
  // Bytes FF FF make 65535, which the cast turns into -1.
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

void put_i2(Bytes rec, int pos, int16_t v) {
  uint8_t* p = rec.data() + pos - 1;
  p[0] = uint8_t(uint16_t(v) & 0xFF);
  p[1] = uint8_t(uint16_t(v) >> 8);
}

namespace {

// Every byte a blank (0x20) or a NUL: no bit but the blank's own is set in any byte. The word
// test is the same as bytes_blank's, byte for byte; the reals of every record go through it.
constexpr uint64_t kBlankBits = 0x2020202020202020u;

bool blank4(const uint8_t* p) {
  uint32_t u;
  std::memcpy(&u, p, 4);
  return (u & ~uint32_t(kBlankBits)) == 0;
}

bool blank8(const uint8_t* p) {
  uint64_t u;
  std::memcpy(&u, p, 8);
  return (u & ~kBlankBits) == 0;
}

}  // namespace

float get_s4(ConstBytes rec, int pos) {
  const uint8_t* p = rec.subspan(size_t(pos - 1), 4).data();
  // Four blanks decoded as a float would give about 1.36e-19 instead of zero.
  return blank4(p) ? 0.0f : from_s4(p);
}

void put_s4(Bytes rec, int pos, float v) { to_s4(rec.data() + pos - 1, v); }

double get_d8(ConstBytes rec, int pos) {
  const uint8_t* p = rec.subspan(size_t(pos - 1), 8).data();
  return blank8(p) ? 0.0 : from_d8(p);
}

void put_d8(Bytes rec, int pos, double v) { to_d8(rec.data() + pos - 1, v); }

uint8_t get_c(ConstBytes rec, int pos) { return rec[size_t(pos - 1)]; }
void put_c(Bytes rec, int pos, uint8_t v) { rec[size_t(pos - 1)] = v; }

std::string rtrim(std::string_view s) {
  // Only trailing blanks go; a NUL stops the trimming, and an all-blank text becomes empty.
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

}  // namespace plat
