// The centre initialisation on a large generated installation (mkinstall --size 20000 --sales):
// the whole run from the confirmation to the end message, next to the bound of the same run in
// the same process: one sequential read and one sequential write of the three files it rewrites
// (centre sales, location, consumption), whole, through plain read/pwrite. The bound is taken
// before and after the run and the better of the two is kept, so that neither side pays alone
// for a cold page cache.
//
//   bench_inicdc [concepts]      (20000 unless given)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sold_installation.hpp"
#include "initcentres/inicdc/inicdc.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tools/sample/sample.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double secs(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Reads each file whole, front to back, and writes the same bytes back over it. Returns the
// bytes moved each way, or -1 when a file cannot be used.
long long read_and_write_whole(const std::vector<std::filesystem::path>& files) {
  long long total = 0;
  std::vector<char> buf;
  for (const auto& p : files) {
    const int fd = ::open(p.c_str(), O_RDWR);
    if (fd < 0) return -1;
    buf.clear();
    char chunk[1 << 16];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) buf.insert(buf.end(), chunk, chunk + n);
    size_t done = 0;
    while (done < buf.size()) {
      const ssize_t n = ::pwrite(fd, buf.data() + done, buf.size() - done, off_t(done));
      if (n <= 0) break;
      done += size_t(n);
    }
    ::close(fd);
    if (done != buf.size()) return -1;
    total += (long long)buf.size();
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 20000;

  const benchinstall::SoldInstallation inst(size);
  const sample::Summary& sum = inst.summary;
  const std::vector<std::filesystem::path> files = {sum.data_dir / "LCC001.KMN", sum.data_dir / "VPL001.KMN",
                                                    sum.data_dir / "LCI001.KMN"};

  auto bound = [&] {
    const auto a = Clock::now();
    const long long bytes = read_and_write_whole(files);
    return std::pair{secs(a, Clock::now()), bytes};
  };
  const auto [bound_before, bytes] = bound();
  if (bytes < 0) {
    std::fprintf(stderr, "the three files cannot be read and written\n");
    return 1;
  }

  plat::testing::Station st(inst.path());
  testsupport::add_outside_stand_ins(st);
  st.add_program("INICDC", [](plat::Runtime& rt) { inicdc::run(rt); });
  st.keys("1|{Enter}");
  const auto t0 = Clock::now();
  const auto out = st.run("INICDC");
  const double run = secs(t0, Clock::now());
  if (out.script_exhausted || out.error) {
    std::fprintf(stderr, "the run did not end normally\n");
    return 1;
  }
  const double bound_after = bound().first;
  const double best_bound = std::min(bound_before, bound_after);

  const long long concepts = (long long)(sum.dimensions.concept_groups * sum.dimensions.concept_per_group);
  const long long ingredients =
      (long long)(sum.dimensions.raw_material_groups * sum.dimensions.raw_material_per_group +
                  sum.dimensions.labour_groups * sum.dimensions.labour_per_group +
                  sum.dimensions.equipment_groups * sum.dimensions.equipment_per_group);
  std::printf("installation: %d concepts (%lld concept slots, %lld ingredient slots), %.1f MB in the three files\n",
              sum.concepts, concepts, ingredients, double(bytes) / 1e6);
  std::printf("run:   %.3f s, %lld records read and written (%.2f us a record)\n", run,
              2 * concepts + ingredients, run * 1e6 / double(2 * concepts + ingredients));
  std::printf("bound: %.3f s, one sequential read and write of the three files (%.3f s before the run, %.3f s after)\n",
              best_bound, bound_before, bound_after);
  std::printf("run / bound: %.1f\n", run / best_bound);
  return 0;
}
