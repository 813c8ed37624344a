#include "plat/record_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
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

constexpr size_t kGuardPage = 4096;

}  // namespace

RecordFile::RecordFile(int fd, int len, std::filesystem::path p) : fd_(fd), len_(len), path_(std::move(p)) {
  // Without the page (no memory, an old kernel) the bookkeeping is never trusted: every access
  // asks the kernel, which is always right, only slower.
  void* page = ::mmap(nullptr, kGuardPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  if (::madvise(page, kGuardPage, MADV_WIPEONFORK) != 0) {
    ::munmap(page, kGuardPage);
    return;
  }
  owner_ = static_cast<uint8_t*>(page);
  *owner_ = 1;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
  if (owner_) ::munmap(owner_, kGuardPage);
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

std::vector<RecordFile::Held>::iterator RecordFile::find_held(uint32_t recno) const {
  return std::lower_bound(held_.begin(), held_.end(), recno, [](const Held& h, uint32_t r) { return h.recno < r; });
}

// True when a lock this open holds on the record already keeps out every lock of another open
// that would refuse the access: any lock of its own for a read (no other open can hold a write
// lock over it), a write lock for a write.
bool RecordFile::holds(uint32_t recno, bool for_write) const {
  if (held_.empty() || !owner_ || *owner_ == 0) return false;
  auto it = find_held(recno);
  return it != held_.end() && it->recno == recno && (it->exclusive || !for_write);
}

void RecordFile::remember(uint32_t recno, bool exclusive) const {
  auto it = find_held(recno);
  if (it != held_.end() && it->recno == recno) {
    it->exclusive = exclusive;
    return;
  }
  try {
    held_.insert(it, Held{recno, exclusive});
  } catch (const std::bad_alloc&) {
    // The lock is held all the same; unremembered, its record is only asked about each time.
  }
}

void RecordFile::forget(uint32_t recno) const {
  auto it = find_held(recno);
  if (it != held_.end() && it->recno == recno) held_.erase(it);
}

bool RecordFile::locked_by_other(uint32_t recno, bool for_write) const {
  if (holds(recno, for_write)) return false;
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
  const off_t off = off_t(recno - 1) * len_;
  // A whole record in one call is the common case; a short count is the end of the file or an
  // interrupted call, finished below.
  const ssize_t n = ::pread(fd_, buf, size_t(len_), off);
  if (n == len_) [[likely]]
    return 0;
  if (n < 0 && errno != EINTR) return errno_to_error(errno);
  return read_rest(buf, off, n < 0 ? 0 : size_t(n));
}

int RecordFile::read_rest(uint8_t* buf, int64_t off, size_t done) const {
  while (done < size_t(len_)) {
    ssize_t n = ::pread(fd_, buf + done, size_t(len_) - done, off_t(off) + off_t(done));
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
  const off_t off = off_t(recno - 1) * len_;
  const ssize_t n = ::pwrite(fd_, buf, size_t(len_), off);
  if (n == len_) [[likely]]
    return 0;
  if (n < 0 && errno != EINTR) return errno == EBADF ? err::kPermissionDenied : errno_to_error(errno);
  return write_rest(buf, off, n < 0 ? 0 : size_t(n));
}

int RecordFile::write_rest(const uint8_t* buf, int64_t off, size_t done) const {
  while (done < size_t(len_)) {
    ssize_t n = ::pwrite(fd_, buf + done, size_t(len_) - done, off_t(off) + off_t(done));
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
  if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
    remember(recno, true);
    return 0;
  }
  if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
  if (errno == EBADF) {
    // A file opened read-only cannot take a write lock; try a shared one.
    fl.l_type = F_RDLCK;
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
      remember(recno, false);
      return 0;
    }
    if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
  }
  return errno_to_error(errno);
}

int RecordFile::unlock(uint32_t recno) const {
  // Forgotten first: should the release fail, the record is simply asked about again.
  forget(recno);
  struct flock fl{};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(recno - 1) * len_;
  fl.l_len = len_;
  if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
  return errno_to_error(errno);
}

int RecordFile::lock_whole() const {
  // l_len 0: from the start to whatever end the file ever reaches.
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
  if (errno == EBADF) {
    fl.l_type = F_RDLCK;
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
  }
  if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
  return errno_to_error(errno);
}

int RecordFile::unlock_whole() const {
  // Record locks of this open inside the range go too.
  held_.clear();
  struct flock fl{};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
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
  if (number >= 0 && number < kSlots) [[likely]]
    if (Open* o = files_[size_t(number)].get()) [[likely]]
      return *o;
  return missing_slot(number, loc);
}

FileTable::Open& FileTable::missing_slot(int number, const Loc& loc) {
  for (;;) {
    errors_.raise(err::kBadFileNumber, int(loc.line()));
    if (is_open(number)) return *files_[size_t(number)];
  }
}

void FileTable::bad_recno(uint32_t recno, const Loc& loc) {
  while (recno < 1 || recno > kMaxRecordNumber) errors_.raise(err::kBadRecordNumber, int(loc.line()));
}

void FileTable::open(int number, std::string_view dos_name, int record_length, OpenMode mode, Loc loc) {
  for (;;) {
    int e = 0;
    if (number < 1 || number > 255) {
      e = err::kBadFileNumber;
    } else if (files_[size_t(number)]) {
      e = err::kFileAlreadyOpen;
    } else {
      std::filesystem::path p;
      e = paths_.resolve(dos_name, p);
      std::unique_ptr<RecordFile> f;
      if (!e) e = RecordFile::open(p, record_length, mode, f);
      if (!e) {
        auto o = std::make_unique<Open>();
        o->file = std::move(f);
        o->buf.assign(size_t(record_length), 0);
        files_[size_t(number)] = std::move(o);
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

void FileTable::lock_file(int number, Loc loc) {
  for (;;) {
    int e = slot(number, loc).file->lock_whole();
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::unlock_file(int number, Loc loc) {
  for (;;) {
    int e = slot(number, loc).file->unlock_whole();
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::close(int number) {
  if (is_open(number)) files_[size_t(number)].reset();
}

void FileTable::close_all() {
  for (auto& f : files_) f.reset();
}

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
