// Typed access to fields laid over a record buffer. Positions are 1-based byte positions, as
// the record layouts give them. Reals are IEEE 754 little-endian; the conversion lives in
// exactly one place each way (to_s4/from_s4, to_d8/from_d8), so another layout would change
// one function pair.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {

using Bytes = std::span<uint8_t>;
using ConstBytes = std::span<const uint8_t>;

float from_s4(const uint8_t* p);
void to_s4(uint8_t* p, float v);
double from_d8(const uint8_t* p);
void to_d8(uint8_t* p, double v);

// True when every byte is a blank or a NUL: an empty text, or a real never written.
bool bytes_blank(ConstBytes b);

std::string get_text(ConstBytes rec, int pos, int len);
// Blank-padded on the right; a longer value is cut.
void put_text(Bytes rec, int pos, int len, std::string_view value);
int16_t get_i2(ConstBytes rec, int pos);
void put_i2(Bytes rec, int pos, int16_t v);
// A real whose bytes are all blanks (a slot filled with blanks) reads as 0.
float get_s4(ConstBytes rec, int pos);
void put_s4(Bytes rec, int pos, float v);
double get_d8(ConstBytes rec, int pos);
void put_d8(Bytes rec, int pos, double v);
uint8_t get_c(ConstBytes rec, int pos);
void put_c(Bytes rec, int pos, uint8_t v);

// Text without its trailing blanks.
std::string rtrim(std::string_view s);

}  // namespace plat
