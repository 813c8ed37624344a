#include "plat/record_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

int errno_to_error(int e) {
  switch (e) {
    case ENOENT: return err::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT: return err::kDiskFull;
    case ENAMETOOLONG: return err::kBadFileName;
    case EISDIR:
    case ENOTDIR: return err::kBadFileName;
    default: return err::kDeviceIo;
  }
}

}  // namespace

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

int RecordFile::open(const std::filesystem::path& path, int len, OpenMode mode, std::unique_ptr<RecordFile>& out) {
  if (len <= 0) return err::kBadRecordNumber;
  int flags = O_RDWR | O_CLOEXEC | (mode == OpenMode::Create ? O_CREAT : 0);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno_to_error(errno);
  struct stat st{};
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return err::kBadFileName;
  }
  out.reset(new RecordFile(fd, len, path));
  return 0;
}

bool RecordFile::locked_by_other(uint32_t recno, bool for_write) const {
  struct flock fl{};
  fl.l_type = for_write ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(recno - 1) * len_;
  fl.l_len = len_;
  if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

int RecordFile::read(uint32_t recno, uint8_t* buf) const {
  if (locked_by_other(recno, false)) return err::kPermissionDenied;
  off_t off = off_t(recno - 1) * len_;
  size_t done = 0;
  while (done < size_t(len_)) {
    ssize_t n = ::pread(fd_, buf + done, size_t(len_) - done, off + off_t(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_to_error(errno);
    }
    if (n == 0) break;
    done += size_t(n);
  }
  // Past the end of the file: zero bytes, the same bytes as a hole in a grown file.
  std::memset(buf + done, 0, size_t(len_) - done);
  return 0;
}

int RecordFile::write(uint32_t recno, const uint8_t* buf) const {
  if (locked_by_other(recno, true)) return err::kPermissionDenied;
  off_t off = off_t(recno - 1) * len_;
  size_t done = 0;
  while (done < size_t(len_)) {
    ssize_t n = ::pwrite(fd_, buf + done, size_t(len_) - done, off + off_t(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? err::kPermissionDenied : errno_to_error(errno);
    }
    done += size_t(n);
  }
  return 0;
}

int RecordFile::lock(uint32_t recno) const {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(recno - 1) * len_;
  fl.l_len = len_;
  if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
  if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
  if (errno == EBADF) {
    // A file opened read-only cannot take a write lock; try a shared one.
    fl.l_type = F_RDLCK;
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
  }
  return errno_to_error(errno);
}

int RecordFile::unlock(uint32_t recno) const {
  struct flock fl{};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(recno - 1) * len_;
  fl.l_len = len_;
  if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
  return errno_to_error(errno);
}

uint32_t RecordFile::record_count() const {
  struct stat st{};
  if (fstat(fd_, &st) != 0) return 0;
  return uint32_t((st.st_size + len_ - 1) / len_);
}

// ---- FileTable ----

FileTable::Open& FileTable::slot(int number, const Loc& loc) {
  for (;;) {
    auto it = files_.find(number);
    if (it != files_.end()) return it->second;
    errors_.raise(err::kBadFileNumber, int(loc.line()));
  }
}

void FileTable::check_recno(uint32_t recno, const Loc& loc) {
  while (recno < 1 || recno > kMaxRecordNumber) errors_.raise(err::kBadRecordNumber, int(loc.line()));
}

void FileTable::open(int number, std::string_view dos_name, int record_length, OpenMode mode, Loc loc) {
  for (;;) {
    int e = 0;
    if (number < 1 || number > 255) {
      e = err::kBadFileNumber;
    } else if (files_.count(number)) {
      e = err::kFileAlreadyOpen;
    } else {
      std::filesystem::path p;
      e = paths_.resolve(dos_name, p);
      std::unique_ptr<RecordFile> f;
      if (!e) e = RecordFile::open(p, record_length, mode, f);
      if (!e) {
        Open o;
        o.file = std::move(f);
        o.buf.assign(size_t(record_length), 0);
        files_.emplace(number, std::move(o));
        return;
      }
    }
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::get(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  for (;;) {
    Open& o = slot(number, loc);
    int e = o.file->read(recno, o.buf.data());
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::put(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  for (;;) {
    Open& o = slot(number, loc);
    int e = o.file->write(recno, o.buf.data());
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::lock(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  for (;;) {
    int e = slot(number, loc).file->lock(recno);
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::unlock(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  for (;;) {
    int e = slot(number, loc).file->unlock(recno);
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::close(int number) { files_.erase(number); }
void FileTable::close_all() { files_.clear(); }

uint32_t FileTable::record_count(int number, Loc loc) { return slot(number, loc).file->record_count(); }

std::span<uint8_t> FileTable::buffer(int number, Loc loc) { return slot(number, loc).buf; }

void FileTable::kill(std::string_view dos_name, Loc loc) {
  for (;;) {
    std::filesystem::path p;
    int e = paths_.resolve(dos_name, p);
    if (!e && ::unlink(p.c_str()) != 0) e = errno_to_error(errno);
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

bool FileTable::exists(std::string_view dos_name) const {
  std::filesystem::path p;
  std::error_code ec;
  return paths_.resolve(dos_name, p) == 0 && std::filesystem::is_regular_file(p, ec);
}

}  // namespace plat
