// Record bytes written and read by hand, for the byte-by-byte checks of the layouts: 16-bit
// integers and IEEE 754 reals, little-endian, built with shifts here and never through the
// platform's field functions, so that a fault there cannot hide in the expected bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::bytes {

std::string i2(int v);              // two bytes, low first
std::string s4(float v);            // the single's bit pattern, four bytes
std::string d8(double v);           // the double's bit pattern, eight bytes
std::string d8_bits(uint64_t bits);  // eight bytes of a bit pattern written out

// Values at 1-based byte `pos1` of a record.
int read_i2(const std::string& rec, size_t pos1);
float read_s4(const std::string& rec, size_t pos1);
double read_d8(const std::string& rec, size_t pos1);

// `bytes` over the record from 1-based byte `pos1`.
void put(std::string& rec, size_t pos1, const std::string& bytes);

// The same over a record held as bytes, as the plain record helpers (temp_dir.hpp) give it.
using Record = std::vector<uint8_t>;
void put(Record& rec, size_t pos1, const std::string& bytes);
int read_i2(const Record& rec, size_t pos1);
float read_s4(const Record& rec, size_t pos1);
double read_d8(const Record& rec, size_t pos1);
std::string read_text(const Record& rec, size_t pos1, size_t len);

}  // namespace testsupport::bytes
