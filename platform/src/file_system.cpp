// The POSIX disks: descriptors opened close-on-exec, reads and writes with pread/pwrite,
// locks as open-file-description locks (classic POSIX locks would vanish when any other
// descriptor of the same file is closed in the process).
#include "plat/file_system.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/errors.hpp"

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
    case EEXIST: return err::kFileAlreadyExists;
    default: return err::kDeviceIo;
  }
}

// A write on a descriptor opened read-only is a file this station may not change: refused as
// a locked one.
int write_errno_to_error(int e) { return e == EBADF ? err::kPermissionDenied : errno_to_error(e); }

constexpr size_t kGuardPage = 4096;

struct flock range_lock(short type, ByteRange r) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(r.offset);
  fl.l_len = off_t(r.length);
  return fl;
}

class PosixFile : public OpenFile {
 public:
  // stream: the bytes go to the end of the file or to a device, which need not be seekable.
  PosixFile(int fd, bool stream) : fd_(fd), stream_(stream) {
    // Without the page (no memory, an old kernel) the bookkeeping is never trusted: every
    // access asks the kernel, which is always right, only slower.
    void* page = ::mmap(nullptr, kGuardPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;
    if (::madvise(page, kGuardPage, MADV_WIPEONFORK) != 0) {
      ::munmap(page, kGuardPage);
      return;
    }
    owner_ = static_cast<uint8_t*>(page);
    *owner_ = 1;
  }
  ~PosixFile() override {
    ::close(fd_);
    if (owner_) ::munmap(owner_, kGuardPage);
  }

  int read_at(uint64_t offset, std::span<uint8_t> out, size_t& got) override {
    got = 0;
    while (got < out.size()) {
      ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, off_t(offset + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno_to_error(errno);
      }
      if (n == 0) break;
      got += size_t(n);
    }
    return 0;
  }

  int write_at(uint64_t offset, std::span<const uint8_t> bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = stream_ ? ::write(fd_, bytes.data() + done, bytes.size() - done)
                          : ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return write_errno_to_error(errno);
      }
      done += size_t(n);
    }
    return 0;
  }

  int size(uint64_t& out) override {
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return errno_to_error(errno);
    out = uint64_t(st.st_size);
    return 0;
  }

  int sync() override { return ::fsync(fd_) == 0 ? 0 : errno_to_error(errno); }

  int lock(ByteRange r, LockKind kind) override {
    struct flock fl = range_lock(kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, r);
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
      remember(r, kind == LockKind::Exclusive);
      return 0;
    }
    if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
    if (errno == EBADF && kind == LockKind::Exclusive) {
      // A file opened read-only cannot take a write lock; it takes a shared one.
      fl.l_type = F_RDLCK;
      if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
        remember(r, false);
        return 0;
      }
      if (errno == EAGAIN || errno == EACCES) return err::kPermissionDenied;
    }
    return errno_to_error(errno);
  }

  int unlock(ByteRange r) override {
    // Forgotten first: should the release fail, the range is simply asked about again.
    forget(r);
    struct flock fl = range_lock(F_UNLCK, r);
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
    return errno_to_error(errno);
  }

  // The test is an F_OFD_GETLK of the range, left out only where its answer is known without
  // asking: on a range this open holds locked itself, since the kernel grants no other open a
  // conflicting lock over it.
  bool locked_by_other(ByteRange r, LockKind access) override {
    if (holds(r, access == LockKind::Exclusive)) return false;
    struct flock fl = range_lock(access == LockKind::Exclusive ? F_WRLCK : F_RDLCK, r);
    if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
  }

 private:
  struct Held {
    ByteRange range;
    bool exclusive;  // a write lock; a read-only open holds shared ones
  };

  // The first entry that does not end before `offset`'s entry could begin: entries are kept
  // sorted by offset and never overlap.
  std::vector<Held>::iterator first_from(uint64_t offset) {
    return std::lower_bound(held_.begin(), held_.end(), offset,
                            [](const Held& h, uint64_t o) { return h.range.end() <= o; });
  }

  // True when one lock this open holds covers the whole range and already keeps out every lock
  // of another open that would refuse the access: any lock for a read (no other open can hold
  // a write lock over it), a write lock for a write.
  bool holds(ByteRange r, bool for_write) {
    if (held_.empty() || !owner_ || *owner_ == 0) return false;
    auto it = first_from(r.offset);
    return it != held_.end() && it->range.offset <= r.offset && it->range.end() >= r.end() &&
           (it->exclusive || !for_write);
  }

  void remember(ByteRange r, bool exclusive) {
    forget(r);
    try {
      held_.insert(first_from(r.offset), Held{r, exclusive});
    } catch (const std::bad_alloc&) {
      // The lock is held all the same; unremembered, its range is only asked about each time.
    }
  }

  // Drops every entry that touches the range: what remains of them is asked about again.
  void forget(ByteRange r) {
    auto it = first_from(r.offset);
    auto end = it;
    while (end != held_.end() && end->range.overlaps(r)) ++end;
    held_.erase(it, end);
  }

  int fd_;
  bool stream_;
  // The ranges this open holds locked. An entry is added only after the kernel granted the
  // lock and removed before the kernel is asked to release it, so every entry is a lock the
  // kernel holds for this open.
  std::vector<Held> held_;
  // One byte on a page the kernel wipes in a forked child: nonzero only in the process that
  // opened the file. A forked copy shares the open but not the bookkeeping of its locks (the
  // parent may release them), so there the entries are not trusted and every access asks.
  uint8_t* owner_ = nullptr;
};

class PosixFileSystem : public FileSystem {
 public:
  int open(const std::filesystem::path& p, OpenHow how, std::unique_ptr<OpenFile>& out) override {
    int flags = O_CLOEXEC;
    bool regular_only = false;
    switch (how) {
      case OpenHow::Update: flags |= O_RDWR | O_CREAT; regular_only = true; break;
      case OpenHow::UpdateExisting: flags |= O_RDWR; regular_only = true; break;
      case OpenHow::Read: flags |= O_RDONLY; regular_only = true; break;
      case OpenHow::Truncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
      case OpenHow::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
      case OpenHow::Device: flags |= O_WRONLY; break;
    }
    int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0 && (how == OpenHow::Update || how == OpenHow::UpdateExisting) && (errno == EACCES || errno == EROFS))
      fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_to_error(errno);
    return adopt(fd, regular_only, how == OpenHow::Append || how == OpenHow::Device, out);
  }

  int create_new(const std::filesystem::path& p, const std::filesystem::path& like,
                 std::unique_ptr<OpenFile>& out) override {
    // Made with 0666 so the station's umask applies, as to any file the programs create.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno_to_error(errno);
    struct stat st{};
    if (::stat(like.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    return adopt(fd, false, false, out);
  }

  int remove(const std::filesystem::path& p) override { return ::unlink(p.c_str()) == 0 ? 0 : errno_to_error(errno); }

  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno_to_error(errno);
  }

  bool is_file(const std::filesystem::path& p) override {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
  }

 private:
  static int adopt(int fd, bool regular_only, bool stream, std::unique_ptr<OpenFile>& out) {
    struct stat st{};
    if (regular_only && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
      ::close(fd);
      return err::kBadFileName;
    }
    try {
      out = std::make_unique<PosixFile>(fd, stream);
    } catch (const std::bad_alloc&) {
      ::close(fd);
      return err::kDeviceIo;
    }
    return 0;
  }
};

}  // namespace

FileSystem& posix_file_system() {
  static PosixFileSystem disks;
  return disks;
}

}  // namespace plat
