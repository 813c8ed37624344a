// The index of the concept lookup window on a large generated installation: the build over
// every slot of the concept file (no filter: every concept in use) and its sort by name, as the
// window makes them, beside a bound measured in the same run: the concept file read whole with
// one read, the same entries made in memory, sorted by the same key (a to z taken as capitals,
// equal names in file order) and the index written with one write. Alternating rounds; prints
// the medians and their ratio, and fails when the two indexes differ.
//
//   bench_concept_index [concepts] [--rounds N]     (20000 concepts, 5 rounds)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/timing.hpp"
#include "common/concept_lookup.hpp"
#include "common/context.hpp"
#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

namespace fs = std::filesystem;

using benchtime::median;
using benchtime::seconds_since;

struct Timed {
  double seconds = 0;
  std::string index;
  double entries = 0;
};

fs::path resolved(const plat::DosPaths& paths, std::string_view dos_name) {
  fs::path p;
  if (paths.resolve(dos_name, p) != 0) {
    std::fprintf(stderr, "cannot resolve %.*s\n", int(dos_name.size()), dos_name.data());
    std::exit(1);
  }
  return p;
}

// The window's own build and sort, in a program run of the station.
Timed run_window(const fs::path& root, const sample::Summary& sum) {
  plat::testing::Station st(root);
  Timed t;
  st.add_program("LOOKUP", [&](plat::Runtime& rt) {
    common::Context cx(rt);
    cx.ingredient_file_name = sum.ingredient_file_name;
    cx.dimensions = sum.dimensions;
    rt.files.open(common::fileno::kConcepts, plat::rtrim(sum.concept_file_name), common::ConceptRecord::kLength);
    cx.lookup_filter = std::string(32, ' ');
    const auto t0 = std::chrono::steady_clock::now();
    common::build_concept_index(cx);
    common::sort_concept_index(cx);
    t.seconds = seconds_since(t0);
    t.entries = cx.index_entry_count;
    rt.files.close_all();
    const std::string name = plat::work_file_name(plat::rtrim(common::concept_index_file_name(cx.ingredient_file_name)));
    t.index = testsupport::read_file(resolved(rt.files.paths(), name));
  });
  if (st.run("LOOKUP").error) {
    std::fprintf(stderr, "the build did not end normally\n");
    std::exit(1);
  }
  return t;
}

// The bound: the same entries from the concept file read whole, sorted, written once.
Timed run_bound(const fs::path& root, const sample::Summary& sum) {
  plat::testing::Station st(root);
  const plat::DosPaths& paths = *st.machine().paths;
  const fs::path concepts = resolved(paths, plat::rtrim(sum.concept_file_name));
  const fs::path index = resolved(paths, plat::work_file_name(plat::rtrim(common::concept_index_file_name(sum.ingredient_file_name))));
  fs::create_directories(index.parent_path());
  Timed t;
  const auto t0 = std::chrono::steady_clock::now();
  const int in = ::open(concepts.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t size = ::lseek(in, 0, SEEK_END);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(size) + 1]);
  if (::pread(in, bytes.get(), size_t(size), 0) != size) std::exit(1);
  ::close(in);
  constexpr size_t kConcept = common::ConceptRecord::kLength, kEntry = common::ConceptIndexRecord::kLength;
  const size_t stored = size_t(size) / kConcept;
  const size_t last = std::min(stored, size_t(common::concept_slot_count(sum.dimensions)));
  std::vector<uint8_t> entries;
  entries.reserve(last * kEntry);
  std::vector<std::array<uint8_t, 64>> keys;
  keys.reserve(last);
  for (size_t r = 0; r < last; ++r) {
    const uint8_t* c = bytes.get() + r * kConcept;
    if (c[common::kSlotStatusPos - 1] == common::kEmptySlot || std::memcmp(c + 3, "0001", 4) == 0) continue;
    const size_t at = entries.size();
    entries.resize(at + kEntry);
    common::ConceptIndexRecord e{plat::Bytes(entries.data() + at, kEntry)};
    const common::ConceptRecord cpt{plat::Bytes(const_cast<uint8_t*>(c), kConcept)};
    std::memcpy(entries.data() + at, c + common::kSlotStatusPos, 64);
    e.set_key_code(cpt.key_code());
    e.set_print_group(cpt.print_group());
    e.set_index_flag(1);
    std::array<uint8_t, 64> k;
    for (int i = 0; i < 64; ++i) {
      const uint8_t b = entries[at + size_t(i)];
      k[size_t(i)] = b >= 'a' && b <= 'z' ? uint8_t(b - 32) : b;
    }
    keys.push_back(k);
  }
  std::vector<uint32_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::string out(order.size() * kEntry, '\0');
  for (size_t i = 0; i < order.size(); ++i) std::memcpy(out.data() + i * kEntry, entries.data() + order[i] * kEntry, kEntry);
  const int o = ::open(index.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (o < 0 || ::write(o, out.data(), out.size()) != ssize_t(out.size())) std::exit(1);
  ::close(o);
  t.seconds = seconds_since(t0);
  t.entries = double(order.size());
  t.index = std::move(out);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 20000, rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      size = std::atoi(a.c_str());
  }
  testsupport::TempDir dir;
  sample::Options so;
  so.size = size;
  const sample::Summary sum = sample::write_installation(dir.path(), so);
  std::printf("installation: %d concepts in %.0f slots\n", sum.concepts, common::concept_slot_count(sum.dimensions));

  std::vector<double> window, bound;
  bool same = true;
  double entries = 0;
  for (int r = 0; r < rounds; ++r) {
    Timed w, b;
    if (r % 2 == 0) {
      w = run_window(dir.path(), sum);
      b = run_bound(dir.path(), sum);
    } else {
      b = run_bound(dir.path(), sum);
      w = run_window(dir.path(), sum);
    }
    window.push_back(w.seconds);
    bound.push_back(b.seconds);
    entries = w.entries;
    if (w.index != b.index || w.entries != b.entries) {
      same = false;
      std::fprintf(stderr, "round %d: the indexes differ (%.0f and %.0f entries)\n", r + 1, w.entries, b.entries);
    }
  }
  const double w = median(window), b = median(bound);
  std::printf("window's build and sort: %.1f ms median of %d, %.0f entries\n", w * 1e3, rounds, entries);
  std::printf("bound: %.1f ms median of %d\n", b * 1e3, rounds);
  std::printf("ratio window / bound: %.2f\n", w / b);
  std::printf("index: %s\n", same ? "the same bytes" : "DIFFERENT");
  return same ? 0 : 1;
}
