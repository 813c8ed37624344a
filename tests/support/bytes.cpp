/*
 * Turns numbers into record bytes and back with shifts alone, so the result does not depend on the
 * machine's byte order. Reals first become an unsigned integer of the same size through
 * std::bit_cast. The Record readers copy the record into a string and use the string readers.
 */
#include "tests/support/bytes.hpp"

#include <bit>

namespace testsupport::bytes {

namespace {

std::string little_endian(uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(uint8_t(v >> (8 * i)));
  return s;
}

uint64_t read_little_endian(const std::string& rec, size_t pos1, int n) {
  uint64_t v = 0;
  // Runs from the highest byte down: bytes 34 12 give 0x12, then 0x1234. at() throws when the
  // value reaches past the record.
  for (int i = n; i-- > 0;) v = v << 8 | uint8_t(rec.at(pos1 - 1 + size_t(i)));
  return v;
}

}  // namespace

std::string i2(int v) { return little_endian(uint16_t(v), 2); }
std::string s4(float v) { return little_endian(std::bit_cast<uint32_t>(v), 4); }
std::string d8(double v) { return little_endian(std::bit_cast<uint64_t>(v), 8); }
std::string d8_bits(uint64_t bits) { return little_endian(bits, 8); }

// The int16_t cast restores the sign: FE FF reads as 0xFFFE, which is -2.
int read_i2(const std::string& rec, size_t pos1) { return int16_t(uint16_t(read_little_endian(rec, pos1, 2))); }
float read_s4(const std::string& rec, size_t pos1) {
  return std::bit_cast<float>(uint32_t(read_little_endian(rec, pos1, 4)));
}
double read_d8(const std::string& rec, size_t pos1) { return std::bit_cast<double>(read_little_endian(rec, pos1, 8)); }

// Bytes that run past the end lengthen the string; the Record overload keeps its size and throws
// instead.
void put(std::string& rec, size_t pos1, const std::string& bytes) { rec.replace(pos1 - 1, bytes.size(), bytes); }

namespace {
std::string as_text(const Record& rec) { return std::string(rec.begin(), rec.end()); }
}  // namespace

void put(Record& rec, size_t pos1, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) rec.at(pos1 - 1 + i) = uint8_t(bytes[i]);
}
int read_i2(const Record& rec, size_t pos1) { return read_i2(as_text(rec), pos1); }
float read_s4(const Record& rec, size_t pos1) { return read_s4(as_text(rec), pos1); }
double read_d8(const Record& rec, size_t pos1) { return read_d8(as_text(rec), pos1); }
std::string read_text(const Record& rec, size_t pos1, size_t len) { return as_text(rec).substr(pos1 - 1, len); }

}  // namespace testsupport::bytes
