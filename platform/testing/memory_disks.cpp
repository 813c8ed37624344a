/*
 * Keeps files as nodes of bytes and locks, found by normalized path, with folders in a set of
 * their own. An open holds its node by shared pointer, so removing, replacing or renaming a name
 * leaves earlier opens working on the same bytes. Locks belong to the open that took them, and
 * reads and writes do not consult them. A path is a file or a folder, and creation goes through
 * may_create to keep it so.
 */
#include "memory_disks.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "plat/errors.hpp"

namespace plat::testing {

namespace {

// One spelling per path, as maps and sets compare the text: "/a/b/../c/" becomes "/a/c". The root
// keeps its slash.
std::string key_of(const std::filesystem::path& p) {
  std::string k = p.lexically_normal().string();
  while (k.size() > 1 && k.back() == '/') k.pop_back();
  return k;
}

std::string parent_of(const std::string& key) { return std::filesystem::path(key).parent_path().string(); }

}  // namespace

struct MemoryFileSystem::Node {
  struct Lock {
    const void* owner;
    ByteRange range;
    bool exclusive;
  };
  std::vector<uint8_t> bytes;
  std::vector<Lock> locks;

  // The locks of one open without the range: what lies outside it stays locked, as the kernel
  // splits a lock released or replaced in its middle.
  void cut(const void* owner, ByteRange r) {
    std::vector<Lock> kept;
    for (const Lock& l : locks) {
      if (l.owner != owner || !l.range.overlaps(r)) {
        kept.push_back(l);
        continue;
      }
      if (l.range.offset < r.offset) kept.push_back({owner, {l.range.offset, r.offset - l.range.offset}, l.exclusive});
      // Length 0 means a lock with no end, so what remains of one keeps length 0.
      if (l.range.end() > r.end()) kept.push_back({owner, {r.end(), l.range.length == 0 ? 0 : l.range.end() - r.end()}, l.exclusive});
    }
    locks = std::move(kept);
  }

  // Another open's lock over the range that refuses an access (or lock) of this kind.
  bool refused(const void* owner, ByteRange r, bool exclusive) const {
    return std::any_of(locks.begin(), locks.end(), [&](const Lock& l) {
      // An open's own locks never refuse it, and two shared locks may overlap.
      return l.owner != owner && l.range.overlaps(r) && (l.exclusive || exclusive);
    });
  }
};

namespace {

class MemoryFile : public OpenFile {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, bool readable, bool writable, bool append)
      : node_(std::move(node)), readable_(readable), writable_(writable), append_(append) {}
  // The range {0, 0} covers the whole file: closing gives up whatever this open still has locked.
  ~MemoryFile() override { node_->cut(this, {0, 0}); }

  int read_at(uint64_t offset, std::span<uint8_t> out, size_t& got) override {
    got = 0;
    if (!readable_) return err::kDeviceIo;
    const auto& b = node_->bytes;
    // Reading at or past the end is no error, just 0 bytes. In a 10-byte file, asking for 5 at
    // offset 8 gets 2.
    if (offset >= b.size()) return 0;
    got = std::min<size_t>(out.size(), b.size() - size_t(offset));
    std::memcpy(out.data(), b.data() + offset, got);
    return 0;
  }

  int write_at(uint64_t offset, std::span<const uint8_t> bytes) override {
    if (!writable_) return err::kPermissionDenied;
    auto& b = node_->bytes;
    if (append_) offset = b.size();
    // A gap is filled with zeros: 2 bytes written at offset 6 of a 4-byte file make it 8 long,
    // with bytes 4 and 5 zero.
    if (b.size() < offset + bytes.size()) b.resize(size_t(offset + bytes.size()), 0);
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(offset));
    return 0;
  }

  int size(uint64_t& out) override {
    out = node_->bytes.size();
    return 0;
  }

  int sync() override { return 0; }

  int lock(ByteRange r, LockKind kind) override {
    // On a read-only open an exclusive request becomes a shared lock.
    const bool exclusive = kind == LockKind::Exclusive && writable_;
    // Tested before the cut, so a refused request leaves this open's earlier locks as they were.
    if (node_->refused(this, r, exclusive)) return err::kPermissionDenied;
    node_->cut(this, r);
    node_->locks.push_back({this, r, exclusive});
    return 0;
  }

  int unlock(ByteRange r) override {
    node_->cut(this, r);
    return 0;
  }

  bool locked_by_other(ByteRange r, LockKind access) override {
    return node_->refused(this, r, access == LockKind::Exclusive);
  }

 private:
  std::shared_ptr<MemoryFileSystem::Node> node_;
  bool readable_, writable_, append_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() { folders_.insert("/"); }
MemoryFileSystem::~MemoryFileSystem() = default;

void MemoryFileSystem::add_folder(const std::filesystem::path& p) {
  // Stops at the first folder already known, since its parents were added with it. With "/a"
  // present, "/a/b/c" adds itself and "/a/b".
  for (std::string k = key_of(p); !k.empty() && folders_.insert(k).second; k = parent_of(k)) {
  }
}

void MemoryFileSystem::put(const std::filesystem::path& p, std::string_view bytes) {
  const std::string k = key_of(p);
  add_folder(parent_of(k));
  // A fresh node, not new bytes in the old one: files already open keep the old contents and
  // locks.
  auto node = std::make_shared<Node>();
  node->bytes.assign(bytes.begin(), bytes.end());
  files_[k] = std::move(node);
}

std::optional<std::string> MemoryFileSystem::contents(const std::filesystem::path& p) const {
  auto it = files_.find(key_of(p));
  if (it == files_.end()) return std::nullopt;
  return std::string(it->second->bytes.begin(), it->second->bytes.end());
}

void MemoryFileSystem::copy_from_disk(const std::filesystem::path& folder) {
  add_folder(folder);
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.is_directory()) {
      add_folder(e.path());
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      put(e.path(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
}

std::vector<std::filesystem::path> MemoryFileSystem::files() const {
  std::vector<std::filesystem::path> r;
  for (const auto& [k, node] : files_) r.emplace_back(k);
  return r;
}

// Expects that the caller has found no file at `key`. A parent that is a file gives a bad name, a
// missing one file not found.
int MemoryFileSystem::may_create(const std::string& key) const {
  if (folders_.count(key)) return err::kBadFileName;
  const std::string parent = parent_of(key);
  if (files_.count(parent)) return err::kBadFileName;
  if (!folders_.count(parent)) return err::kFileNotFound;
  return 0;
}

int MemoryFileSystem::open(const std::filesystem::path& p, OpenHow how, std::unique_ptr<OpenFile>& out) {
  const std::string k = key_of(p);
  if (folders_.count(k)) return err::kBadFileName;
  auto it = files_.find(k);
  const bool creates = how == OpenHow::Update || how == OpenHow::Truncate || how == OpenHow::Append;
  if (it == files_.end()) {
    if (!creates) return err::kFileNotFound;
    if (int e = may_create(k)) return e;
    it = files_.emplace(k, std::make_shared<Node>()).first;
  }
  // The node is shared, so other opens of the file see it emptied at once.
  if (how == OpenHow::Truncate) it->second->bytes.clear();
  const bool reads = how == OpenHow::Update || how == OpenHow::UpdateExisting || how == OpenHow::Read;
  const bool writes = how != OpenHow::Read;
  out = std::make_unique<MemoryFile>(it->second, reads, writes, how == OpenHow::Append);
  return 0;
}

int MemoryFileSystem::create_new(const std::filesystem::path& p, const std::filesystem::path&,
                                 std::unique_ptr<OpenFile>& out) {
  const std::string k = key_of(p);
  if (files_.count(k)) return err::kFileAlreadyExists;
  if (int e = may_create(k)) return e;
  auto node = files_.emplace(k, std::make_shared<Node>()).first->second;
  // The new file is write-only: read_at on it returns an error.
  out = std::make_unique<MemoryFile>(node, false, true, false);
  return 0;
}

int MemoryFileSystem::remove(const std::filesystem::path& p) {
  const std::string k = key_of(p);
  if (folders_.count(k)) return err::kBadFileName;
  return files_.erase(k) ? 0 : err::kFileNotFound;
}

int MemoryFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::string f = key_of(from), t = key_of(to);
  auto it = files_.find(f);
  if (it == files_.end()) return folders_.count(f) ? err::kBadFileName : err::kFileNotFound;
  // Must come before the erase below, which would otherwise delete the file when both names are
  // the same.
  if (f == t) return 0;
  if (!files_.count(t))
    if (int e = may_create(t)) return e;
  // An existing target is replaced. Adding a map entry leaves `it` valid, so its node can be
  // copied before the old name goes.
  files_[t] = it->second;
  files_.erase(f);
  return 0;
}

bool MemoryFileSystem::is_file(const std::filesystem::path& p) { return files_.count(key_of(p)) != 0; }

}  // namespace plat::testing
