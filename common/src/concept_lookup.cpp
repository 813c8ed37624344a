// The concept lookup window. The list is never held in memory: the matching concepts go into
// an index file, the sort kit orders it by name, and the box reads the entries it shows from
// that file at every redraw.
#include "common/concept_lookup.hpp"

#include <filesystem>

#include "common/edlgrl.hpp"
#include "common/records.hpp"
#include "common/screen_buffer.hpp"
#include "common/status_line.hpp"
#include "plat/dos_paths.hpp"
#include "plat/key.hpp"
#include "plat/numfmt.hpp"
#include "sortkit/autosort.hpp"

namespace common {

namespace {

constexpr int kBoxFirstRow = 7;   // first row inside the box
constexpr int kBoxLastRow = 20;   // last row inside the box
constexpr int kPageRows = kBoxLastRow - kBoxFirstRow + 1;
constexpr int kFilterWidth = 32;

const std::string kNoFilter(kFilterWidth, ' ');

void status_row(Context& cx, int fg, int bg, std::string_view text) {
  clear_status_row(cx, fg, bg);
  if (!text.empty()) cx.rt.screen.print_at(23, 2, text);
}

// The 40 characters of one entry as the box shows it: code, name, print group.
std::string entry_line(const ConceptIndexRecord& e) {
  return e.key_code() + " " + e.index_name().substr(0, 30) + " " + std::string(1, char(e.print_group()));
}

int cursor_entry(const Context& cx) { return int(cx.cursor_row) - kBoxFirstRow + int(cx.page_first); }

// The raised box of 40 columns, drawn with the cursor made visible.
void draw_lookup_box(Context& cx) {
  auto& s = cx.rt.screen;
  s.color(15, 7);
  s.show_cursor(true);
  draw_raised_box(s, kBoxFirstRow - 1, 37, 40, std::vector<std::string>(size_t(kPageRows)));
}

// The key loop of the box; returns when the user picked an entry or cancelled.
void browse_lookup_box(Context& cx) {
  const int count = int(cx.index_entry_count);
  for (;;) {
    plat::Key k = cx.rt.keyboard.wait();
    if (!k.extended()) {
      if (k.ch == plat::keys::kEnter) {
        // The cursor entry is the record read last by show_lookup_page.
        cx.lookup_chosen = 1;
        cx.lookup_code = ConceptIndexRecord(cx.rt.files.buffer(fileno::kLookupIndex)).key_code();
        return;
      }
      if (k.ch == 'C' || k.ch == 'c') return;
      continue;  // Esc and every other character are ignored
    }
    switch (k.code) {
      case plat::keys::kUp:
        if (int(cx.cursor_row) == kBoxFirstRow) {
          if (cursor_entry(cx) == 1) break;
          cx.page_first -= 1;
          cx.page_last -= 1;
        } else {
          cx.cursor_row -= 1;
        }
        show_lookup_page(cx);
        break;
      case plat::keys::kDown:
        if (cursor_entry(cx) == count) break;
        if (int(cx.cursor_row) == kBoxLastRow) {
          cx.page_first += 1;
          cx.page_last += 1;
        } else {
          cx.cursor_row += 1;
        }
        show_lookup_page(cx);
        break;
      case plat::keys::kPgUp:
        cx.page_first -= kPageRows;
        if (cx.page_first <= 0) cx.page_first = 1;
        cx.page_last = cx.page_first + kPageRows - 1;
        if (cx.page_last > count) cx.page_last = count;
        cx.cursor_row = kBoxFirstRow;
        show_lookup_page(cx);
        break;
      case plat::keys::kPgDn:
        cx.page_first += kPageRows;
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
        cx.cursor_row = cx.page_last - cx.page_first + kBoxFirstRow;
        show_lookup_page(cx);
        break;
      case plat::keys::kEnd:
        return;
      default:
        break;
    }
  }
}

}  // namespace

std::string concept_sort_parameters(std::string_view f) {
  std::string name(f);
  return "2\\1\\0\\0\\" + name + "\\" + name + "\\0\\74\\N\\N\\0\\01\\64\\A\\A\\0\\Y\\D\\73\\2\\I\\E\\0\\0";
}

namespace {

// The index was on each station's own drive C; here every station's drive C is the shared
// installation, so it lives in the session's private work folder, and so do the sort's work
// files beside it.
std::string concept_index_name(const Context& cx) {
  return plat::work_file_name(plat::rtrim(concept_index_file_name(cx.ingredient_file_name)));
}

}  // namespace

void open_concept_index(Context& cx) {
  cx.rt.files.open(fileno::kLookupIndex, concept_index_name(cx), ConceptIndexRecord::kLength, plat::OpenMode::Create);
}

void build_concept_index(Context& cx) {
  auto& files = cx.rt.files;
  const std::string index_name = concept_index_name(cx);
  // The index starts empty: whatever an earlier build or another program left is dropped.
  open_concept_index(cx);
  files.close(fileno::kLookupIndex);
  files.kill(index_name);
  open_concept_index(cx);

  const bool unfiltered = cx.lookup_filter == kNoFilter;
  const size_t filter_length = cx.lookup_filter.size();
  double next = 1;
  const double last = concept_slot_count(cx.dimensions);
  // A slot beyond the end of a concept file shorter than its dimensions holds no concept: it
  // reads as zero bytes, and listing it would offer a nameless entry whose code no prompt takes.
  const double stored = double(files.record_count(fileno::kConcepts));
  for (double r = 1; r <= last; ++r) {
    files.get(fileno::kConcepts, uint32_t(r));
    ConceptRecord cpt(files.buffer(fileno::kConcepts));
    // Every slot counts for the progress, the skipped ones too.
    cx.rt.screen.print_at(23, 70, plat::format_using("###.##%", {r * 100 / last}), 16, 15);
    if (r > stored || cpt.empty_slot() || is_group_title(cpt.key_code())) continue;
    const std::string description = cpt.description();
    if (!unfiltered) {
      // The filter must lie within the first 32 characters of the description; case and
      // blanks count.
      bool found = false;
      for (size_t p = 0; p + filter_length <= size_t(kFilterWidth) && !found; ++p)
        found = description.compare(p, filter_length, cx.lookup_filter) == 0;
      if (!found) continue;
    }
    const uint8_t print_group = cpt.print_group();
    const std::string code = cpt.key_code();
    ConceptIndexRecord entry(files.buffer(fileno::kLookupIndex));
    entry.set_index_name(description.substr(0, ConceptIndexRecord::kNameLength));
    entry.set_key_code(code);
    entry.set_print_group(print_group);
    entry.set_index_flag(1);
    files.put(fileno::kLookupIndex, uint32_t(next));
    next += 1;
  }
}

void sort_concept_index(Context& cx) {
  const std::string index_name = concept_index_name(cx);
  cx.sort_parameters = concept_sort_parameters(index_name);
  cx.rt.files.close(fileno::kLookupIndex);
  const plat::DosPaths& paths = cx.rt.files.paths();
  sortkit::autosort(cx.sort_parameters, cx.sort_error_code, cx.sort_count,
                    [&paths](std::string_view dos, std::filesystem::path& out) { return paths.resolve(dos, out) == 0; },
                    cx.rt.files.file_system());
  // The count arrives as a signed 16-bit number.
  cx.index_entry_count = cx.sort_count;
  if (cx.index_entry_count < 0) cx.index_entry_count += 65536;
  if (cx.sort_error_code == 0) {
    open_concept_index(cx);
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

void show_lookup_page(Context& cx) {
  auto& files = cx.rt.files;
  for (int n = int(cx.page_first); n <= int(cx.page_last); ++n) {
    files.get(fileno::kLookupIndex, uint32_t(n));
    cx.rt.screen.print_at(kBoxFirstRow + (n - int(cx.page_first)), 38,
                          entry_line(ConceptIndexRecord(files.buffer(fileno::kLookupIndex))), 15, 7);
  }
  // Read last, the cursor entry stays in the buffer: Enter takes its code from there.
  files.get(fileno::kLookupIndex, uint32_t(cursor_entry(cx)));
  cx.rt.screen.print_at(int(cx.cursor_row), 38, entry_line(ConceptIndexRecord(files.buffer(fileno::kLookupIndex))),
                        15, 1);
}

void lookup_concept_by_name(Context& cx) {
  save_screen(cx, 1, cx.screen_buffer);
  cx.help_text = " Nombre del concepto a insertar.  Enter es todos.";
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
  if (exit_key == plat::keys::kEsc || exit_key == plat::keys::kUp) {
    // Nothing is built or opened.
    cx.lookup_chosen = 0;
    restore_screen(cx, 1, cx.screen_buffer);
    return;
  }

  if (cx.field_text.empty()) {
    cx.lookup_filter = kNoFilter;
  } else {
    cx.lookup_filter = cx.field_text;
    cx.rt.screen.print_at(row, col, kNoFilter, 16, 15);
    cx.rt.screen.print_at(row, col, cx.lookup_filter, 16, 15);
    cx.index_built_unfiltered = 0;
  }

  if (cx.index_built_unfiltered == 1) {
    open_concept_index(cx);
  } else {
    cx.rt.screen.print_at(23, 1, " Creando Indice, Favor de Esperar...  " + std::string(42, ' '), 16, 15);
    build_concept_index(cx);
    cx.rt.screen.print_at(23, 1, " Ordenando Indice, Favor de Esperar..." + std::string(42, ' '), 16, 15);
    sort_concept_index(cx);
    clear_status_row(cx, 15, 7);
    cx.index_built_unfiltered = cx.lookup_filter == kNoFilter ? 1 : 0;
  }

  draw_lookup_box(cx);
  status_row(cx, 16, 15, "  <\x18 \x19 PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ");
  cx.rt.screen.color(7, 0);

  if (cx.index_entry_count == 0) {
    status_row(cx, 16, 15, " No encontr\xA2 el concepto...");
    cx.rt.screen.beep();
    cx.answer_key = cx.rt.keyboard.wait().text();
    clear_status_row(cx, 15, 7);
    cx.lookup_chosen = 0;
  } else {
    cx.page_first = 1;
    cx.page_last = cx.index_entry_count < kPageRows ? cx.index_entry_count : kPageRows;
    cx.cursor_row = cx.page_last + 6;
    show_lookup_page(cx);
    cx.lookup_chosen = 0;
    browse_lookup_box(cx);
  }
  restore_screen(cx, 1, cx.screen_buffer);
}

}  // namespace common
