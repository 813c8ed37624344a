// Sequential output files (the CSV export): created afresh, written in order, closed.
#pragma once
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "plat/dos_paths.hpp"
#include "plat/errors.hpp"
#include "plat/file_system.hpp"

namespace plat {

class SeqFiles {
 public:
  // Without a file system, the computer's disks.
  SeqFiles(const DosPaths& paths, ErrorPort& errors) : SeqFiles(paths, errors, posix_file_system()) {}
  SeqFiles(const DosPaths& paths, ErrorPort& errors, FileSystem& fs) : paths_(paths), errors_(errors), fs_(fs) {}
  ~SeqFiles();
  using Loc = std::source_location;
  // Opens for output: an existing file is emptied.
  void open_output(int number, std::string_view dos_name, Loc loc = Loc::current());
  void write(int number, std::string_view bytes, Loc loc = Loc::current());
  // Writes what is still buffered and closes. A write that fails here (the disk is full) is
  // an error of the close, reported like any other, so that an export cut short never looks
  // finished; after a retry the rest is written again.
  void close(int number, Loc loc = Loc::current());
  void close_all(Loc loc = Loc::current());
  bool is_open(int number) const { return files_.count(number) != 0; }

 private:
  struct Out {
    std::unique_ptr<OpenFile> file;
    uint64_t written = 0;  // bytes in the file: where the pending ones go
    std::string pending;
  };
  int flush(Out& o);
  void discard_all();  // the end of a run that never closed its files: no one to tell
  const DosPaths& paths_;
  ErrorPort& errors_;
  FileSystem& fs_;
  std::map<int, Out> files_;
};

}  // namespace plat
