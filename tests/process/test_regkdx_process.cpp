// The kardex registration with real processes: several REGKDX runs on their own stations and
// test writers that follow the same lock protocol append to one inventory at once (the stations
// share its folder as drive D). Afterwards every kardex line is there exactly once, the line
// count is the number of lines written, no folio repeats, and the totals and stock hold the sum
// of all documents.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/records_inventory.hpp"
#include "plat/errors.hpp"
#include "plat/record_file.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/kardex_install.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
namespace kf = testsupport::kardexfile;
namespace bytes = testsupport::bytes;
using testsupport::Rec;

namespace {

constexpr const char* kWriterCode = "9999999";

// Repeats a record access while another process holds the record locked, as the error trap of
// the programs does.
template <typename F>
int retried(F access) {
  int e;
  while ((e = access()) == plat::err::kPermissionDenied) usleep(100);
  return e;
}

// True once the other end of the pipe is closed.
bool closed(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// A writer of the inventory module: round after round, until `stop` is closed and at least
// `min_rounds` are done, a folio, a unit added to July's total, a unit
// added to ingredient 2's exits of warehouse 9 in July, and a kardex line that names the writer
// and the round in its quantity, each under the locks and in the order the registration takes
// them. The number of rounds goes to `rounds`; returns 0 when every access succeeded.
int inventory_writer(const fs::path& shared, int writer, int min_rounds, int stop, int& rounds) {
  std::unique_ptr<plat::RecordFile> control, totals, stock, cdx;
  if (plat::RecordFile::open(shared / kf::kControl, 535, plat::OpenMode::Existing, control) ||
      plat::RecordFile::open(shared / kf::kTotals, 338, plat::OpenMode::Existing, totals) ||
      plat::RecordFile::open(shared / kf::kStock, 2941, plat::OpenMode::Existing, stock) ||
      plat::RecordFile::open(shared / kf::kCdx, 46, plat::OpenMode::Existing, cdx))
    return 1;
  Rec c(535), t(338), s(2941), k(46, ' ');
  int bad = 0;
  int i = 0;
  // A pause between rounds spreads them over the registrations' whole run; the folios stay
  // far below their limit.
  for (; i < 4000 && (i < min_rounds || !closed(stop)); ++i) {
    usleep(50);
    bad |= retried([&] { return control->lock(1); });
    bad |= retried([&] { return control->read(1, c.data()); });
    common::InventoryControlRecord cv{c};
    const int16_t folio = int16_t(cv.last_folio() + 1);
    cv.set_last_folio(folio);
    if (folio > cv.highest_folio()) cv.set_highest_folio(folio);
    bad |= control->write(1, c.data());
    bad |= control->unlock(1);

    bad |= retried([&] { return totals->lock(1); });
    bad |= retried([&] { return totals->read(1, t.data()); });
    common::InventoryTotalsRecord tv{t};
    tv.set_monthly_amounts(7, tv.monthly_amounts(7) + 1);
    bad |= totals->write(1, t.data());
    bad |= totals->unlock(1);

    bad |= retried([&] { return stock->lock(2); });
    bad |= retried([&] { return stock->read(2, s.data()); });
    common::StockRecord sv{s};
    sv.set_stock_exits(9, 7, sv.stock_exits(9, 7) + 1);
    bad |= stock->write(2, s.data());
    bad |= stock->unlock(2);

    bad |= retried([&] { return control->lock(1); });
    bad |= retried([&] { return control->read(1, c.data()); });
    const uint32_t n = uint32_t(cv.kardex_line_count()) + 1;
    bad |= retried([&] { return cdx->lock(n); });
    common::CdxRecord kv{k};
    kv.set_key_code(kWriterCode);
    kv.set_folio(folio);
    kv.set_quantity(writer * 100000.0 + i);
    bad |= cdx->write(n, k.data());
    cv.set_kardex_line_count(float(n));
    bad |= control->write(1, c.data());
    bad |= cdx->unlock(n);
    bad |= control->unlock(1);
  }
  rounds = i;
  return bad ? 1 : 0;
}

struct Shape {
  int registrations, writers, rounds;
};

class RegkdxConcurrent : public ::testing::TestWithParam<Shape> {};

TEST_P(RegkdxConcurrent, EveryLineOnceFoliosUniqueTotalsAndStockSummed) {
  const Shape shape = GetParam();
  testsupport::TempDir root;
  const fs::path shared = root / "shared";
  testsupport::KardexInstallOptions o;
  o.shared_drive = "D:";
  // Per run: warehouse 1 29 lines (documents of 24 and 5), warehouse 2 10 lines.
  for (int n = 2; n <= 30; ++n) o.consumption[n] = {1000.0 * n, n <= 11 ? 250.0 : 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<fs::path> stations;
  // One installation: each station's data folder keeps its own machine.ini (and so its own key
  // script, screen dump and log), drive D is the inventory's folder beside them.
  for (int i = 1; i <= shape.registrations; ++i) {
    const fs::path st = root / ("st" + std::to_string(i));
    testsupport::write_kardex_install(st, shared, o);
    testsupport::write_file(st / "machine.ini",
                            "[drives]\nC = .\nD = ../shared\n[system]\ndrive = C\n[printer]\nlpt1 = file:LPT1.PRN\n");
    stations.push_back(st);
  }
  const int lines_per_run = 39, documents_per_run = 3;
  double run_total = 0;
  for (int n = 2; n <= 30; ++n) run_total += (10.0 + n) * (n + (n <= 11 ? .25 : 0));

  // The writers start when `go` is closed, with the registrations, and go on until `stop` is
  // closed after the last registration ended. Close-on-exec, so that the registrations
  // started meanwhile do not hold the pipes open.
  int go[2], stop[2];
  ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
  std::vector<pid_t> writers;
  for (int w = 1; w <= shape.writers; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      close(stop[1]);
      char c;
      if (read(go[0], &c, 1) != 0) _exit(2);  // the parent closes its end: all start at once
      int rounds = 0;
      const int rc = inventory_writer(shared, w, shape.rounds, stop[0], rounds);
      testsupport::write_file(shared / ("WRITER" + std::to_string(w) + ".CNT"), std::to_string(rounds));
      _exit(rc);
    }
    writers.push_back(pid);
  }
  close(go[0]);
  close(stop[0]);
  std::vector<testsupport::HeadlessResult> results(stations.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < stations.size(); ++i)
    runs.emplace_back([&, i] {
      testsupport::HeadlessRun run;
      run.data_dir = stations[i];
      run.keys = "1|{Enter}";
      run.timeout = std::chrono::milliseconds(120000);
      results[i] = testsupport::run_headless(std::string(VRN_BIN_DIR) + "/REGKDX", run);
    });
  close(go[1]);
  for (auto& t : runs) t.join();
  close(stop[1]);
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const auto& r : results) {
    ASSERT_FALSE(r.timed_out) << r.summary();
    ASSERT_TRUE(r.screen) << r.summary();
    EXPECT_EQ(r.screen->text_at(23, 2, 21), "Fin de proceso...    ") << r.summary();
  }

  int writer_lines = 0;
  for (int w = 1; w <= shape.writers; ++w)
    writer_lines += std::stoi(testsupport::read_file(shared / ("WRITER" + std::to_string(w) + ".CNT")));
  EXPECT_GE(writer_lines, shape.writers * shape.rounds);
  const int registrations = shape.registrations;
  const int folios = registrations * documents_per_run + writer_lines;
  const Rec control = testsupport::record_of(shared / kf::kControl, 535, 1);
  EXPECT_EQ(bytes::read_i2(control, 1), folios);
  EXPECT_EQ(bytes::read_i2(control, 3), folios);
  const int lines = registrations * lines_per_run + writer_lines;
  EXPECT_EQ(bytes::read_s4(control, 511), float(lines));
  ASSERT_EQ(testsupport::record_count(shared / kf::kCdx, 46), size_t(lines));

  // Each folio once: the registrations' with a header, the writers' in their kardex lines only.
  std::set<int> header_folios, writer_folios;
  std::set<double> writer_rounds;
  std::map<int, std::multiset<std::string>> kardex_codes;  // registration folio -> codes of its lines
  const std::string cdx = testsupport::read_file(shared / kf::kCdx);
  for (int n = 1; n <= lines; ++n) {
    Rec k(cdx.begin() + 46 * (n - 1), cdx.begin() + 46 * n);
    const common::CdxRecord v{k};
    if (v.key_code() == kWriterCode) {
      EXPECT_TRUE(writer_folios.insert(v.folio()).second) << "folio " << v.folio();
      EXPECT_TRUE(writer_rounds.insert(v.quantity()).second);
    } else {
      EXPECT_EQ(v.movement_date(), "930701") << "line " << n;
      kardex_codes[v.folio()].insert(v.key_code());
    }
  }
  EXPECT_EQ(int(writer_rounds.size()), writer_lines);
  const std::string headers = testsupport::read_file(shared / kf::kHeaders);
  for (int f = 1; f <= folios; ++f) {
    if (headers.size() < size_t(228 * f)) break;
    const Rec h(headers.begin() + 228 * (f - 1), headers.begin() + 228 * f);
    if (bytes::read_text(h, 2, 6) != "VD0701") continue;
    header_folios.insert(f);
    EXPECT_EQ(writer_folios.count(f), 0u) << "folio " << f;
    const Rec d = testsupport::record_of(shared / kf::kDetails, 760, f);
    std::multiset<std::string> codes;
    for (int j = 1; j <= 24; ++j)
      if (bytes::read_text(d, 1 + 7 * (j - 1), 7) != "       ") codes.insert(bytes::read_text(d, 1 + 7 * (j - 1), 7));
    EXPECT_EQ(kardex_codes[f], codes) << "folio " << f;
  }
  EXPECT_EQ(int(header_folios.size()), registrations * documents_per_run);
  EXPECT_EQ(int(header_folios.size() + writer_folios.size()), folios);
  EXPECT_EQ(int(kardex_codes.size()), registrations * documents_per_run);

  const Rec totals = testsupport::record_of(shared / kf::kTotals, 338, 1);
  EXPECT_NEAR(bytes::read_d8(totals, 222 + 8 * 6), 7000 + registrations * run_total + writer_lines, 1e-6);
  for (int n = 2; n <= 30; ++n) {
    Rec s = testsupport::record_of(shared / kf::kStock, 2941, n);
    const common::StockRecord v{s};
    EXPECT_NEAR(v.stock_exits(1, 7), 1 + registrations * double(n), 1e-9) << n;
    EXPECT_NEAR(v.stock_exits(2, 7), 1 + registrations * (n <= 11 ? .25 : 0), 1e-9) << n;
    if (n == 2) EXPECT_EQ(v.stock_exits(9, 7), 1 + writer_lines);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, RegkdxConcurrent,
                         ::testing::Values(Shape{2, 0, 0}, Shape{4, 2, 50}, Shape{6, 2, 50}),
                         [](const auto& info) {
                           return std::to_string(info.param.registrations) + "Registrations" +
                                  std::to_string(info.param.writers) + "Writers";
                         });

}  // namespace
