// The pieces of a lookup window over a sorted index file, which the concept lookup and the
// ingredient lookup share: the filter prompt, the index made afresh, the sort through the sort
// kit, the 14-row box with its keys, and the message when nothing matched.
//
// A window gives a LookupWindow with what it does differently (its index file and layout, its
// texts, the routines that build the index and show a page) and runs it with
// run_lookup_window. The interface is the caller's lookup variables in the context:
// cx.lookup_row and cx.lookup_col in, cx.lookup_chosen and cx.lookup_code out; the index file
// may be left open, and the caller closes it at once.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "plat/fields.hpp"

namespace common {

// An index file of the lookup windows: its file number, record length and DOS name.
struct LookupIndex {
  int file_number = 0;
  int record_length = 0;
  std::string name;
};

struct LookupWindow {
  LookupIndex index;
  std::string help;       // the status line while the filter is typed
  std::string not_found;  // row 23 when the index is empty
  // The colours in which row 23 is cleared after the not-found key.
  int not_found_clear_fg = 15, not_found_clear_bg = 7;
  // The window's own "last build was made without a filter" flag, kept for the program's run.
  double* built_unfiltered = nullptr;
  // The window's named routines: open the index, build it from the catalogue, sort it, show
  // the page of entries page_first..page_last with the cursor entry.
  std::function<void(Context&)> open_index, build_index, sort_index, show_page;
  // The code of an index entry as stored in the record buffer.
  std::function<std::string(plat::Bytes)> entry_code;
};

// The whole window: filter, build and sort (or the reuse of an unfiltered index), box, keys.
void run_lookup_window(Context& cx, const LookupWindow& w);

// Opens the index (a missing file is created empty).
void open_lookup_index(Context& cx, const LookupIndex& index);
// The index made empty: whatever an earlier build or another program left is dropped. It is
// left open.
void start_lookup_index(Context& cx, const LookupIndex& index);
// Closes the index, sorts it in place with cx.sort_parameters, takes the count (a signed 16-bit
// number, raised by 65536 when negative) and opens the index again. A failed sort shows its
// error code at the cursor, waits for one key so that the user can read why, closes all files
// and ends the program.
void sort_lookup_index(Context& cx, const LookupIndex& index);
// Prints the entries page_first..page_last at column 38 of rows 7 to 20 in 15 on 7, then the
// cursor entry again in 15 on 1; `line` gives an entry's 40 characters from the record buffer.
// The cursor entry is read last and stays in the buffer, where Enter takes its code.
void show_lookup_entries(Context& cx, int file_number, const std::function<std::string(plat::Bytes)>& line);

// Whether a record with `description` is taken: no filter (32 blanks) takes everything, else
// the filter must stand within the first 32 characters, exactly (case and blanks count).
bool lookup_filter_matches(std::string_view description, std::string_view filter);

// The parameter text that has the sort kit sort the index `f` of `record_length`-byte records in
// place by its first `key_length` bytes (a-z as capitals), dropping the entries whose 16-bit
// flag at `flag_position` is 0.
std::string lookup_sort_parameters(std::string_view f, int record_length, int key_length, int flag_position);

}  // namespace common
