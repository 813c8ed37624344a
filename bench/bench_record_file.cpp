// Reading and writing records through the FileTable (the programs' way: lock test, record
// buffer, error policy) against plain pread/pwrite of the same records of the same file.
//
// Both sides read and write the same record numbers in the same order, on the same file, each
// through its own open. Every measured loop runs once untimed first (page cache, branch
// predictors), then the repetitions alternate which side goes first, so that a drift of the
// machine during a run falls on both. Printed: the median time per record of each side, the
// median of the per-repetition ratios and their spread.
//
// Two more pairs. The plain read with the lock test in front (F_OFD_GETLK, then pread): the
// floor of a read that refuses a record another open holds locked, so that the distance of the
// FileTable from it is its own cost. And the registration's way of updating a record: lock,
// read, change, write, unlock, the plain side taking and giving up the same lock.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plat/record_file.hpp"

namespace {

constexpr int kRecordLength = 128;
constexpr uint32_t kRecords = 20000;
constexpr int kOps = 100000;       // record accesses per timed loop
constexpr int kCycleOps = 25000;   // lock-read-write-unlock cycles per timed loop
constexpr int kRepetitions = 15;

struct Refuse : plat::ErrorPort {
  void raise(int code, int place) override {
    std::fprintf(stderr, "error %d at line %d\n", code, place);
    std::exit(1);
  }
};

using Clock = std::chrono::steady_clock;

template <class F>
double ns_per_op(int ops, F&& loop) {
  const auto t0 = Clock::now();
  loop();
  const auto t1 = Clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / ops;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

int ofd_lock(int fd, int cmd, short type, uint32_t recno) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(recno - 1) * kRecordLength;
  fl.l_len = kRecordLength;
  if (fcntl(fd, cmd, &fl) != 0) return -1;
  return cmd == F_OFD_GETLK && fl.l_type != F_UNLCK ? -1 : 0;
}

// One measured pair: the plain side and the FileTable side, each a loop over the pattern.
struct Pair {
  const char* name;
  int ops;
  std::vector<double> plain, table, ratio;
};

}  // namespace

int main() {
  // One CPU for the whole run: a migration in the middle of a loop would land on one side only.
  cpu_set_t one;
  CPU_ZERO(&one);
  const int cpu = sched_getcpu();
  if (cpu >= 0) {
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);  // best effort: unpinned figures are only noisier
  }

  std::string tmpl = (std::filesystem::temp_directory_path() / "vrn-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) fail("mkdtemp");
  const std::filesystem::path root = tmpl;
  std::filesystem::create_directories(root / "DATOS");
  const std::filesystem::path file = root / "DATOS" / "BENCH.DAT";

  // The file, written once: every record numbered in its first bytes.
  {
    std::vector<uint8_t> all(size_t(kRecords) * kRecordLength, ' ');
    for (uint32_t r = 0; r < kRecords; ++r) std::memcpy(&all[size_t(r) * kRecordLength], &r, 4);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, all.data(), all.size()) != ssize_t(all.size())) fail("write");
    ::close(fd);
  }

  std::mt19937 rng(128);
  std::vector<uint32_t> recnos(kOps);
  for (auto& r : recnos) r = 1 + rng() % kRecords;
  const std::vector<uint32_t> cycle_recnos(recnos.begin(), recnos.begin() + kCycleOps);

  Refuse refuse;
  plat::DosPaths paths({{'C', root}}, 'C', {{'C', "\\DATOS"}});
  plat::FileTable table(paths, refuse);
  table.open(1, "BENCH.DAT", kRecordLength);
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) fail("open");
  std::vector<uint8_t> buf(kRecordLength);
  uint64_t check = 0;

  auto plain_read = [&] {
    for (uint32_t r : recnos) {
      if (::pread(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) fail("pread");
      check += buf[0];
    }
  };
  auto table_read = [&] {
    for (uint32_t r : recnos) {
      table.get(1, r);
      check += table.buffer(1)[0];
    }
  };
  auto tested_read = [&] {
    for (uint32_t r : recnos) {
      if (ofd_lock(fd, F_OFD_GETLK, F_RDLCK, r) != 0) fail("getlk");
      if (::pread(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) fail("pread");
      check += buf[0];
    }
  };
  auto plain_write = [&] {
    for (uint32_t r : recnos) {
      buf[5] = uint8_t(r);
      if (::pwrite(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) fail("pwrite");
    }
  };
  auto table_write = [&] {
    for (uint32_t r : recnos) {
      table.buffer(1)[5] = uint8_t(r);
      table.put(1, r);
    }
  };
  auto plain_cycle = [&] {
    for (uint32_t r : cycle_recnos) {
      if (ofd_lock(fd, F_OFD_SETLK, F_WRLCK, r) != 0) fail("lock");
      if (::pread(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) fail("pread");
      ++buf[6];
      if (::pwrite(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) fail("pwrite");
      if (ofd_lock(fd, F_OFD_SETLK, F_UNLCK, r) != 0) fail("unlock");
    }
  };
  auto table_cycle = [&] {
    for (uint32_t r : cycle_recnos) {
      table.lock(1, r);
      table.get(1, r);
      ++table.buffer(1)[6];
      table.put(1, r);
      table.unlock(1, r);
    }
  };

  struct Loops {
    std::function<void()> plain, table;
  };
  std::array<Pair, 4> pairs{{{"read: pread / get", kOps, {}, {}, {}},
                             {"write: pwrite / put", kOps, {}, {}, {}},
                             {"read: GETLK+pread / get", kOps, {}, {}, {}},
                             {"locked update: lock get put unlock", kCycleOps, {}, {}, {}}}};
  const std::array<Loops, 4> loops{
      {{plain_read, table_read}, {plain_write, table_write}, {tested_read, table_read}, {plain_cycle, table_cycle}}};

  for (const Loops& l : loops) {  // warm-up, untimed
    l.plain();
    l.table();
  }
  for (int rep = 0; rep < kRepetitions; ++rep) {
    for (size_t i = 0; i < pairs.size(); ++i) {
      Pair& p = pairs[i];
      double plain = 0, tab = 0;
      if (rep % 2 == 0) {
        plain = ns_per_op(p.ops, loops[i].plain);
        tab = ns_per_op(p.ops, loops[i].table);
      } else {
        tab = ns_per_op(p.ops, loops[i].table);
        plain = ns_per_op(p.ops, loops[i].plain);
      }
      p.plain.push_back(plain);
      p.table.push_back(tab);
      p.ratio.push_back(tab / plain);
    }
  }
  ::close(fd);
  table.close_all();
  std::filesystem::remove_all(root);

  std::printf("records: %u of %d bytes, one file, the same random record numbers on both sides\n", kRecords,
              kRecordLength);
  std::printf("%d repetitions after a warm-up, order alternating; medians, ratio range in brackets\n",
              kRepetitions);
  std::printf("%-36s %9s %11s %8s\n", "", "plain ns", "FileTable", "ratio");
  for (const Pair& p : pairs) {
    std::printf("%-36s %9.0f %11.0f %7.2fx  [%.2f-%.2f]\n", p.name, median(p.plain), median(p.table), median(p.ratio),
                *std::min_element(p.ratio.begin(), p.ratio.end()), *std::max_element(p.ratio.begin(), p.ratio.end()));
  }
  std::printf("target: FileTable within 1.5x of plain pread/pwrite (read and write)\n");
  return check == 0;  // keeps the read loops from being optimised away
}
