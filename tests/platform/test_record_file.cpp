// Record files as the programs see them: reads past the end, growth, the open modes, every
// error through the ErrorPort with its place, and record locks between two processes (a fork
// with its own open of the file stands for another station).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "plat/errors.hpp"
#include "plat/record_file.hpp"
#include "tests/support/error_recorder.hpp"
#include "tests/support/other_station.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using plat::DosPaths;
using plat::FileTable;
using plat::OpenMode;
using testsupport::OtherStation;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

using Recorder = testsupport::ErrorRecorder;

struct Install {
  TempDir root;
  DosPaths paths{{{'C', root.path()}}, 'C', {{'C', "\\DATOS"}}};
  Install() { std::filesystem::create_directories(root / "DATOS"); }
  std::filesystem::path data(const std::string& name) const { return root / "DATOS" / name; }
};

void fill(FileTable& t, int number, const std::string& bytes) {
  auto buf = t.buffer(number);
  ASSERT_EQ(buf.size(), bytes.size());
  std::memcpy(buf.data(), bytes.data(), bytes.size());
}

std::string contents(FileTable& t, int number) {
  auto buf = t.buffer(number);
  return std::string(reinterpret_cast<const char*>(buf.data()), buf.size());
}

TEST(RecordFile, AReadPastTheEndYieldsZeroBytesAndGrowsNothing) {
  Install in;
  write_file(in.data("PARTIAL.DAT"), "AAAAAAAABBBB");  // one record and half of the next
  Recorder err;
  FileTable t(in.paths, err);
  t.open(1, "PARTIAL.DAT", 8);
  EXPECT_EQ(t.record_count(1), 2u);
  t.get(1, 1);
  EXPECT_EQ(contents(t, 1), "AAAAAAAA");
  t.get(1, 2);
  EXPECT_EQ(contents(t, 1), std::string("BBBB\0\0\0\0", 8));
  fill(t, 1, "xxxxxxxx");
  t.get(1, 9);
  EXPECT_EQ(contents(t, 1), std::string(8, '\0'));
  t.close(1);
  EXPECT_EQ(read_file(in.data("PARTIAL.DAT")), "AAAAAAAABBBB");
  EXPECT_TRUE(err.raised.empty());
}

TEST(RecordFile, AWritePastTheEndGrowsTheFileWithZeroBytes) {
  Install in;
  Recorder err;
  FileTable t(in.paths, err);
  t.open(3, "NUEVO.DAT", 8);  // created empty
  ASSERT_TRUE(std::filesystem::exists(in.data("NUEVO.DAT")));
  EXPECT_EQ(std::filesystem::file_size(in.data("NUEVO.DAT")), 0u);
  EXPECT_EQ(t.record_count(3), 0u);
  fill(t, 3, "12345678");
  t.put(3, 3);
  EXPECT_EQ(t.record_count(3), 3u);
  EXPECT_EQ(read_file(in.data("NUEVO.DAT")), std::string(16, '\0') + "12345678");
  fill(t, 3, "abcdefgh");
  t.put(3, 1);
  t.close(3);
  EXPECT_EQ(read_file(in.data("NUEVO.DAT")), "abcdefgh" + std::string(8, '\0') + "12345678");
}

TEST(RecordFile, ExistingOnAMissingFileIs53AndCreatesNothing) {
  Install in;
  Recorder err;
  FileTable t(in.paths, err);
  int line = 0;
  EXPECT_THROW((line = __LINE__, t.open(1, "FALTA.DAT", 8, OpenMode::Existing)), plat::RuntimeError);
  ASSERT_EQ(err.raised.size(), 1u);
  EXPECT_EQ(err.raised[0], std::make_pair(plat::err::kFileNotFound, line));
  EXPECT_FALSE(t.is_open(1));
  EXPECT_TRUE(std::filesystem::is_empty(in.root / "DATOS"));
  EXPECT_FALSE(t.exists("FALTA.DAT"));
  // An existing file opens in that mode, whatever the case of its Linux name.
  write_file(in.data("hay.dat"), "12345678");
  t.open(1, "HAY.DAT", 8, OpenMode::Existing);
  t.get(1, 1);
  EXPECT_EQ(contents(t, 1), "12345678");
}

TEST(FileTable, EveryErrorReachesTheErrorPort) {
  Install in;
  write_file(in.data("UNO.DAT"), "");
  struct Case {
    const char* what;
    int code;
    std::function<void(FileTable&)> call;
  };
  const std::vector<Case> cases = {
      {"file number not open", plat::err::kBadFileNumber, [](FileTable& t) { t.get(7, 1); }},
      {"put on a file not open", plat::err::kBadFileNumber, [](FileTable& t) { t.put(7, 1); }},
      {"file number 0", plat::err::kBadFileNumber, [](FileTable& t) { t.open(0, "UNO.DAT", 4); }},
      {"file number 256", plat::err::kBadFileNumber, [](FileTable& t) { t.open(256, "UNO.DAT", 4); }},
      {"number already open", plat::err::kFileAlreadyOpen,
       [](FileTable& t) { t.open(1, "UNO.DAT", 4); t.open(1, "UNO.DAT", 4); }},
      {"record 0", plat::err::kBadRecordNumber, [](FileTable& t) { t.open(1, "UNO.DAT", 4); t.get(1, 0); }},
      {"record too high", plat::err::kBadRecordNumber,
       [](FileTable& t) { t.open(1, "UNO.DAT", 4); t.put(1, plat::kMaxRecordNumber + 1); }},
      {"record length 0", plat::err::kBadRecordNumber, [](FileTable& t) { t.open(2, "UNO.DAT", 0); }},
      {"name leaving the folder", plat::err::kBadFileName, [](FileTable& t) { t.open(1, "..\\X.DAT", 4); }},
      {"name with a slash", plat::err::kBadFileName, [](FileTable& t) { t.open(1, "A/X.DAT", 4); }},
      {"wildcard", plat::err::kBadFileName, [](FileTable& t) { t.kill("*.DAT"); }},
      {"a folder, not a file", plat::err::kBadFileName, [](FileTable& t) { t.open(1, "\\DATOS", 4); }},
      {"unknown drive", plat::err::kDeviceUnavailable, [](FileTable& t) { t.open(1, "Q:X.DAT", 4); }},
      {"kill of a missing file", plat::err::kFileNotFound, [](FileTable& t) { t.kill("NADA.DAT"); }},
  };
  for (const Case& c : cases) {
    Recorder err;
    FileTable t(in.paths, err);
    try {
      c.call(t);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const plat::RuntimeError& e) {
      EXPECT_EQ(e.code, c.code) << c.what;
    }
    ASSERT_EQ(err.raised.size(), 1u) << c.what;
    EXPECT_EQ(err.raised[0].first, c.code) << c.what;
  }
  // Nothing was created by the refused names, inside or outside the installation.
  EXPECT_FALSE(std::filesystem::exists(in.root / "X.DAT"));
  EXPECT_FALSE(std::filesystem::exists(in.root.path().parent_path() / "X.DAT"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(in.root / "DATOS"), {}), 1);
}

TEST(FileTable, ThePlaceIsTheLineOfTheFailingCall) {
  Install in;
  Recorder err;
  FileTable t(in.paths, err);
  const int line = __LINE__ + 1;
  EXPECT_THROW(t.get(4, 1), plat::RuntimeError);
  ASSERT_EQ(err.raised.size(), 1u);
  EXPECT_EQ(err.raised[0], std::make_pair(plat::err::kBadFileNumber, line));
}

TEST(FileTable, ARetriedAccessRepeatsTheFailingCall) {
  Install in;
  Recorder err;
  // The trap's answer to "not found": the file is put there, and the open is tried again.
  err.retry = [&](int code) {
    if (code != plat::err::kFileNotFound) return false;
    write_file(in.data("LLEGA.DAT"), "ABCDEFGH");
    return true;
  };
  FileTable t(in.paths, err);
  t.open(5, "LLEGA.DAT", 4, OpenMode::Existing);
  ASSERT_EQ(err.raised.size(), 1u);
  EXPECT_EQ(err.raised[0].first, plat::err::kFileNotFound);
  t.get(5, 2);
  EXPECT_EQ(contents(t, 5), "EFGH");
  // A bad record number retried stays bad: each try reports it again, until the trap gives up.
  int tries = 0;
  err.raised.clear();
  err.retry = [&](int) { return ++tries < 3; };
  EXPECT_THROW(t.get(5, 0), plat::RuntimeError);
  EXPECT_EQ(err.raised.size(), 3u);
}

struct LockFixture {
  Install in;
  Recorder err;
  FileTable t{in.paths, err};
  LockFixture() {
    write_file(in.data("KARDEX.DAT"), std::string(4, 'a') + std::string(4, 'b') + std::string(4, 'c'));
    t.open(1, "KARDEX.DAT", 4);
  }
};

TEST(RecordLocks, ALockHeldInOneProcessRefusesTheOtherWith70) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  EXPECT_EQ(other.ask('g', 2), 0);
  f.t.lock(1, 2);
  EXPECT_EQ(other.ask('g', 2), plat::err::kPermissionDenied);
  EXPECT_EQ(other.ask('p', 2), plat::err::kPermissionDenied);
  EXPECT_EQ(other.ask('l', 2), plat::err::kPermissionDenied);
  // Only that record: its neighbours stay free.
  EXPECT_EQ(other.ask('g', 1), 0);
  EXPECT_EQ(other.ask('p', 3, 'z'), 0);
  // The holder itself reads and writes the record.
  f.t.get(1, 2);
  EXPECT_EQ(contents(f.t, 1), "bbbb");
  fill(f.t, 1, "BBBB");
  f.t.put(1, 2);
  EXPECT_TRUE(f.err.raised.empty());
  EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "aaaaBBBBzzzz");
  // Released: the other station gets the record, and then holds it in turn.
  f.t.unlock(1, 2);
  EXPECT_EQ(other.ask('g', 2), 0);
  EXPECT_EQ(other.ask('l', 2), 0);
  EXPECT_THROW(f.t.get(1, 2), plat::RuntimeError);
  ASSERT_EQ(f.err.raised.size(), 1u);
  EXPECT_EQ(f.err.raised[0].first, plat::err::kPermissionDenied);
  EXPECT_EQ(other.ask('u', 2), 0);
  f.t.get(1, 2);
}

TEST(RecordLocks, ClosingAnotherOpenOfTheSameFileKeepsTheLock) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  f.t.lock(1, 3);
  // A second open of the file in the locking process is another open file: it is refused too,
  // and closing it does not drop the lock of the first (classic POSIX locks would vanish here).
  f.t.open(2, "KARDEX.DAT", 4);
  EXPECT_THROW(f.t.get(2, 3), plat::RuntimeError);
  f.t.get(2, 1);
  f.t.close(2);
  EXPECT_EQ(other.ask('g', 3), plat::err::kPermissionDenied);
  EXPECT_EQ(other.ask('l', 3), plat::err::kPermissionDenied);
  f.t.close(1);  // closing the locking open itself releases
  EXPECT_EQ(other.ask('l', 3), 0);
}

TEST(RecordLocks, TheLocksOfAProcessEndWithIt) {
  LockFixture f;
  {
    OtherStation other(f.in.paths, "KARDEX.DAT", 4);
    EXPECT_EQ(other.ask('l', 1), 0);
    EXPECT_THROW(f.t.lock(1, 1), plat::RuntimeError);
  }
  f.t.lock(1, 1);
  EXPECT_EQ(f.err.raised.size(), 1u);
}

TEST(RecordLocks, EveryRefusedAccessReportsTheLineOfItsOwnCall) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  ASSERT_EQ(other.ask('l', 1), 0);
  int line = 0;
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"get", [&] { line = __LINE__, f.t.get(1, 1); }},
      {"put", [&] { line = __LINE__, f.t.put(1, 1); }},
      {"lock", [&] { line = __LINE__, f.t.lock(1, 1); }},
      {"lock_file", [&] { line = __LINE__, f.t.lock_file(1); }},
      {"kill", [&] { line = __LINE__, f.t.kill("NADA.DAT"); }},
  };
  for (const auto& [what, call] : calls) {
    f.err.raised.clear();
    EXPECT_THROW(call(), plat::RuntimeError) << what;
    ASSERT_EQ(f.err.raised.size(), 1u) << what;
    EXPECT_EQ(f.err.raised[0].second, line) << what;
  }
}

TEST(RecordLocks, ARefusedAccessIsRetriedUntilTheOtherStationReleases) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  ASSERT_EQ(other.ask('l', 1), 0);
  // The trap answers 70 with a retry; meanwhile the other station finishes and releases.
  int retries = 0;
  f.err.retry = [&](int code) {
    if (code != plat::err::kPermissionDenied) return false;
    if (++retries == 2) {
      EXPECT_EQ(other.ask('u', 1), 0);
    }
    return true;
  };
  const int line = __LINE__ + 1;
  f.t.put(1, 1);
  EXPECT_EQ(retries, 2);
  ASSERT_EQ(f.err.raised.size(), 2u);
  EXPECT_EQ(f.err.raised[0], std::make_pair(plat::err::kPermissionDenied, line));
  EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")).substr(0, 4), std::string(4, '\0'));
}

TEST(FileLocks, TheWholeFileLockKeepsTheOtherStationOutOfEveryRecordAndWaitsForItsLocks) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  f.t.lock_file(1);
  // Every record, those past the end too, for reads, writes and locks.
  for (uint32_t r : {1u, 3u, 99u}) {
    EXPECT_EQ(other.ask('g', r), plat::err::kPermissionDenied) << r;
    EXPECT_EQ(other.ask('p', r), plat::err::kPermissionDenied) << r;
    EXPECT_EQ(other.ask('l', r), plat::err::kPermissionDenied) << r;
  }
  EXPECT_EQ(other.ask('L', 0), plat::err::kPermissionDenied);
  // The holder works as usual, and may grow the file.
  fill(f.t, 1, "DDDD");
  f.t.put(1, 4);
  f.t.get(1, 2);
  EXPECT_EQ(contents(f.t, 1), "bbbb");
  EXPECT_TRUE(f.err.raised.empty());
  f.t.unlock_file(1);
  EXPECT_EQ(other.ask('g', 4), 0);

  // A record the other station holds keeps the whole-file lock out until it is released.
  ASSERT_EQ(other.ask('l', 2), 0);
  EXPECT_THROW(f.t.lock_file(1), plat::RuntimeError);
  ASSERT_EQ(f.err.raised.size(), 1u);
  EXPECT_EQ(f.err.raised[0].first, plat::err::kPermissionDenied);
  ASSERT_EQ(other.ask('u', 2), 0);
  f.t.lock_file(1);
  EXPECT_EQ(other.ask('g', 2), plat::err::kPermissionDenied);
  // Closing the file ends the run's hold.
  f.t.close(1);
  EXPECT_EQ(other.ask('L', 0), 0);
  f.t.open(1, "KARDEX.DAT", 4);
  EXPECT_THROW(f.t.get(1, 1), plat::RuntimeError);
  EXPECT_EQ(other.ask('U', 0), 0);
  f.t.get(1, 1);
}

// ---- blocks of consecutive records ----

std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(RecordBlocks, ABlockIsItsRecordsBytesReadAndWrittenWithOneAccess) {
  LockFixture f;
  fill(f.t, 1, "BUFR");
  std::vector<uint8_t> two(8, '?');
  EXPECT_TRUE(f.t.get_block(1, 2, 2, two));
  EXPECT_EQ(text(two), "bbbbcccc");
  // Past the end: zero bytes, as a single read gives them.
  EXPECT_TRUE(f.t.get_block(1, 3, 2, two));
  EXPECT_EQ(text(two), std::string("cccc") + std::string(4, '\0'));
  const std::vector<uint8_t> written = {'x', 'x', 'x', 'x', 'y', 'y', 'y', 'y'};
  EXPECT_TRUE(f.t.put_block(1, 2, 2, written));
  EXPECT_TRUE(f.t.put_block(1, 6, 1, std::vector<uint8_t>(4, 'z')));
  // The file grows with a record of zeros in the gap; the record buffer is not touched.
  EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "aaaaxxxxyyyy" + std::string(4, '\0') + std::string(4, '\0') + "zzzz");
  EXPECT_EQ(contents(f.t, 1), "BUFR");
  EXPECT_TRUE(f.err.raised.empty());
}

TEST(RecordBlocks, AnotherStationsLockOverAnyRecordRefusesTheWholeBlockAndTouchesNothing) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  ASSERT_EQ(other.ask('l', 3), 0);
  std::vector<uint8_t> out(12, '?');
  EXPECT_FALSE(f.t.get_block(1, 1, 3, out));
  EXPECT_EQ(text(out), std::string(12, '?'));
  EXPECT_FALSE(f.t.put_block(1, 2, 2, std::vector<uint8_t>(8, 'w')));
  EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "aaaabbbbcccc");
  // A block beside the locked record goes through.
  EXPECT_TRUE(f.t.get_block(1, 1, 2, out));
  EXPECT_EQ(text(out).substr(0, 8), "aaaabbbb");
  // Refused blocks are no errors: the caller goes a record at a time.
  EXPECT_TRUE(f.err.raised.empty());
}

TEST(RecordBlocks, PassesMeetingALockedRecordGoARecordAtATimeAndWaitInTheTrap) {
  for (const bool rewrite : {false, true}) {
    SCOPED_TRACE(rewrite ? "rewrite pass" : "read pass");
    LockFixture f;
    OtherStation other(f.in.paths, "KARDEX.DAT", 4);
    ASSERT_EQ(other.ask('l', 2), 0);
    // The trap's retry of 70: the other station lets the record go after the first refusal.
    f.err.retry = [&](int code) { return code == plat::err::kPermissionDenied && other.ask('u', 2) == 0; };
    std::string seen;
    if (rewrite) {
      plat::RewritePass pass;
      pass.run(f.t, 1, 1, 3, [&](uint32_t r, std::span<uint8_t> bytes) {
        seen += std::string(bytes.begin(), bytes.end());
        std::memset(bytes.data(), 'A' + int(r), bytes.size());
      });
      EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "BBBBCCCCDDDD");
      EXPECT_EQ(pass.records, 3);
    } else {
      plat::BlockReader pass(f.t, 1, 3);
      for (uint32_t r = 1; r <= 3; ++r) {
        pass.get(r);
        seen += contents(f.t, 1);
      }
      EXPECT_EQ(pass.accesses, 3);
    }
    EXPECT_EQ(seen, "aaaabbbbcccc");
    ASSERT_EQ(f.err.raised.size(), 1u);
    EXPECT_EQ(f.err.raised[0].first, plat::err::kPermissionDenied);
    // Without the lock, the pass reads (and writes) the three records as one block.
    f.err.raised.clear();
    if (rewrite) {
      plat::RewritePass again;
      again.run(f.t, 1, 1, 3, [](uint32_t, std::span<uint8_t> bytes) { bytes[0] = 'z'; });
      EXPECT_EQ(again.accesses, 2);
      EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "zBBBzCCCzDDD");
    } else {
      plat::BlockReader again(f.t, 1, 3);
      again.get(1);
      again.get(3);
      EXPECT_EQ(contents(f.t, 1), "cccc");
      EXPECT_EQ(again.accesses, 1);
    }
    EXPECT_TRUE(f.err.raised.empty());
  }
}

TEST(RecordBlocks, AWritePassGathersConsecutiveRecordsAndGoesARecordAtATimeWhereOneIsHeld) {
  LockFixture f;
  OtherStation other(f.in.paths, "KARDEX.DAT", 4);
  plat::BlockWriter pass(f.t, 1);
  for (uint32_t r : {1u, 2u, 3u, 5u}) {
    fill(f.t, 1, std::string(4, char('0' + r)));
    pass.put(r);
  }
  // Nothing is written before the records stop following each other, or before the flush.
  EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "111122223333");
  ASSERT_EQ(other.ask('l', 5), 0);
  f.err.retry = [&](int code) { return code == plat::err::kPermissionDenied && other.ask('u', 5) == 0; };
  fill(f.t, 1, "LAST");
  pass.flush();
  EXPECT_EQ(read_file(f.in.data("KARDEX.DAT")), "111122223333" + std::string(4, '\0') + "5555");
  // Records 1 to 3 went as one block; record 5, held, on its own through the trap.
  EXPECT_EQ(pass.accesses, 2);
  EXPECT_EQ(pass.records, 4);
  ASSERT_EQ(f.err.raised.size(), 1u);
  EXPECT_EQ(f.err.raised[0].first, plat::err::kPermissionDenied);
  EXPECT_EQ(contents(f.t, 1), "LAST");
}

}  // namespace
