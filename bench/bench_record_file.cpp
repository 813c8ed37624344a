// Reading and writing records through the FileTable (the programs' way: lock check, record
// buffer, error policy) against plain pread/pwrite of the same records of the same file.
// Prints the time per record for both and their ratio.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/record_file.hpp"

namespace {

constexpr int kRecordLength = 128;
constexpr uint32_t kRecords = 20000;
constexpr int kOps = 200000;
constexpr int kRounds = 5;

struct Refuse : plat::ErrorPort {
  void raise(int code, int place) override {
    std::fprintf(stderr, "error %d at line %d\n", code, place);
    std::exit(1);
  }
};

using Clock = std::chrono::steady_clock;

double ns_per_op(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / kOps;
}

}  // namespace

int main() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vrn-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const std::filesystem::path root = tmpl;
  std::filesystem::create_directories(root / "DATOS");
  const std::filesystem::path file = root / "DATOS" / "BENCH.DAT";

  // The file, written once: every record numbered in its first bytes.
  {
    std::vector<uint8_t> all(size_t(kRecords) * kRecordLength, ' ');
    for (uint32_t r = 0; r < kRecords; ++r) std::memcpy(&all[size_t(r) * kRecordLength], &r, 4);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, all.data(), all.size()) != ssize_t(all.size())) return 1;
    ::close(fd);
  }

  std::mt19937 rng(128);
  std::vector<uint32_t> recnos(kOps);
  for (auto& r : recnos) r = 1 + rng() % kRecords;

  Refuse refuse;
  plat::DosPaths paths({{'C', root}}, 'C', {{'C', "\\DATOS"}});
  plat::FileTable table(paths, refuse);
  table.open(1, "BENCH.DAT", kRecordLength);
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  std::vector<uint8_t> buf(kRecordLength);

  double plain_read = 1e30, table_read = 1e30, plain_write = 1e30, table_write = 1e30;
  uint64_t check = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (uint32_t r : recnos) {
      if (::pread(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) return 1;
      check += buf[0];
    }
    auto t1 = Clock::now();
    for (uint32_t r : recnos) {
      table.get(1, r);
      check += table.buffer(1)[0];
    }
    auto t2 = Clock::now();
    for (uint32_t r : recnos) {
      buf[5] = uint8_t(r);
      if (::pwrite(fd, buf.data(), kRecordLength, off_t(r - 1) * kRecordLength) != kRecordLength) return 1;
    }
    auto t3 = Clock::now();
    for (uint32_t r : recnos) {
      table.buffer(1)[5] = uint8_t(r);
      table.put(1, r);
    }
    auto t4 = Clock::now();
    plain_read = std::min(plain_read, ns_per_op(t0, t1));
    table_read = std::min(table_read, ns_per_op(t1, t2));
    plain_write = std::min(plain_write, ns_per_op(t2, t3));
    table_write = std::min(table_write, ns_per_op(t3, t4));
  }
  ::close(fd);
  table.close_all();
  std::filesystem::remove_all(root);

  std::printf("records: %u of %d bytes, %d random accesses per round, best of %d rounds\n", kRecords,
              kRecordLength, kOps, kRounds);
  std::printf("read   pread:      %7.0f ns/record\n", plain_read);
  std::printf("read   FileTable:  %7.0f ns/record   (%.2fx)\n", table_read, table_read / plain_read);
  std::printf("write  pwrite:     %7.0f ns/record\n", plain_write);
  std::printf("write  FileTable:  %7.0f ns/record   (%.2fx)\n", table_write, table_write / plain_write);
  std::printf("target: FileTable within 1.5x of plain access\n");
  return check == 0;  // keeps the read loops from being optimised away
}
