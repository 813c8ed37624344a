// The process flags of "VRNCRT.GRL".
#include "common/process_flags.hpp"

#include "common/records.hpp"
#include "plat/errors.hpp"
#include "plat/numfmt.hpp"

namespace common {

namespace {

// The slot as a character position, or error 5 when it lies outside the record: a slot that
// missed the record would otherwise write beside it or read nothing.
int checked_slot(Context& cx) {
  double slot = cx.process_flag_slot;
  if (!(slot >= 1 && slot <= ProcessFlagsRecord::kFlags)) cx.rt.fail(plat::err::kIllegalCall);
  return int(slot);
}

void open_flags_file(Context& cx) {
  cx.rt.files.open(fileno::kControlFiles, kProcessFlagsName, ProcessFlagsRecord::kLength);
  cx.rt.files.get(fileno::kControlFiles, 1);
}

// Opens the file, reads record 1, puts `value` at the slot, writes record 1 and closes again:
// every other flag goes back as it was read.
void write_flag(Context& cx, char value) {
  const int n = checked_slot(cx);
  auto& f = cx.rt.files;
  open_flags_file(cx);
  ProcessFlagsRecord{f.buffer(fileno::kControlFiles)}.set_flag(n, uint8_t(value));
  f.put(fileno::kControlFiles, 1);
  f.close(fileno::kControlFiles);
}

}  // namespace

void clear_process_flag(Context& cx) { write_flag(cx, '0'); }

void set_process_flag(Context& cx) { write_flag(cx, '1'); }

void read_process_flag(Context& cx) {
  const int n = checked_slot(cx);
  auto& f = cx.rt.files;
  open_flags_file(cx);
  const char flag = char(ProcessFlagsRecord{f.buffer(fileno::kControlFiles)}.flag(n));
  f.close(fileno::kControlFiles);
  cx.process_flag_slot = plat::text_value(std::string_view(&flag, 1));
}

}  // namespace common
