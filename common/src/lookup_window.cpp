// The lookup windows' shared pieces. The list is never held in memory: the matching records go
// into an index file, the sort kit orders it by name, and the box reads the entries it shows
// from that file at every redraw.
#include "common/lookup_window.hpp"

#include <filesystem>

#include "common/edlgrl.hpp"
#include "common/screen_buffer.hpp"
#include "common/status_line.hpp"
#include "plat/key.hpp"
#include "plat/numfmt.hpp"
#include "sortkit/autosort.hpp"

namespace common {

namespace {

constexpr int kBoxFirstRow = 7;   // first row inside the box
constexpr int kBoxLastRow = 20;   // last row inside the box
// Twenty minus seven plus one gives 14 entries a page; the frame itself lies just outside, on rows
// 6 and 21.
constexpr int kPageRows = kBoxLastRow - kBoxFirstRow + 1;
constexpr int kFilterWidth = 32;
constexpr int kEntryCol = 38;

// Serves twice: as the filter value that lets every record in, and as the blanks that paint the
// empty input field.
const std::string kNoFilter(kFilterWidth, ' ');

void status_row(Context& cx, int fg, int bg, std::string_view text) {
  clear_status_row(cx, fg, bg);
  if (!text.empty()) cx.rt.screen.print_at(23, 2, text);
}

// Turns the cursor's screen row into its 1-based record number in the sorted index: with
// page_first 5 and the cursor on row 9, 9 - 7 + 5 = entry 7.
int cursor_entry(const Context& cx) { return int(cx.cursor_row) - kBoxFirstRow + int(cx.page_first); }

// The raised box of 40 columns, drawn with the cursor made visible.
void draw_lookup_box(Context& cx) {
  auto& s = cx.rt.screen;
  s.color(15, 7);
  s.show_cursor(true);
  // The empty strings are padded to 40 blanks by the drawing routine, so the inside starts at
  // column 38, where the entries are printed.
  draw_raised_box(s, kBoxFirstRow - 1, 37, 40, std::vector<std::string>(size_t(kPageRows)));
}

// The key loop of the box; returns when the user picked an entry or cancelled.
void browse_lookup_box(Context& cx, const LookupWindow& w) {
  const int count = int(cx.index_entry_count);
  for (;;) {
    plat::Key k = cx.rt.keyboard.wait();
    if (!k.extended()) {
      if (k.ch == plat::keys::kEnter) {
        // The cursor entry is the record read last by the page.
        cx.lookup_chosen = 1;
        cx.lookup_code = w.entry_code(cx.rt.files.buffer(w.index.file_number));
        return;
      }
      // Cancelling leaves cx.lookup_chosen at the 0 that the caller set before the loop.
      if (k.ch == 'C' || k.ch == 'c') return;
      continue;  // Esc and every other character are ignored
    }
    switch (k.code) {
      case plat::keys::kUp:
        if (int(cx.cursor_row) == kBoxFirstRow) {
          // On the first entry of the list nothing moves and nothing is redrawn. Elsewhere on the
          // top row the page slides by one entry and the cursor row stays.
          if (cursor_entry(cx) == 1) break;
          cx.page_first -= 1;
          cx.page_last -= 1;
        } else {
          cx.cursor_row -= 1;
        }
        w.show_page(cx);
        break;
      case plat::keys::kDown:
        if (cursor_entry(cx) == count) break;
        if (int(cx.cursor_row) == kBoxLastRow) {
          cx.page_first += 1;
          cx.page_last += 1;
        } else {
          cx.cursor_row += 1;
        }
        w.show_page(cx);
        break;
      case plat::keys::kPgUp:
        cx.page_first -= kPageRows;
        // From page_first 10 the step back gives -4, which becomes 1, so the page shows 1 to 14,
        // or fewer when the list is shorter.
        if (cx.page_first <= 0) cx.page_first = 1;
        cx.page_last = cx.page_first + kPageRows - 1;
        if (cx.page_last > count) cx.page_last = count;
        cx.cursor_row = kBoxFirstRow;
        w.show_page(cx);
        break;
      case plat::keys::kPgDn:
        cx.page_first += kPageRows;
        // With 30 entries, the page 15-28 steps to 29-42; the end is cut to 30 and the start
        // pulled back to 17, so the last page is full. One more PgDn starts at 31, beyond the
        // list, and gives 17-30 again.
        if (cx.page_first > count) {
          cx.page_first = count - (kPageRows - 1);
          if (cx.page_first <= 0) cx.page_first = 1;
        }
        cx.page_last = cx.page_first + kPageRows - 1;
        if (cx.page_last > count) {
          cx.page_last = count;
          cx.page_first = cx.page_last - (kPageRows - 1);
          if (cx.page_first <= 0) cx.page_first = 1;
        }
        // The cursor lands on the page's last entry: for 17-30 that is 30 - 17 + 7 = row 20.
        cx.cursor_row = cx.page_last - cx.page_first + kBoxFirstRow;
        w.show_page(cx);
        break;
      case plat::keys::kEnd:
        return;
      default:
        break;
    }
  }
}

}  // namespace

// The filter matches anywhere in the first 32 characters of the description, with upper and lower
// case distinct. Blanks typed in the filter count as part of it.
bool lookup_filter_matches(std::string_view description, std::string_view filter) {
  if (filter == kNoFilter) return true;
  const std::string_view head = description.substr(0, kFilterWidth);
  return filter.size() <= head.size() && head.find(filter) != std::string_view::npos;
}

std::string lookup_sort_parameters(std::string_view f, int record_length, int key_length, int flag_position) {
  const std::string name(f);
  // The key length is written with at least two digits: 8 becomes "08", 30 stays "30".
  const std::string key = (key_length < 10 ? "0" : "") + std::to_string(key_length);
  return "2\\1\\0\\0\\" + name + "\\" + name + "\\0\\" + std::to_string(record_length) + "\\N\\N\\0\\01\\" + key +
         "\\A\\A\\0\\Y\\D\\" + std::to_string(flag_position) + "\\2\\I\\E\\0\\0";
}

void open_lookup_index(Context& cx, const LookupIndex& index) {
  cx.rt.files.open(index.file_number, index.name, index.record_length, plat::OpenMode::Create);
}

// The first open makes sure there is a file to delete. Starting from an empty one matters because
// the builder only writes records 1, 2, 3 and so on: a shorter list would otherwise keep the tail
// of a longer earlier one.
void start_lookup_index(Context& cx, const LookupIndex& index) {
  open_lookup_index(cx, index);
  cx.rt.files.close(index.file_number);
  cx.rt.files.kill(index.name);
  open_lookup_index(cx, index);
}

void sort_lookup_index(Context& cx, const LookupIndex& index) {
  // The sort works on the file by its name, so the file is closed first and opened again only
  // after a sort without error.
  cx.rt.files.close(index.file_number);
  const plat::DosPaths& paths = cx.rt.files.paths();
  sortkit::autosort(cx.sort_parameters, cx.sort_error_code, cx.sort_count,
                    [&paths](std::string_view dos, std::filesystem::path& out) { return paths.resolve(dos, out) == 0; },
                    cx.rt.files.file_system());
  // The count arrives as a signed 16-bit number.
  cx.index_entry_count = cx.sort_count;
  // A list of 40000 entries arrives as -25536, and adding 65536 restores it.
  if (cx.index_entry_count < 0) cx.index_entry_count += 65536;
  if (cx.sort_error_code == 0) {
    open_lookup_index(cx, index);
    return;
  }
  auto& s = cx.rt.screen;
  s.new_line();
  s.print("*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE" +
          plat::number_with_blanks(cx.sort_error_code));
  s.new_line();
  cx.answer_key = cx.rt.keyboard.wait().text();
  cx.rt.files.close_all();
  cx.rt.end_program();
}

// Paints the page, then the cursor entry again on blue. That entry must be read last, because
// Enter takes the code from the file buffer. No row is erased between redraws: a list keeps the
// same number of rows on every page, so each line must cover the one before it.
void show_lookup_entries(Context& cx, int file_number, const std::function<std::string(plat::Bytes)>& line) {
  auto& files = cx.rt.files;
  for (int n = int(cx.page_first); n <= int(cx.page_last); ++n) {
    files.get(file_number, uint32_t(n));
    cx.rt.screen.print_at(kBoxFirstRow + (n - int(cx.page_first)), kEntryCol, line(files.buffer(file_number)), 15, 7);
  }
  files.get(file_number, uint32_t(cursor_entry(cx)));
  cx.rt.screen.print_at(int(cx.cursor_row), kEntryCol, line(files.buffer(file_number)), 15, 1);
}

void run_lookup_window(Context& cx, const LookupWindow& w) {
  save_screen(cx, 1, cx.screen_buffer);
  cx.help_text = w.help;
  show_help_line(cx);
  const int row = int(cx.lookup_row), col = int(cx.lookup_col);
  cx.rt.screen.print_at(row, col, kNoFilter, 16, 15);
  cx.rt.screen.color(15, 1);

  cx.field_col = cx.lookup_col;
  cx.field_row = cx.lookup_row;
  cx.field_width = kFilterWidth;
  cx.field_kind = 3;
  cx.field_text.clear();
  double exit_key = 0;
  edit_field(cx, cx.field_col, cx.field_row, cx.field_width, cx.field_text, exit_key);
  // Other exit keys, such as Down or a function key, go on with the text typed so far, just as
  // Enter does.
  if (exit_key == plat::keys::kEsc || exit_key == plat::keys::kUp) {
    // Nothing is built or opened.
    cx.lookup_chosen = 0;
    restore_screen(cx, 1, cx.screen_buffer);
    return;
  }

  double& built_unfiltered = *w.built_unfiltered;
  if (cx.field_text.empty()) {
    cx.lookup_filter = kNoFilter;
  } else {
    cx.lookup_filter = cx.field_text;
    cx.rt.screen.print_at(row, col, kNoFilter, 16, 15);
    cx.rt.screen.print_at(row, col, cx.lookup_filter, 16, 15);
    // Cleared before the index is overwritten with a filtered list, so that the next unfiltered
    // lookup builds its own.
    built_unfiltered = 0;
  }

  // A complete index from an earlier lookup is only opened; cx.index_entry_count is not set again
  // here and must still hold that index's count.
  if (built_unfiltered == 1) {
    w.open_index(cx);
  } else {
    cx.rt.screen.print_at(23, 1, " Creando Indice, Favor de Esperar...  " + std::string(42, ' '), 16, 15);
    w.build_index(cx);
    cx.rt.screen.print_at(23, 1, " Ordenando Indice, Favor de Esperar..." + std::string(42, ' '), 16, 15);
    w.sort_index(cx);
    clear_status_row(cx, 15, 7);
    // Set only after the sort, so the flag never vouches for a half-built index.
    built_unfiltered = cx.lookup_filter == kNoFilter ? 1 : 0;
  }

  draw_lookup_box(cx);
  status_row(cx, 16, 15, "  <\x18 \x19 PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ");
  cx.rt.screen.color(7, 0);

  if (cx.index_entry_count == 0) {
    status_row(cx, 16, 15, w.not_found);
    cx.rt.screen.beep();
    cx.answer_key = cx.rt.keyboard.wait().text();
    clear_status_row(cx, w.not_found_clear_fg, w.not_found_clear_bg);
    cx.lookup_chosen = 0;
  } else {
    cx.page_first = 1;
    cx.page_last = cx.index_entry_count < kPageRows ? cx.index_entry_count : kPageRows;
    // The cursor starts on the last entry shown: 5 entries put it on row 11, a full page on row
    // 20.
    cx.cursor_row = cx.page_last + 6;
    w.show_page(cx);
    cx.lookup_chosen = 0;
    browse_lookup_box(cx, w);
  }
  restore_screen(cx, 1, cx.screen_buffer);
}

}  // namespace common
