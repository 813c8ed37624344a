// Random files of fixed-length records, numbered from 1, with single-record locks.
//
// Locks are open-file-description locks: classic POSIX locks would vanish when any other
// descriptor of the same file is closed in the process. Linux locks are advisory, so a read or
// write of a record that another open holds locked is refused here with error 70, as the old
// platform refused it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <source_location>
#include <span>
#include <string>
#include <vector>

#include "plat/dos_paths.hpp"
#include "plat/errors.hpp"

namespace plat {

enum class OpenMode {
  Create,   // a missing file is created empty
  Existing  // the file must exist: missing is error 53, and nothing is created
};

// One open random file (the POSIX side; no error policy).
class RecordFile {
 public:
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // 0 or an error number.
  static int open(const std::filesystem::path& path, int record_length, OpenMode mode,
                  std::unique_ptr<RecordFile>& out);
  int read(uint32_t recno, uint8_t* buf) const;         // past the end: zero bytes
  int write(uint32_t recno, const uint8_t* buf) const;  // past the end: the file grows
  int lock(uint32_t recno) const;
  int unlock(uint32_t recno) const;
  // Records in the file (a partial last record counts).
  uint32_t record_count() const;
  int record_length() const { return len_; }
  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_; }

 private:
  RecordFile(int fd, int len, std::filesystem::path p) : fd_(fd), len_(len), path_(std::move(p)) {}
  bool locked_by_other(uint32_t recno, bool for_write) const;
  int fd_;
  int len_;
  std::filesystem::path path_;
};

// The numbered files of one program run, each with its record buffer, and the error policy:
// every failing access goes to the ErrorPort and is repeated when it says so.
class FileTable {
 public:
  FileTable(const DosPaths& paths, ErrorPort& errors) : paths_(paths), errors_(errors) {}

  using Loc = std::source_location;
  void open(int number, std::string_view dos_name, int record_length, OpenMode mode = OpenMode::Create,
            Loc loc = Loc::current());
  void get(int number, uint32_t recno, Loc loc = Loc::current());
  void put(int number, uint32_t recno, Loc loc = Loc::current());
  void lock(int number, uint32_t recno, Loc loc = Loc::current());
  void unlock(int number, uint32_t recno, Loc loc = Loc::current());
  void close(int number);
  void close_all();
  bool is_open(int number) const { return files_.count(number) != 0; }
  uint32_t record_count(int number, Loc loc = Loc::current());
  // The file's record buffer: fields are laid over it; get fills it, put writes it.
  std::span<uint8_t> buffer(int number, Loc loc = Loc::current());
  // Deletes a file; a missing file is error 53.
  void kill(std::string_view dos_name, Loc loc = Loc::current());
  bool exists(std::string_view dos_name) const;
  const DosPaths& paths() const { return paths_; }
  ErrorPort& errors() { return errors_; }

 private:
  struct Open {
    std::unique_ptr<RecordFile> file;
    std::vector<uint8_t> buf;
  };
  Open& slot(int number, const Loc& loc);
  void check_recno(uint32_t recno, const Loc& loc);
  const DosPaths& paths_;
  ErrorPort& errors_;
  std::map<int, Open> files_;
};

// Largest record number the files address (the kardex line count is exact up to 2^24).
constexpr uint32_t kMaxRecordNumber = 16777216;

}  // namespace plat
