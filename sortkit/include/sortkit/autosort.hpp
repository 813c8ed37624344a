// The sort kit's stand-in (AUTOSORT/86M): sorts a file of fixed-length records by the key
// fields of a parameter text and drops the records that its selection clauses pick.
//
// The lookup windows build the parameter text as fields separated by "\", for example
//   "2\1\0\0\" + f + "\" + f + "\0\74\N\N\0\01\64\A\A\0\Y\D\73\2\I\E\0\0"
// and read back two 16-bit integers: the error code (0 = sorted) and the number of records
// written, as a signed 16-bit number (above 32767 it arrives negative and the caller adds 65536).
//
// Fields, in order, as this kit reads them (numbers are decimal digits only, leading zeros
// allowed, no blanks; letters may be given in either case):
//   1        operation: only 2, a sort from one file into another (the same name twice sorts
//            the file in place).
//   2-4      settings of the kit: must be present (not empty), otherwise not used. This kit
//            always sorts in memory and writes its work file in the output file's folder, so
//            it needs no settings for work files, memory or disks.
//   5        the file to read (a DOS name, given to the resolver).
//   6        the file to write (a DOS name, given to the resolver).
//   7        setting of the kit: present, not used.
//   8        record length in bytes, 1 to 32767.
//   9-11     settings of the kit: present, not used.
//   12...    the key list: groups of four fields, start (1 = first byte), length, order
//            ("A" ascending, "D" descending) and kind ("A": text, the letters a to z compared
//            as their capitals, every other byte as it is), ended by a start field "0". At
//            least one key; every key lies inside the record. Later keys break ties of
//            earlier ones; records equal on every key keep their order in the file.
//   next     setting of the kit: present, not used.
//   next...  the selection list: groups of six fields, action ("D": drop the record), start,
//            length, kind ("I": 16-bit little-endian signed integer, so length 2), relation
//            ("E": equal) and value (a signed decimal number, -32768 to 32767), ended by an
//            action field "0". A record that any clause picks is dropped. The list may be
//            empty (just the "0").
//   Nothing may follow the end of the selection list. A file name cannot hold a "\", since
//   that is the separator.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/file_system.hpp"

namespace sortkit {

// resolve maps the DOS file name of the parameter text (e.g. "C:0970010.KMN") to a Linux path;
// it returns false when the name is not acceptable.
using NameResolver = std::function<bool(std::string_view dos_name, std::filesystem::path& out)>;

// The error codes of autosort. The callers show the number and end the program; any code but
// ok means the output file was not replaced (the input is never changed unless it is the output).
namespace sort_error {
constexpr int16_t ok = 0;
constexpr int16_t bad_parameters = 1;          // the parameter text does not parse
constexpr int16_t bad_file_name = 2;           // the resolver refused a file name
constexpr int16_t input_unreadable = 3;        // missing, not a regular file, or a read failed
constexpr int16_t record_length_mismatch = 4;  // the file size is not a whole number of records
constexpr int16_t output_unwritable = 5;       // the work file could not be made, written or renamed
constexpr int16_t too_many_records = 6;        // more than 65535 records to write: the count
                                               // could not tell the caller how many there are
constexpr int16_t out_of_memory = 7;           // the records did not fit in memory
constexpr int16_t internal_failure = 8;        // anything else unexpected (a throwing resolver...)
}  // namespace sort_error

// The most records one sort may write: the count goes back as 16 bits.
constexpr std::size_t max_records = 65535;

struct SortKey {
  int start = 1;            // first byte, from 1
  int length = 1;
  bool descending = false;  // order field "D"
  char kind = 'A';          // 'A': text with a-z folded to capitals (the only kind)
  bool operator==(const SortKey&) const = default;
};

struct SortSelection {
  char action = 'D';    // 'D': drop the records the clause picks (the only action)
  int start = 1;        // first byte, from 1
  int length = 2;
  char kind = 'I';      // 'I': 16-bit little-endian signed integer (the only kind)
  char relation = 'E';  // 'E': equal (the only relation)
  int16_t value = 0;
  bool operator==(const SortSelection&) const = default;
};

struct SortParams {
  int operation = 0;
  std::string input_name;   // field 5
  std::string output_name;  // field 6
  int record_length = 0;    // field 8
  std::vector<SortKey> keys;
  std::vector<SortSelection> selections;
  // The settings fields as passed (fields 2, 3, 4, 7, 9, 10, 11 and the one between the key
  // list and the selection list); kept for the record, not used.
  std::array<std::string, 8> settings;
};

// Parses the parameter text; on failure returns false and says why (in English, for logs and
// tests: the user only ever sees the error code).
bool parse_sort_params(std::string_view text, SortParams& out, std::string& why);

// The kit's single entry. Never throws: every failure is a non-zero sort_error_code, and then
// sort_count is 0. The files are read and written on `fs`.
void autosort(std::string_view parameter_text, int16_t& sort_error_code, int16_t& sort_count,
              const NameResolver& resolve, plat::FileSystem& fs = plat::posix_file_system());

}  // namespace sortkit
