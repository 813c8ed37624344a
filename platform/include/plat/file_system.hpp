// The machine's disks: the one port every file access of the system goes through (record files,
// sequential files, the sort kit's work files, the printer's spool file). Beside the POSIX disks
// the test station has disks in memory and a wrapper that fails a chosen access, so that what a
// program does when the disk fills or a record stays locked can be shown without a real failure.
//
// Every operation answers 0 or one of the old error numbers (errors.hpp), never errno: what an
// error means to a program is decided once, here, for every file kind alike. Reads, writes and
// locks take byte ranges, so that one record and a block of consecutive records are the same
// call, and a lock test covers a whole range at once.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace plat {

// Bytes [offset, offset + length) of a file; a length of 0 reaches to the end of the file,
// however far it grows (a lock of a whole file is {0, 0}).
struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;
  uint64_t end() const { return length == 0 ? UINT64_MAX : offset + length; }
  bool overlaps(ByteRange o) const { return offset < o.end() && o.offset < end(); }
};

enum class LockKind {
  Shared,    // keeps out writes of other opens (what a read-only open can take)
  Exclusive  // keeps out every access of other opens
};

// One open of a file: an open-file description, the owner of its locks. Locks of one open never
// refuse that open's own accesses; closing it (destroying it) releases them.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Reads out.size() bytes at `offset`; `got` is how many the file had there (fewer at its end).
  virtual int read_at(uint64_t offset, std::span<uint8_t> out, size_t& got) = 0;
  // Writes every byte at `offset`; past the end the file grows, the gap reading as zero bytes.
  // An open made for appending writes at the end whatever the offset. An open that cannot
  // write (read-only) refuses with 70, as a locked file.
  virtual int write_at(uint64_t offset, std::span<const uint8_t> bytes) = 0;
  virtual int size(uint64_t& out) = 0;
  // The written bytes reach the disk.
  virtual int sync() = 0;
  // Takes a lock without waiting: 70 when another open holds a lock over the range that
  // conflicts. A lock over a range this open already holds replaces it there. An open that
  // cannot write takes a shared lock where an exclusive one is asked for (and cannot write).
  virtual int lock(ByteRange r, LockKind kind) = 0;
  virtual int unlock(ByteRange r) = 0;
  // True when another open holds a lock over some byte of the range that refuses an access of
  // this kind: Shared asks for a read (refused by an exclusive lock), Exclusive for a write
  // (refused by any lock).
  virtual bool locked_by_other(ByteRange r, LockKind access) = 0;
};

enum class OpenHow {
  Update,          // read and write; a missing file is created empty; read-only when writing is refused
  UpdateExisting,  // the same, but a missing file is 53 and nothing is created
  Read,            // read only; the file must exist
  Truncate,        // write only; created, or emptied when it exists
  Append,          // write only, at the end; created when missing
  Device           // write only; never created (a printer device)
};
// Update, UpdateExisting and Read open regular files only: anything else is 64.

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const std::filesystem::path& p, OpenHow how, std::unique_ptr<OpenFile>& out) = 0;
  // A file that must not exist yet (58 when it does), for writing; it takes the permissions of
  // `like` when that file exists (a work file that is renamed over `like` afterwards).
  virtual int create_new(const std::filesystem::path& p, const std::filesystem::path& like,
                         std::unique_ptr<OpenFile>& out) = 0;
  // Deletes a file (53 when missing); opens of it keep their bytes.
  virtual int remove(const std::filesystem::path& p) = 0;
  // Moves a file over another in one step: the target is either the old or the new file.
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual bool is_file(const std::filesystem::path& p) = 0;
};

// The disks of the computer: open-file-description locks, close-on-exec descriptors.
FileSystem& posix_file_system();

}  // namespace plat
