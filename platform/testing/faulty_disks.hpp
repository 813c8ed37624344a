// Disks that fail on cue: a wrapper over other disks that makes the nth matching access of a
// file fail with a chosen error (61 the disk is full, 57 an I/O error, 70 a lock of another
// station, 53, 75...), so that a test shows what a program does when that happens there, and
// what the files hold afterwards. A failed access changes nothing on the disks below. A work
// file made beside a file (create_new) counts as that file, a rename as the file replaced.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plat/file_system.hpp"

namespace plat::testing {

enum class FileOp { Open, Create, Read, Write, Lock, Unlock, Sync, Remove, Rename };

struct Fault {
  FileOp op;
  std::string file;  // the file's name (its last component, any case); empty: every file
  int error;
  int nth = 1;    // the nth matching access, counted from when the fault is added, fails...
  int times = 1;  // ...and the ones after it up to this many in all (0: every one from then on)
};

// A change that reached the disks below: bytes written at an offset (kAtTheEnd: appended), or
// a file emptied by its open.
struct Written {
  static constexpr uint64_t kAtTheEnd = UINT64_MAX;
  std::filesystem::path file;
  uint64_t offset = 0;
  std::string bytes;
  bool emptied = false;
};

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& below) : below_(below) {}

  // When set, every write and emptying that goes through is kept in `journal`, in order: what
  // the files held at any moment of a run follows from what they held before it.
  bool keep_journal = false;
  std::vector<Written> journal;

  void add(Fault f) { faults_.push_back({std::move(f), 0}); }
  // Accesses of this kind to the file so far, failed ones included.
  int count(FileOp op, std::string_view file) const;
  // Accesses failed so far.
  int failed() const { return failed_; }

  // The error of an access about to be made, or 0 to let it through; counts it.
  int check(FileOp op, const std::filesystem::path& p);

  int open(const std::filesystem::path& p, OpenHow how, std::unique_ptr<OpenFile>& out) override;
  int create_new(const std::filesystem::path& p, const std::filesystem::path& like,
                 std::unique_ptr<OpenFile>& out) override;
  int remove(const std::filesystem::path& p) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool is_file(const std::filesystem::path& p) override { return below_.is_file(p); }

 private:
  struct Armed {
    Fault fault;
    int seen;
  };
  FileSystem& below_;
  std::vector<Armed> faults_;
  std::map<std::pair<FileOp, std::string>, int> counts_;
  int failed_ = 0;
};

}  // namespace plat::testing
