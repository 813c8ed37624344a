// The process flags of "VRNCRT.GRL".
#include "common/process_flags.hpp"

#include <string_view>

#include "plat/fields.hpp"
#include "plat/numfmt.hpp"

namespace common {

namespace {

constexpr std::string_view kProcessFlagsName = "VRNCRT.GRL";
constexpr int kFlagsLength = 104;  // bytes 1-104: the flags, one character each

// The slot as a character position, or error 5 when it lies outside the record: a slot that
// missed the record would otherwise write beside it or read nothing.
int checked_slot(Context& cx) {
  double slot = cx.process_flag_slot;
  if (!(slot >= 1 && slot <= kFlagsLength)) cx.rt.fail(plat::err::kIllegalCall);
  return int(slot);
}

// Opens the file, reads record 1, puts `value` at the slot, writes record 1 and closes again.
void write_flag(Context& cx, char value) {
  int pos = checked_slot(cx);
  auto& f = cx.rt.files;
  f.open(fileno::kControlFiles, kProcessFlagsName, kFlagsLength);
  f.get(fileno::kControlFiles, 1);
  plat::put_c(f.buffer(fileno::kControlFiles), pos, uint8_t(value));
  f.put(fileno::kControlFiles, 1);
  f.close(fileno::kControlFiles);
}

}  // namespace

void clear_process_flag(Context& cx) { write_flag(cx, '0'); }

void set_process_flag(Context& cx) { write_flag(cx, '1'); }

void read_process_flag(Context& cx) {
  int pos = checked_slot(cx);
  auto& f = cx.rt.files;
  f.open(fileno::kControlFiles, kProcessFlagsName, kFlagsLength);
  f.get(fileno::kControlFiles, 1);
  std::string flag = plat::get_text(f.buffer(fileno::kControlFiles), pos, 1);
  f.close(fileno::kControlFiles);
  cx.process_flag_slot = plat::text_value(flag);
}

}  // namespace common
