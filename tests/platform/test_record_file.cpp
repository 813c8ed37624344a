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
#include "tests/support/temp_dir.hpp"

namespace {

using plat::DosPaths;
using plat::FileTable;
using plat::OpenMode;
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

// Another station: a forked process with its own open of the file, doing what it is told
// through a pipe and answering with the error code of each access (0 when it succeeded).
class OtherStation {
 public:
  OtherStation(const DosPaths& paths, const char* name, int record_length) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      // Nothing of the test process's open files: a station has only its own.
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != to_child[0] && fd != from_child[1]) close(fd);
      serve(paths, name, record_length, to_child[0], from_child[1]);
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
  }
  ~OtherStation() { quit(); }

  // op: 'g' get, 'p' put (the record filled with `fill_byte`), 'l' lock, 'u' unlock, 'L' lock
  // of the whole file, 'U' its release.
  int ask(char op, uint32_t recno, char fill_byte = 'o') {
    char cmd[6] = {op, fill_byte};
    std::memcpy(cmd + 2, &recno, 4);
    if (write(to_, cmd, sizeof cmd) != sizeof cmd) return -1;
    int answer = -1;
    if (read(from_, &answer, sizeof answer) != sizeof answer) return -1;
    return answer;
  }

  // Ends the other process (its locks go with it).
  void quit() {
    if (pid_ <= 0) return;
    close(to_);
    close(from_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  struct Refuse : plat::ErrorPort {
    void raise(int code, int) override { throw code; }
  };
  static void serve(const DosPaths& paths, const char* name, int len, int in, int out) {
    Refuse refuse;
    FileTable t(paths, refuse);
    t.open(1, name, len);
    char cmd[6];
    while (read(in, cmd, sizeof cmd) == sizeof cmd) {
      uint32_t recno = 0;
      std::memcpy(&recno, cmd + 2, 4);
      int answer = 0;
      try {
        switch (cmd[0]) {
          case 'g': t.get(1, recno); break;
          case 'p':
            std::memset(t.buffer(1).data(), cmd[1], size_t(len));
            t.put(1, recno);
            break;
          case 'l': t.lock(1, recno); break;
          case 'u': t.unlock(1, recno); break;
          case 'L': t.lock_file(1); break;
          case 'U': t.unlock_file(1); break;
        }
      } catch (int code) {
        answer = code;
      }
      if (write(out, &answer, sizeof answer) != sizeof answer) break;
    }
  }
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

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

}  // namespace
