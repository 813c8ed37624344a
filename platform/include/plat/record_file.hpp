// Random files of fixed-length records, numbered from 1, with single-record locks, over the
// machine's file-system port (file_system.hpp).
//
// On the computer's disks locks are open-file-description locks: classic POSIX locks would
// vanish when any other descriptor of the same file is closed in the process. Linux locks are
// advisory, so a read or write of a record that another open holds locked is refused here with
// error 70, as the old platform refused it: the port's lock test of the record's bytes comes
// before each access.
#pragma once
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
  ByteRange bytes_of(uint32_t recno) const { return {uint64_t(recno - 1) * uint64_t(len_), uint64_t(len_)}; }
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
  const DosPaths& paths_;
  ErrorPort& errors_;
  FileSystem& fs_;
  std::array<std::unique_ptr<Open>, kSlots> files_;
};

}  // namespace plat
