// Random files of fixed-length records, numbered from 1, with single-record locks, over the
// machine's file-system port (file_system.hpp).
//
// On the computer's disks locks are open-file-description locks: classic POSIX locks would
// vanish when any other descriptor of the same file is closed in the process. Linux locks are
// advisory, so a read or write of a record that another open holds locked is refused here with
// error 70, as the old platform refused it: the port's lock test of the record's bytes comes
// before each access.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <source_location>
#include <span>
#include <string>
#include <vector>

#include "plat/dos_paths.hpp"
#include "plat/errors.hpp"
#include "plat/file_system.hpp"

namespace plat {

enum class OpenMode {
  Create,   // a missing file is created empty
  Existing  // the file must exist: missing is error 53, and nothing is created
};

// One open random file (no error policy).
class RecordFile {
 public:
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // 0 or an error number. Without a file system, the computer's disks.
  static int open(const std::filesystem::path& path, int record_length, OpenMode mode,
                  std::unique_ptr<RecordFile>& out);
  static int open(FileSystem& fs, const std::filesystem::path& path, int record_length, OpenMode mode,
                  std::unique_ptr<RecordFile>& out);
  int read(uint32_t recno, uint8_t* buf) const;         // past the end: zero bytes
  int write(uint32_t recno, const uint8_t* buf) const;  // past the end: the file grows
  // `count` consecutive records from `first` with one access, after one lock test of all their
  // bytes. When another open holds a lock over any of them: `locked`, and nothing is done.
  int read_block(uint32_t first, uint32_t count, uint8_t* buf, bool& locked) const;
  int write_block(uint32_t first, uint32_t count, const uint8_t* buf, bool& locked) const;
  // The lock of one record, and its release (a read-only open takes a shared lock).
  int lock(uint32_t recno) const;
  int unlock(uint32_t recno) const;
  // The lock of the whole file, records past its end too, and its release: while it is held,
  // every other open's lock, read and write of any record is refused with error 70.
  int lock_whole() const;
  int unlock_whole() const;
  // Records in the file (a partial last record counts).
  uint32_t record_count() const;
  int record_length() const { return len_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  RecordFile(std::unique_ptr<OpenFile> file, int len, std::filesystem::path p);
  ByteRange bytes_of(uint32_t recno, uint32_t count = 1) const {
    return {uint64_t(recno - 1) * uint64_t(len_), uint64_t(count) * uint64_t(len_)};
  }
  std::unique_ptr<OpenFile> file_;
  int len_;
  std::filesystem::path path_;
};

// Largest record number the files address (the kardex line count is exact up to 2^24).
constexpr uint32_t kMaxRecordNumber = 16777216;

// The numbered files of one program run, each with its record buffer, and the error policy:
// every failing access goes to the ErrorPort and is repeated when it says so.
class FileTable {
 public:
  // Without a file system, the computer's disks.
  FileTable(const DosPaths& paths, ErrorPort& errors) : FileTable(paths, errors, posix_file_system()) {}
  FileTable(const DosPaths& paths, ErrorPort& errors, FileSystem& fs) : paths_(paths), errors_(errors), fs_(fs) {}

  using Loc = std::source_location;
  void open(int number, std::string_view dos_name, int record_length, OpenMode mode = OpenMode::Create,
            Loc loc = Loc::current());
  void get(int number, uint32_t recno, Loc loc = Loc::current());
  void put(int number, uint32_t recno, Loc loc = Loc::current());
  // Records first to first + count - 1 with one access of their bytes (out / bytes hold count
  // records), after one lock test of the whole range: at that instant the same answer as a
  // test of each record. When another open holds a lock over any of them, nothing is read or
  // written and false comes back: the caller then takes those records one at a time, so that
  // the locked one goes through the error trap (70, tried again) exactly as a single access
  // does. Any other error goes to the trap as a single access's would.
  bool get_block(int number, uint32_t first, uint32_t count, std::span<uint8_t> out, Loc loc = Loc::current());
  bool put_block(int number, uint32_t first, uint32_t count, std::span<const uint8_t> bytes,
                 Loc loc = Loc::current());
  void lock(int number, uint32_t recno, Loc loc = Loc::current());
  void unlock(int number, uint32_t recno, Loc loc = Loc::current());
  // For a run that rewrites a whole file: held from the run's first access of the file to its
  // end (closing the file releases it too), so that a second run, or a report reading the file,
  // on another station waits in the trap's retry of error 70 until this run is over instead of
  // interleaving with it. Refused while another open holds any lock of the file; retried.
  void lock_file(int number, Loc loc = Loc::current());
  void unlock_file(int number, Loc loc = Loc::current());
  void close(int number);
  void close_all();
  bool is_open(int number) const { return number >= 0 && number < kSlots && files_[size_t(number)] != nullptr; }
  uint32_t record_count(int number, Loc loc = Loc::current());
  // The file's record buffer: fields are laid over it; get fills it, put writes it.
  std::span<uint8_t> buffer(int number, Loc loc = Loc::current());
  // Deletes a file; a missing file is error 53.
  void kill(std::string_view dos_name, Loc loc = Loc::current());
  bool exists(std::string_view dos_name) const;
  const DosPaths& paths() const { return paths_; }
  ErrorPort& errors() { return errors_; }
  FileSystem& file_system() const { return fs_; }

 private:
  struct Open {
    std::unique_ptr<RecordFile> file;
    std::vector<uint8_t> buf;
  };
  // File numbers run from 1 to 255; a slot per number makes the look-up of every access an index.
  static constexpr int kSlots = 256;
  Open& slot(int number, const Loc& loc);
  [[gnu::cold]] Open& missing_slot(int number, const Loc& loc);
  [[gnu::cold]] void bad_recno(uint32_t recno, const Loc& loc);
  void check_recno(uint32_t recno, const Loc& loc) {
    if (recno < 1 || recno > kMaxRecordNumber) [[unlikely]]
      bad_recno(recno, loc);
  }
  // The error policy of every access: `access` returns 0 or an error number; each error goes to
  // the error port at the caller's line, and the access is made again when raise() returns.
  template <class Access>
  void until_done(const Loc& loc, Access access);
  const DosPaths& paths_;
  ErrorPort& errors_;
  FileSystem& fs_;
  std::array<std::unique_ptr<Open>, kSlots> files_;
};

// A pass that reads records in ascending order, a block of consecutive ones at a time: get
// brings each record into the file's record buffer, as FileTable::get does, from a block read
// with one access when no other open holds a lock over it, and else with a single access of
// its own (which waits in the trap for a locked one). Records are read when the pass first
// reaches their block, not each at its turn: a pass that must see a record as it is at its
// turn takes it with FileTable::get.
class BlockReader {
 public:
  // A pass over file `number` that reads no record beyond `last` in a block.
  BlockReader(FileTable& files, int number, uint32_t last);
  void get(uint32_t recno, std::source_location loc = std::source_location::current());
  // Accesses of the file so far (a block read counts one) and the records they brought.
  long long accesses = 0, records = 0;

 private:
  FileTable& files_;
  int number_;
  uint32_t last_;
  size_t length_;
  uint32_t block_first_ = 0, block_count_ = 0;  // the block held; none while block_count_ is 0
  bool single_ = false;                         // the held range goes a record at a time
  std::vector<uint8_t> block_;
};

// A pass that writes records in ascending order, consecutive ones gathered into a block that is
// written with one access: put takes the file's record buffer as the record, as FileTable::put
// does. The block is written when it is full, before a record that does not follow it, and at
// flush, which the pass must end with. A block another open holds a lock over is written a
// record at a time, each waiting in the trap for a locked one (the record buffer is left as it
// was).
class BlockWriter {
 public:
  BlockWriter(FileTable& files, int number);
  void put(uint32_t recno, std::source_location loc = std::source_location::current());
  void flush(std::source_location loc = std::source_location::current());
  // Accesses of the file so far (a block written counts one) and the records they wrote.
  long long accesses = 0, records = 0;

 private:
  FileTable& files_;
  int number_;
  size_t length_;
  uint32_t per_block_;
  uint32_t block_first_ = 0, block_count_ = 0;
  std::vector<uint8_t> block_;
};

// A pass that reads, changes and writes back records first to last in ascending order, a block
// at a time: each(recno, record) changes the record's bytes in place. A block another open
// holds a lock over (for the read or for the write) goes a record at a time through the file's
// record buffer, each record read, changed and written with single accesses that wait in the
// trap for a locked one. A pass interrupted by an error leaves the blocks before it written,
// and the records before it of the block it was in when that went a record at a time.
struct RewritePass {
  // Accesses of the file (a block's read or write counts one) and records rewritten.
  long long accesses = 0, records = 0;
  template <class Each>
  void run(FileTable& files, int number, uint32_t first, uint32_t last, Each&& each,
           std::source_location loc = std::source_location::current());
};

// Records of a block: as many as fill about 16 KiB, one at least.
uint32_t records_per_block(size_t record_length);

template <class Each>
void RewritePass::run(FileTable& files, int number, uint32_t first, uint32_t last, Each&& each,
                      std::source_location loc) {
  const size_t len = files.buffer(number, loc).size();
  const uint32_t per_block = records_per_block(len);
  std::vector<uint8_t> block;
  for (uint32_t at = first; at >= first && at <= last;) {
    const uint32_t count = std::min<uint32_t>(per_block, last - at + 1);
    block.resize(size_t(count) * len);
    if (files.get_block(number, at, count, block, loc)) {
      ++accesses;
      for (uint32_t i = 0; i < count; ++i) each(at + i, std::span<uint8_t>(block.data() + size_t(i) * len, len));
      if (files.put_block(number, at, count, block, loc)) {
        ++accesses;
        records += count;
        at += count;
        continue;
      }
      // The read went through; the records, changed, are written one at a time.
      for (uint32_t i = 0; i < count; ++i) {
        std::copy_n(block.data() + size_t(i) * len, len, files.buffer(number, loc).begin());
        files.put(number, at + i, loc);
      }
      accesses += count;
      records += count;
      at += count;
      continue;
    }
    for (uint32_t i = 0; i < count; ++i) {
      files.get(number, at + i, loc);
      each(at + i, files.buffer(number, loc));
      files.put(number, at + i, loc);
    }
    accesses += 2 * count;
    records += count;
    at += count;
  }
}

}  // namespace plat
