// The kardex registration on a large generated installation after its quantification: every
// concept sold in all nine centres, all nine warehouses titled (the sample's), the stock of the
// two flagged warehouses printed. Times the run from the confirmation to the end message and
// gives the time per kardex line beside the bare append of one line measured in the same run:
// the lock of the control record, its read, the lock of the new line, the line's write, the
// control record's write and the two unlocks, through the same file table the programs use.
//
//   bench_regkdx [concepts]      (20000 concepts unless given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/sold_installation.hpp"
#include "common/records_inventory.hpp"
#include "kardex/regkdx/regkdx.hpp"
#include "plat/dos_paths.hpp"
#include "plat/fields.hpp"
#include "plat/record_file.hpp"
#include "platform/testing/station.hpp"
#include "quantify/cuains/cuains.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

struct Abort : plat::ErrorPort {
  void raise(int code, int place) override {
    std::fprintf(stderr, "error %d at line %d\n", code, place);
    std::exit(1);
  }
};

using Clock = std::chrono::steady_clock;
double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// `count` appends of one kardex line under the locks of the registration; seconds taken.
double bare_appends(const std::filesystem::path& root, int count) {
  plat::DosPaths paths({{'C', root}}, 'C', {{'C', "\\DATOS"}});
  Abort errors;
  plat::FileTable f(paths, errors);
  constexpr int kControl = 1, kCdx = 2;
  f.open(kControl, "C:CTL001.ALM", common::InventoryControlRecord::kLength, plat::OpenMode::Existing);
  f.open(kCdx, "C:CDX001.ALM", common::CdxRecord::kLength, plat::OpenMode::Existing);
  const auto t0 = Clock::now();
  for (int i = 0; i < count; ++i) {
    f.lock(kControl, 1);
    f.get(kControl, 1);
    common::InventoryControlRecord c{f.buffer(kControl)};
    const auto n = uint32_t(c.kardex_line_count()) + 1;
    f.lock(kCdx, n);
    f.put(kCdx, n);
    c.set_kardex_line_count(float(n));
    f.put(kControl, 1);
    f.unlock(kCdx, n);
    f.unlock(kControl, 1);
  }
  return secs(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 20000;

  const auto t0 = Clock::now();
  const benchinstall::SoldInstallation inst(size);
  const sample::Summary& sum = inst.summary;
  const auto t1 = Clock::now();

  plat::testing::Station st(inst.path());
  testsupport::add_outside_stand_ins(st);
  st.add_program("CUAINS", [](plat::Runtime& rt) { cuains::run(rt); });
  st.add_program("REGKDX", regkdx::run);
  st.keys("1|{Enter}");
  if (st.run("CUAINS").script_exhausted) return 1;
  const size_t quantified_bytes = st.printed().size();
  st.keys("1|{Enter}");
  const auto t2 = Clock::now();
  const auto out = st.run("REGKDX");
  const auto t3 = Clock::now();
  if (out.script_exhausted || out.error) {
    std::fprintf(stderr, "the run did not end normally\n");
    return 1;
  }
  const auto control = testsupport::read_file(sum.data_dir / "CTL001.ALM");
  const std::vector<uint8_t> c(control.begin(), control.end());
  const double lines = plat::get_s4(c, 511);
  const int folios = plat::get_i2(c, 1);
  const double bare = bare_appends(inst.path(), int(lines));

  const double run = secs(t2, t3);
  std::printf("installation: %d concepts (%d with sales), %.0f ingredient slots (written in %.2f s)\n", sum.concepts,
              sum.concepts_with_sales, common::ingredient_slot_count(sum.dimensions), secs(t0, t1));
  std::printf("registration: %.3f s, %d documents, %.0f kardex lines, %zu printer bytes of stock\n", run, folios,
              lines, st.printed().size() - quantified_bytes);
  std::printf("per kardex line: %.2f us for the whole run, %.2f us for the bare append alone (%.1fx)\n",
              run / lines * 1e6, bare / lines * 1e6, run / bare);
  return 0;
}
