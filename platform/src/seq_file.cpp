#include "plat/seq_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

SeqFiles::~SeqFiles() { discard_all(); }

void SeqFiles::open_output(int number, std::string_view name, Loc loc) {
  for (;;) {
    int e = 0;
    if (files_.count(number)) {
      e = err::kFileAlreadyOpen;
    } else {
      std::filesystem::path p;
      e = paths_.resolve(name, p);
      if (!e) {
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0) {
          files_[number].fd = fd;
          return;
        }
        e = errno == ENOENT ? err::kFileNotFound : errno == ENOSPC ? err::kDiskFull : err::kPermissionDenied;
      }
    }
    errors_.raise(e, int(loc.line()));
  }
}

int SeqFiles::flush(Out& o) {
  size_t done = 0;
  while (done < o.pending.size()) {
    ssize_t n = ::write(o.fd, o.pending.data() + done, o.pending.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      o.pending.erase(0, done);
      return errno == ENOSPC ? err::kDiskFull : err::kDeviceIo;
    }
    done += size_t(n);
  }
  o.pending.clear();
  return 0;
}

void SeqFiles::write(int number, std::string_view bytes, Loc loc) {
  for (;;) {
    auto it = files_.find(number);
    if (it == files_.end()) {
      errors_.raise(err::kBadFileNumber, int(loc.line()));
      continue;
    }
    it->second.pending.append(bytes);
    if (it->second.pending.size() < 65536) return;
    int e = flush(it->second);
    if (!e) return;
    errors_.raise(e, int(loc.line()));
    bytes = {};
  }
}

void SeqFiles::close(int number, Loc loc) {
  for (;;) {
    auto it = files_.find(number);
    if (it == files_.end()) return;
    int e = flush(it->second);
    if (!e) {
      ::close(it->second.fd);
      files_.erase(it);
      return;
    }
    errors_.raise(e, int(loc.line()));
  }
}

void SeqFiles::close_all(Loc loc) {
  while (!files_.empty()) close(files_.begin()->first, loc);
}

void SeqFiles::discard_all() {
  for (auto& [number, out] : files_) {
    flush(out);
    ::close(out.fd);
  }
  files_.clear();
}

}  // namespace plat
