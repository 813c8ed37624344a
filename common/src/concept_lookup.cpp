// The concept lookup window, on the lookup windows' shared pieces.
#include "common/concept_lookup.hpp"

#include <algorithm>

#include "common/lookup_window.hpp"
#include "common/records.hpp"
#include "common/status_line.hpp"
#include "plat/dos_paths.hpp"
#include "plat/numfmt.hpp"

namespace common {

namespace {

// The 40 characters of one entry as the box shows it: code, name, print group.
std::string entry_line(plat::Bytes b) {
  const ConceptIndexRecord e(b);
  return e.key_code() + " " + e.index_name().substr(0, 30) + " " + std::string(1, char(e.print_group()));
}

// The index was on each station's own drive C; here every station's drive C is the shared
// installation, so it lives in the session's private work folder, and so do the sort's work
// files beside it.
LookupIndex concept_index(const Context& cx) {
  return {fileno::kLookupIndex, ConceptIndexRecord::kLength,
          plat::work_file_name(plat::rtrim(concept_index_file_name(cx.ingredient_file_name)))};
}

}  // namespace

std::string concept_sort_parameters(std::string_view f) {
  return lookup_sort_parameters(f, ConceptIndexRecord::kLength, ConceptIndexRecord::kNameLength, 73);
}

void open_concept_index(Context& cx) { open_lookup_index(cx, concept_index(cx)); }

void build_concept_index(Context& cx) {
  auto& files = cx.rt.files;
  start_lookup_index(cx, concept_index(cx));

  double next = 1;
  const double last = concept_slot_count(cx.dimensions);
  // A slot beyond the end of a concept file shorter than its dimensions holds no concept: it
  // reads as zero bytes, and listing it would offer a nameless entry whose code no prompt takes.
  const double stored = double(files.record_count(fileno::kConcepts));
  // The concept file is read, and the index written, a block of records at a time.
  plat::BlockReader concepts(files, fileno::kConcepts, uint32_t(std::min(last, double(plat::kMaxRecordNumber))));
  plat::BlockWriter entries(files, fileno::kLookupIndex);
  ProgressText progress("###.##%");
  for (double r = 1; r <= last; ++r) {
    concepts.get(uint32_t(r));
    ConceptRecord cpt(files.buffer(fileno::kConcepts));
    // Every slot counts for the progress, the skipped ones too.
    cx.rt.screen.print_at(23, 70, progress.text(r * 100 / last), 16, 15);
    if (r > stored || cpt.empty_slot() || is_group_title(cpt.key_code())) continue;
    const std::string description = cpt.description();
    if (!lookup_filter_matches(description, cx.lookup_filter)) continue;
    const uint8_t print_group = cpt.print_group();
    const std::string code = cpt.key_code();
    ConceptIndexRecord entry(files.buffer(fileno::kLookupIndex));
    entry.set_index_name(description.substr(0, ConceptIndexRecord::kNameLength));
    entry.set_key_code(code);
    entry.set_print_group(print_group);
    entry.set_index_flag(1);
    entries.put(uint32_t(next));
    next += 1;
  }
  entries.flush();
}

void sort_concept_index(Context& cx) {
  const LookupIndex index = concept_index(cx);
  cx.sort_parameters = concept_sort_parameters(index.name);
  sort_lookup_index(cx, index);
}

void show_lookup_page(Context& cx) { show_lookup_entries(cx, fileno::kLookupIndex, entry_line); }

void lookup_concept_by_name(Context& cx) {
  LookupWindow w;
  w.index = concept_index(cx);
  w.help = " Nombre del concepto a insertar.  Enter es todos.";
  w.not_found = " No encontr\xA2 el concepto...";
  w.built_unfiltered = &cx.index_built_unfiltered;
  w.open_index = open_concept_index;
  w.build_index = build_concept_index;
  w.sort_index = sort_concept_index;
  w.show_page = show_lookup_page;
  w.entry_code = [](plat::Bytes b) { return ConceptIndexRecord(b).key_code(); };
  run_lookup_window(cx, w);
}

}  // namespace common
