// The quantification on a large generated installation: every concept sold in all nine centres,
// the recipes of the sample generator (raw materials, labour, equipment, type-4 and type-5
// sub-recipes). Times the whole run, from the confirmation to the end message, report and CSV
// export included, and counts the record reads and writes.
//
//   bench_cuains [concepts] [--record-at-a-time]      (20000 concepts unless given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/station.hpp"
#include "quantify/cuains/cuains.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

int main(int argc, char** argv) {
  int size = 20000;
  bool record_at_a_time = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--record-at-a-time")
      record_at_a_time = true;
    else
      size = std::atoi(a.c_str());
  }

  testsupport::TempDir dir;
  sample::Options so;
  so.size = size;
  so.with_sales = true;
  const auto t0 = std::chrono::steady_clock::now();
  const sample::Summary sum = sample::write_installation(dir.path(), so);
  const auto t1 = std::chrono::steady_clock::now();

  plat::testing::Station st(dir.path());
  testsupport::add_outside_stand_ins(st);
  cuains::IoCounts counts;
  cuains::RunOptions ro;
  ro.record_at_a_time = record_at_a_time;
  ro.counts = &counts;
  st.add_program("CUAINS", [&](plat::Runtime& rt) { cuains::run(rt, ro); });
  st.keys("1|{Enter}");
  const auto t2 = std::chrono::steady_clock::now();
  const auto out = st.run("CUAINS");
  const auto t3 = std::chrono::steady_clock::now();
  if (out.script_exhausted || out.error) {
    std::fprintf(stderr, "the run did not end normally\n");
    return 1;
  }

  const auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
  std::printf("installation: %d concepts (%d with sales), %d raw materials, %d labour, %d equipment, "
              "%d type-4, %d type-5 (written in %.2f s)\n",
              sum.concepts, sum.concepts_with_sales, sum.raw_materials, sum.labour, sum.equipment, sum.type4,
              sum.type5, secs(t0, t1));
  std::printf("run (%s): %.3f s, %lld record reads, %lld record writes, %zu printer bytes\n",
              record_at_a_time ? "record at a time" : "catalogue kept in memory", secs(t2, t3), counts.reads,
              counts.writes, st.printed().size());
  return 0;
}
