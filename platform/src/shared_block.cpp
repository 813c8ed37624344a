/*
 * Finds the session's shared block on descriptor kShareFd, or makes one there. An inherited block
 * is taken with its contents as they stand; a new one is filled in before it is returned.
 */
#include "shared_block.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace plat::process_detail {

SharedBlock* attach_or_create(bool& created) {
  created = false;
  struct stat st{};
  // The size is checked before mapping, so that reading `magic` stays inside the file.
  if (fstat(kShareFd, &st) == 0 && size_t(st.st_size) == sizeof(SharedBlock)) {
    void* p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, kShareFd, 0);
    if (p != MAP_FAILED && static_cast<SharedBlock*>(p)->magic == kMagic) {
      // The next program of the session must inherit it too.
      fcntl(kShareFd, F_SETFD, 0);
      return static_cast<SharedBlock*>(p);
    }
    if (p != MAP_FAILED) munmap(p, sizeof(SharedBlock));
  }
  int fd = memfd_create("vrn-station", 0);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, sizeof(SharedBlock)) != 0) return nullptr;
  // Programs started later look for the block under this number alone.
  if (fd != kShareFd) {
    if (dup2(fd, kShareFd) < 0) return nullptr;
    close(fd);
  }
  fcntl(kShareFd, F_SETFD, 0);
  void* p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, kShareFd, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* b = new (p) SharedBlock{};
  b->magic = kMagic;
  b->owner = getpid();
  for (auto& c : b->page.cells) c = Cell{' ', 0x07};
  created = true;
  return b;
}

}  // namespace plat::process_detail
