/*
 * Passes file calls to the disks below, after asking check whether this access is to fail. Files
 * opened here are wrapped, so their later reads, writes, syncs and locks come back to the same
 * check and share its counters. The journal takes a change once the disks below have accepted it.
 */
#include "faulty_disks.hpp"

namespace plat::testing {

namespace {

// Folders are dropped and a-z folded, so files of the same name in different folders share counts
// and faults.
std::string upper_name(const std::filesystem::path& p) {
  std::string n = p.filename().string();
  for (auto& c : n)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return n;
}

class FaultyFile : public OpenFile {
 public:
  // The wrapper keeps a reference to `disks`, which must outlive every file it opened.
  FaultyFile(FaultyFileSystem& disks, std::filesystem::path p, std::unique_ptr<OpenFile> below, bool append,
             std::filesystem::path real)
      : disks_(disks), path_(std::move(p)), below_(std::move(below)), append_(append), real_(std::move(real)) {}

  int read_at(uint64_t offset, std::span<uint8_t> out, size_t& got) override {
    got = 0;
    if (int e = disks_.check(FileOp::Read, path_)) return e;
    return below_->read_at(offset, out, got);
  }
  int write_at(uint64_t offset, std::span<const uint8_t> bytes) override {
    if (int e = disks_.check(FileOp::Write, path_)) return e;
    if (int e = below_->write_at(offset, bytes)) return e;
    // An append ignores the caller's offset, so the journal records the end-of-file mark instead.
    if (disks_.keep_journal)
      disks_.journal.push_back({real_, append_ ? Written::kAtTheEnd : offset, std::string(bytes.begin(), bytes.end())});
    return 0;
  }
  int size(uint64_t& out) override { return below_->size(out); }
  int sync() override {
    if (int e = disks_.check(FileOp::Sync, path_)) return e;
    return below_->sync();
  }
  int lock(ByteRange r, LockKind kind) override {
    if (int e = disks_.check(FileOp::Lock, path_)) return e;
    return below_->lock(r, kind);
  }
  int unlock(ByteRange r) override {
    if (int e = disks_.check(FileOp::Unlock, path_)) return e;
    return below_->unlock(r);
  }
  bool locked_by_other(ByteRange r, LockKind access) override { return below_->locked_by_other(r, access); }

 private:
  FaultyFileSystem& disks_;
  std::filesystem::path path_;  // the name faults and counts go by
  std::unique_ptr<OpenFile> below_;
  bool append_;
  std::filesystem::path real_;  // the file written
};

}  // namespace

// Looks the key up without inserting it; a file never accessed this way gives 0.
int FaultyFileSystem::count(FileOp op, std::string_view file) const {
  auto it = counts_.find({op, upper_name(std::string(file))});
  return it == counts_.end() ? 0 : it->second;
}

int FaultyFileSystem::check(FileOp op, const std::filesystem::path& p) {
  const std::string name = upper_name(p);
  ++counts_[{op, name}];
  int error = 0;
  // Each matching fault advances its own `seen`, even after another has already chosen the error;
  // the first failing one in the order added wins.
  for (Armed& a : faults_) {
    if (a.fault.op != op || (!a.fault.file.empty() && upper_name(a.fault.file) != name)) continue;
    const int at = ++a.seen;
    // With nth 3 and times 2, accesses 3 and 4 fail and 5 passes; with times 0, the third and all
    // later ones fail.
    const bool fails = at >= a.fault.nth && (a.fault.times == 0 || at < a.fault.nth + a.fault.times);
    if (fails && !error) error = a.fault.error;
  }
  // Adds one per failed access, however many faults matched it.
  failed_ += error != 0;
  return error;
}

int FaultyFileSystem::open(const std::filesystem::path& p, OpenHow how, std::unique_ptr<OpenFile>& out) {
  if (int e = check(FileOp::Open, p)) return e;
  std::unique_ptr<OpenFile> f;
  if (int e = below_.open(p, how, f)) return e;
  if (keep_journal && how == OpenHow::Truncate) journal.push_back({p, 0, {}, true});
  out = std::make_unique<FaultyFile>(*this, p, std::move(f), how == OpenHow::Append, p);
  return 0;
}

int FaultyFileSystem::create_new(const std::filesystem::path& p, const std::filesystem::path& like,
                                 std::unique_ptr<OpenFile>& out) {
  // A work file counts as the file it is made for (the one a program knows by name).
  if (int e = check(FileOp::Create, like)) return e;
  std::unique_ptr<OpenFile> f;
  if (int e = below_.create_new(p, like, f)) return e;
  // Faults go by `like`, while the journal names `p`, the file really written.
  out = std::make_unique<FaultyFile>(*this, like, std::move(f), false, p);
  return 0;
}

int FaultyFileSystem::remove(const std::filesystem::path& p) {
  if (int e = check(FileOp::Remove, p)) return e;
  return below_.remove(p);
}

int FaultyFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Counted as an access to the file that is replaced.
  if (int e = check(FileOp::Rename, to)) return e;
  return below_.rename(from, to);
}

}  // namespace plat::testing
