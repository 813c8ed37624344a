// The machine's disks: the POSIX disks and the test station's disks in memory answer alike
// (the same cases run on both), and the wrapper that fails a chosen access fails that one
// only, changes nothing below when it does, and lets the record and sequential files retry it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/errors.hpp"
#include "plat/file_system.hpp"
#include "plat/record_file.hpp"
#include "plat/seq_file.hpp"
#include "platform/testing/faulty_disks.hpp"
#include "platform/testing/memory_disks.hpp"
#include "sortkit/autosort.hpp"
#include "tests/support/error_recorder.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using plat::ByteRange;
using plat::FileSystem;
using plat::LockKind;
using plat::OpenFile;
using plat::OpenHow;
using plat::testing::FaultyFileSystem;
using plat::testing::FileOp;
namespace err = plat::err;

// A folder on one kind of disks, with whole files written and read back.
class Disks {
 public:
  virtual ~Disks() = default;
  virtual FileSystem& fs() = 0;
  virtual fs::path root() const = 0;
  virtual void put(const std::string& name, const std::string& bytes) = 0;
  virtual std::string get(const std::string& name) = 0;
  virtual bool has(const std::string& name) = 0;
  virtual void add_folder(const std::string& name) = 0;
};

class RealDisks : public Disks {
 public:
  FileSystem& fs() override { return plat::posix_file_system(); }
  fs::path root() const override { return dir_.path(); }
  void put(const std::string& name, const std::string& bytes) override { testsupport::write_file(dir_ / name, bytes); }
  std::string get(const std::string& name) override { return testsupport::read_file(dir_ / name); }
  bool has(const std::string& name) override { return fs::exists(dir_ / name); }
  void add_folder(const std::string& name) override { fs::create_directories(dir_ / name); }

 private:
  testsupport::TempDir dir_;
};

class InMemory : public Disks {
 public:
  InMemory() { mem_.add_folder(root()); }
  FileSystem& fs() override { return mem_; }
  fs::path root() const override { return "/memoria/DATOS"; }
  void put(const std::string& name, const std::string& bytes) override { mem_.put(root() / name, bytes); }
  std::string get(const std::string& name) override { return mem_.contents(root() / name).value_or("<none>"); }
  bool has(const std::string& name) override { return mem_.is_file(root() / name); }
  void add_folder(const std::string& name) override { mem_.add_folder(root() / name); }

 private:
  plat::testing::MemoryFileSystem mem_;
};

class BothDisks : public ::testing::TestWithParam<bool> {
 protected:
  BothDisks() {
    if (GetParam())
      d = std::make_unique<InMemory>();
    else
      d = std::make_unique<RealDisks>();
  }
  std::unique_ptr<OpenFile> open(const std::string& name, OpenHow how, int expect = 0) {
    std::unique_ptr<OpenFile> f;
    EXPECT_EQ(d->fs().open(d->root() / name, how, f), expect) << name;
    return f;
  }
  std::unique_ptr<Disks> d;
};

std::span<const uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST_P(BothDisks, OpenModesCreateEmptyAppendOrRefuseAsTheyShould) {
  d->put("HAY.DAT", "ABCDEFGH");
  d->add_folder("SUB");
  struct Case {
    const char* name;
    OpenHow how;
    int error;
  };
  const std::vector<Case> refused = {
      {"FALTA.DAT", OpenHow::UpdateExisting, err::kFileNotFound},
      {"FALTA.DAT", OpenHow::Read, err::kFileNotFound},
      {"FALTA.DAT", OpenHow::Device, err::kFileNotFound},
      {"NO/A.DAT", OpenHow::Update, err::kFileNotFound},  // no such folder
      {"SUB", OpenHow::Update, err::kBadFileName},
      {"SUB", OpenHow::Read, err::kBadFileName},
      {"SUB", OpenHow::Truncate, err::kBadFileName},
  };
  for (const Case& c : refused) open(c.name, c.how, c.error);
  EXPECT_FALSE(d->has("FALTA.DAT"));

  open("NUEVO.DAT", OpenHow::Update);
  EXPECT_EQ(d->get("NUEVO.DAT"), "");
  {
    auto f = open("HAY.DAT", OpenHow::Append);
    ASSERT_EQ(f->write_at(0, bytes("IJ")), 0);
  }
  EXPECT_EQ(d->get("HAY.DAT"), "ABCDEFGHIJ");
  {
    auto f = open("HAY.DAT", OpenHow::Read);
    EXPECT_EQ(f->write_at(0, bytes("xx")), err::kPermissionDenied);
    uint8_t buf[4];
    size_t got = 0;
    ASSERT_EQ(f->read_at(8, buf, got), 0);
    EXPECT_EQ(got, 2u);  // the end of the file
  }
  open("HAY.DAT", OpenHow::Truncate);
  EXPECT_EQ(d->get("HAY.DAT"), "");
}

TEST_P(BothDisks, AWritePastTheEndGrowsTheFileWithZeroBytes) {
  auto f = open("G.DAT", OpenHow::Update);
  ASSERT_EQ(f->write_at(6, bytes("xy")), 0);
  uint64_t size = 0;
  ASSERT_EQ(f->size(size), 0);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(d->get("G.DAT"), std::string(6, '\0') + "xy");
}

TEST_P(BothDisks, NewRemoveAndRenameAnswerAsTheDisksDo) {
  d->put("LISTA.NDX", "old");
  std::unique_ptr<OpenFile> w;
  EXPECT_EQ(d->fs().create_new(d->root() / "LISTA.NDX", d->root() / "LISTA.NDX", w), err::kFileAlreadyExists);
  ASSERT_EQ(d->fs().create_new(d->root() / "LISTA.W1", d->root() / "LISTA.NDX", w), 0);
  ASSERT_EQ(w->write_at(0, bytes("new")), 0);
  w.reset();
  // An open of the file replaced keeps what it had.
  auto old = open("LISTA.NDX", OpenHow::Read);
  ASSERT_EQ(d->fs().rename(d->root() / "LISTA.W1", d->root() / "LISTA.NDX"), 0);
  EXPECT_EQ(d->get("LISTA.NDX"), "new");
  EXPECT_FALSE(d->has("LISTA.W1"));
  uint8_t buf[3];
  size_t got = 0;
  ASSERT_EQ(old->read_at(0, buf, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "old");
  EXPECT_EQ(d->fs().rename(d->root() / "LISTA.W1", d->root() / "X"), err::kFileNotFound);
  EXPECT_EQ(d->fs().remove(d->root() / "LISTA.NDX"), 0);
  EXPECT_EQ(d->fs().remove(d->root() / "LISTA.NDX"), err::kFileNotFound);
  EXPECT_FALSE(d->fs().is_file(d->root() / "LISTA.NDX"));
}

// Two opens of one file are two stations: each one's locks refuse the other, never itself.
TEST_P(BothDisks, LocksOverRangesRefuseOtherOpensOnly) {
  d->put("K.DAT", std::string(16, 'k'));
  auto a = open("K.DAT", OpenHow::Update);
  auto b = open("K.DAT", OpenHow::Update);
  ASSERT_EQ(a->lock({4, 4}, LockKind::Exclusive), 0);
  EXPECT_FALSE(a->locked_by_other({4, 4}, LockKind::Exclusive));
  EXPECT_TRUE(b->locked_by_other({4, 4}, LockKind::Shared));
  // A block of records is refused when any of its records is held.
  EXPECT_TRUE(b->locked_by_other({0, 16}, LockKind::Shared));
  EXPECT_FALSE(b->locked_by_other({8, 8}, LockKind::Exclusive));
  EXPECT_EQ(b->lock({0, 8}, LockKind::Exclusive), err::kPermissionDenied);
  EXPECT_EQ(b->lock({8, 4}, LockKind::Exclusive), 0);

  // A shared lock keeps out writes only.
  ASSERT_EQ(a->lock({12, 4}, LockKind::Shared), 0);
  EXPECT_EQ(b->lock({12, 4}, LockKind::Shared), 0);
  EXPECT_FALSE(a->locked_by_other({12, 4}, LockKind::Shared));
  EXPECT_TRUE(a->locked_by_other({12, 4}, LockKind::Exclusive));

  // Released in its middle, a lock keeps its ends.
  ASSERT_EQ(b->unlock({8, 4}), 0);
  ASSERT_EQ(a->lock({0, 12}, LockKind::Exclusive), 0);
  ASSERT_EQ(a->unlock({4, 4}), 0);
  EXPECT_FALSE(b->locked_by_other({4, 4}, LockKind::Exclusive));
  EXPECT_TRUE(b->locked_by_other({0, 4}, LockKind::Shared));
  EXPECT_TRUE(b->locked_by_other({8, 4}, LockKind::Shared));
  // A read-only open takes a shared lock where an exclusive one is asked for.
  auto r = open("K.DAT", OpenHow::Read);
  ASSERT_EQ(r->lock({4, 4}, LockKind::Exclusive), 0);
  EXPECT_FALSE(b->locked_by_other({4, 4}, LockKind::Shared));
  EXPECT_TRUE(b->locked_by_other({4, 4}, LockKind::Exclusive));
  // Closing an open releases its locks.
  a.reset();
  r.reset();
  EXPECT_FALSE(b->locked_by_other({0, 16}, LockKind::Shared));
  EXPECT_FALSE(b->locked_by_other({12, 4}, LockKind::Exclusive));
  // A lock of the whole file reaches past its end, and its release from the middle on keeps
  // the start.
  ASSERT_EQ(b->lock({0, 0}, LockKind::Exclusive), 0);
  auto c = open("K.DAT", OpenHow::Update);
  EXPECT_TRUE(c->locked_by_other({1000, 4}, LockKind::Shared));
  EXPECT_EQ(c->lock({0, 0}, LockKind::Shared), err::kPermissionDenied);
  ASSERT_EQ(b->unlock({8, 0}), 0);
  EXPECT_FALSE(c->locked_by_other({1000, 4}, LockKind::Exclusive));
  EXPECT_TRUE(c->locked_by_other({4, 4}, LockKind::Shared));
}

// The record files of a program run on either disks alike.
TEST_P(BothDisks, RecordFilesReadZerosPastTheEndAndRefuseALockedRecordWith70) {
  d->put("PARTIAL.DAT", "AAAAAAAABBBB");
  plat::DosPaths paths({{'C', d->root()}}, 'C');
  struct Refuse : plat::ErrorPort {
    std::vector<int> raised;
    void raise(int code, int) override {
      raised.push_back(code);
      throw plat::RuntimeError{code, 0};
    }
  } errors;
  plat::FileTable one(paths, errors, d->fs()), other(paths, errors, d->fs());
  one.open(1, "PARTIAL.DAT", 8);
  other.open(1, "PARTIAL.DAT", 8);
  EXPECT_EQ(one.record_count(1), 2u);
  one.get(1, 2);
  EXPECT_EQ(std::string(one.buffer(1).begin(), one.buffer(1).end()), std::string("BBBB\0\0\0\0", 8));
  one.lock(1, 2);
  one.put(1, 4);
  EXPECT_THROW(other.get(1, 2), plat::RuntimeError);
  other.get(1, 1);
  one.unlock(1, 2);
  other.get(1, 2);
  EXPECT_EQ(errors.raised, std::vector<int>{err::kPermissionDenied});
  EXPECT_EQ(d->get("PARTIAL.DAT"), "AAAAAAAABBBB" + std::string(12, '\0') + "BBBB" + std::string(4, '\0'));
  EXPECT_TRUE(one.exists("PARTIAL.DAT"));
  one.close(1);
  other.close(1);
  one.kill("PARTIAL.DAT");
  EXPECT_FALSE(one.exists("PARTIAL.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Disks, BothDisks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InMemory" : "Posix"; });

// ---- the wrapper that fails on cue ----

using Recorder = testsupport::ErrorRecorder;

struct Faulty {
  plat::testing::MemoryFileSystem mem;
  FaultyFileSystem disks{mem};
  plat::DosPaths paths{{{'C', "/m"}}, 'C'};
  Faulty() { mem.add_folder("/m"); }
};

TEST(FaultyDisks, TheNthMatchingAccessFailsAndAsManyAfterItAsItIsTold) {
  Faulty f;
  f.mem.put("/m/LCI.KMN", std::string(12, 'a'));
  f.disks.add({FileOp::Write, "lci.kmn", err::kDiskFull, 2, 2});  // the 2nd and 3rd writes
  Recorder errors;
  plat::FileTable t(f.paths, errors, f.disks);
  t.open(1, "LCI.KMN", 4);
  t.open(2, "OTRO.KMN", 4);
  std::memcpy(t.buffer(1).data(), "1111", 4);
  t.put(1, 1);
  t.put(2, 1);  // another file: not counted
  t.get(1, 2);  // a read: not counted
  std::memcpy(t.buffer(1).data(), "2222", 4);
  const int line = __LINE__ + 1;
  EXPECT_THROW(t.put(1, 2), plat::RuntimeError);
  ASSERT_EQ(errors.raised.size(), 1u);
  EXPECT_EQ(errors.raised[0], std::make_pair(err::kDiskFull, line));
  // Nothing of the failed write reached the file.
  EXPECT_EQ(*f.mem.contents("/m/LCI.KMN"), "1111" + std::string(8, 'a'));
  // Retried by the trap: the 3rd write fails too, the 4th goes through.
  errors.retries_left = 5;
  t.put(1, 2);
  EXPECT_EQ(errors.raised.size(), 2u);
  EXPECT_EQ(*f.mem.contents("/m/LCI.KMN"), "11112222aaaa");
  EXPECT_EQ(f.disks.count(FileOp::Write, "LCI.KMN"), 4);
  EXPECT_EQ(f.disks.failed(), 2);
}

TEST(FaultyDisks, EveryErrorNumberReachesTheProgramFromEveryKindOfAccess) {
  struct Case {
    FileOp op;
    int error;
    std::function<void(plat::FileTable&)> call;
  };
  const std::vector<Case> cases = {
      {FileOp::Open, err::kFileNotFound, [](plat::FileTable& t) { t.open(1, "A.KMN", 4); }},
      {FileOp::Read, err::kDeviceIo, [](plat::FileTable& t) { t.open(1, "A.KMN", 4), t.get(1, 1); }},
      {FileOp::Write, err::kDiskFull, [](plat::FileTable& t) { t.open(1, "A.KMN", 4), t.put(1, 1); }},
      {FileOp::Lock, err::kPermissionDenied, [](plat::FileTable& t) { t.open(1, "A.KMN", 4), t.lock(1, 1); }},
      {FileOp::Remove, err::kPathFileAccess, [](plat::FileTable& t) { t.kill("A.KMN"); }},
  };
  for (const Case& c : cases) {
    Faulty f;
    f.mem.put("/m/A.KMN", "abcd");
    f.disks.add({c.op, "", c.error});
    Recorder errors;
    plat::FileTable t(f.paths, errors, f.disks);
    EXPECT_THROW(c.call(t), plat::RuntimeError);
    ASSERT_EQ(errors.raised.size(), 1u);
    EXPECT_EQ(errors.raised[0].first, c.error);
    EXPECT_EQ(*f.mem.contents("/m/A.KMN"), "abcd");
  }
}

// An export whose write fails at the close and is then retried holds every byte once.
TEST(FaultyDisks, ARetriedSequentialWriteHoldsItsBytesOnce) {
  Faulty f;
  f.disks.add({FileOp::Write, "CUA001.CSV", err::kDiskFull, 2});
  Recorder errors;
  plat::SeqFiles seq(f.paths, errors, f.disks);
  seq.open_output(3, "CUA001.CSV");
  seq.write(3, std::string(70000, 'x'));  // past the buffer: the first write
  seq.write(3, "\r\n\x1a");
  errors.retries_left = 1;
  seq.close(3);
  ASSERT_EQ(errors.raised.size(), 1u);
  EXPECT_EQ(errors.raised[0].first, err::kDiskFull);
  EXPECT_EQ(*f.mem.contents("/m/CUA001.CSV"), std::string(70000, 'x') + "\r\n\x1a");
}

// A sort whose work file cannot be written leaves its output as it was and no work file.
TEST(FaultyDisks, ASortThatFailsOnItsWorkFileLeavesTheOutputAsItWas) {
  const std::string params = "2\\1\\0\\0\\C:I.NDX\\C:I.NDX\\0\\4\\N\\N\\0\\1\\4\\A\\A\\0\\Y\\0";
  for (FileOp op : {FileOp::Create, FileOp::Write, FileOp::Sync, FileOp::Rename}) {
    Faulty f;
    f.mem.put("/m/I.NDX", "dddbbbcccaaa");
    f.disks.add({op, "I.NDX", err::kDiskFull});
    auto resolve = [&](std::string_view dos, fs::path& out) { return f.paths.resolve(dos, out) == 0; };
    int16_t code = 0, count = 0;
    sortkit::autosort(params, code, count, resolve, f.disks);
    EXPECT_EQ(code, sortkit::sort_error::output_unwritable) << int(op);
    EXPECT_EQ(f.mem.files(), std::vector<fs::path>{"/m/I.NDX"}) << int(op);
    EXPECT_EQ(*f.mem.contents("/m/I.NDX"), "dddbbbcccaaa");
  }
  Faulty f;
  f.mem.put("/m/I.NDX", "dddbbbcccaaa");
  auto resolve = [&](std::string_view dos, fs::path& out) { return f.paths.resolve(dos, out) == 0; };
  int16_t code = -1, count = 0;
  sortkit::autosort("2\\1\\0\\0\\C:I.NDX\\C:I.NDX\\0\\3\\N\\N\\0\\1\\3\\A\\A\\0\\Y\\0", code, count, resolve, f.disks);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(*f.mem.contents("/m/I.NDX"), "aaabbbcccddd");
}

}  // namespace
