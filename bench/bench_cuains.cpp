// The quantification on a large generated installation: every concept sold in all nine centres,
// the recipes of the sample generator (raw materials, labour, equipment, type-4 and type-5
// sub-recipes). Times the whole run, from the confirmation to the end message, report and CSV
// export included, beside its bound (cuains_bound.hpp: the same run over files read whole, with
// the consumption file, the report and the export each written once), in alternating rounds on
// the same installation laid out afresh for each. Prints the medians and their ratio, and fails
// when the program and the bound wrote different bytes.
//
//   bench_cuains [concepts] [--rounds N] [--record-at-a-time]     (20000 concepts, 5 rounds)
//
// The peak memory is that of a process of its own that runs only the program on the same
// installation (`bench_cuains --program-only FOLDER`, started by the bench itself). For a
// profiler, `--lay FOLDER [concepts]` lays an installation out in FOLDER, and `--program-only`
// and `--bound-only FOLDER` run one of the two once on it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/cuains_bound.hpp"
#include "bench/sold_installation.hpp"
#include "bench/timing.hpp"
#include "platform/testing/station.hpp"
#include "quantify/cuains/cuains.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

namespace fs = std::filesystem;

using benchtime::median;
using benchtime::seconds_since;

struct Written {
  std::string consumption, report, export_rows;
  bool operator==(const Written&) const = default;
};

struct Installation {
  fs::path root, data, consumption, export_file;
  std::string consumption_as_laid;

  // Before each run: the consumption file as the generator wrote it, and no export.
  void restore() const {
    testsupport::write_file(consumption, consumption_as_laid);
    fs::remove(export_file);
  }
  Written written(std::string report) const {
    return {testsupport::read_file(consumption), std::move(report), testsupport::read_file(export_file)};
  }
};

Installation installation_in(const fs::path& root, const std::string& ingredient_file_name) {
  Installation in;
  in.root = root;
  in.data = root / "DATOS";
  in.consumption = in.data / common::lci_file_name(ingredient_file_name);
  in.export_file = in.data / common::cua_csv_file_name(ingredient_file_name);
  in.consumption_as_laid = testsupport::read_file(in.consumption);
  return in;
}

struct ProgramRun {
  double seconds = 0;
  std::string report;
  cuains::IoCounts counts;
};

ProgramRun run_program(const fs::path& root, bool record_at_a_time) {
  plat::testing::Station st(root);
  testsupport::add_outside_stand_ins(st);
  ProgramRun r;
  cuains::RunOptions ro;
  ro.record_at_a_time = record_at_a_time;
  ro.counts = &r.counts;
  st.add_program("CUAINS", [&](plat::Runtime& rt) { cuains::run(rt, ro); });
  st.keys("1|{Enter}");
  const auto t0 = std::chrono::steady_clock::now();
  const auto out = st.run("CUAINS");
  r.seconds = seconds_since(t0);
  if (out.script_exhausted || out.error) {
    std::fprintf(stderr, "the run did not end normally\n");
    std::exit(1);
  }
  r.report = st.printed();
  return r;
}

struct BoundRun {
  double seconds = 0;
  std::string report;
};

BoundRun run_bound(const fs::path& root) {
  // The station only lends its names of drives and folders and its date of the day.
  plat::testing::Station st(root);
  plat::MemoryPrinterPort printer;
  bound::Quantification q(*st.machine().paths, st.clock().date);
  BoundRun r;
  const auto t0 = std::chrono::steady_clock::now();
  q.run(printer);
  r.seconds = seconds_since(t0);
  r.report = std::move(printer.bytes);
  return r;
}

// Peak memory (KiB) of a fresh process that runs the program once on the installation.
long program_peak_kib(const char* self, const fs::path& root) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(self, self, "--program-only", root.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  if (mode == "--program-only" || mode == "--bound-only") {
    if (mode == "--program-only")
      run_program(argv[2], false);
    else
      run_bound(argv[2]);
    return 0;
  }
  if (mode == "--lay") {
    benchinstall::lay_sold_installation(argv[2], argc >= 4 ? std::atoi(argv[3]) : 20000);
    return 0;
  }
  int size = 20000, rounds = 5;
  bool record_at_a_time = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--record-at-a-time")
      record_at_a_time = true;
    else if (a == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      size = std::atoi(a.c_str());
  }

  const auto t0 = std::chrono::steady_clock::now();
  const benchinstall::SoldInstallation inst(size);
  const sample::Summary& sum = inst.summary;
  const double laid = seconds_since(t0);
  const Installation in = installation_in(inst.path(), sum.ingredient_file_name);
  std::printf("installation: %d concepts (%d with sales), %d raw materials, %d labour, %d equipment, "
              "%d type-4, %d type-5 (written in %.2f s)\n",
              sum.concepts, sum.concepts_with_sales, sum.raw_materials, sum.labour, sum.equipment, sum.type4,
              sum.type5, laid);

  std::vector<double> program_times, bound_times;
  ProgramRun last;
  bool same = true;
  for (int r = 0; r < rounds; ++r) {
    // Alternating which goes first, so that neither always runs on a warmer machine.
    Written by_program, by_bound;
    for (int turn = 0; turn < 2; ++turn) {
      in.restore();
      if ((turn == 0) == (r % 2 == 0)) {
        last = run_program(in.root, record_at_a_time);
        program_times.push_back(last.seconds);
        by_program = in.written(last.report);
      } else {
        BoundRun b = run_bound(in.root);
        bound_times.push_back(b.seconds);
        by_bound = in.written(std::move(b.report));
      }
    }
    if (!(by_program == by_bound)) {
      same = false;
      std::fprintf(stderr, "round %d: different bytes:%s%s%s\n", r + 1,
                   by_program.consumption == by_bound.consumption ? "" : " consumption file",
                   by_program.report == by_bound.report ? "" : " report",
                   by_program.export_rows == by_bound.export_rows ? "" : " export");
    }
  }

  in.restore();
  const long peak = record_at_a_time ? -1 : program_peak_kib(argv[0], in.root);
  const double p = median(program_times), b = median(bound_times);
  std::printf("program (%s): %.3f s median of %d (%.1f us a concept), %lld record reads, %lld record writes "
              "in %lld file accesses, %zu printer bytes\n",
              record_at_a_time ? "record at a time" : "blocks, catalogue kept in memory", p, rounds, p * 1e6 / size,
              last.counts.reads, last.counts.writes, last.counts.accesses, last.report.size());
  std::printf("bound: %.3f s median of %d (%.1f us a concept)\n", b, rounds, b * 1e6 / size);
  std::printf("ratio program / bound: %.2f\n", p / b);
  if (peak >= 0) std::printf("program's peak memory in a process of its own: %.1f MiB\n", double(peak) / 1024);
  std::printf("bytes written: %s\n", same ? "the same (consumption file, report, export)" : "DIFFERENT");
  return same ? 0 : 1;
}
