/*
 * Reads and writes fixed-length records by number, and sends failed accesses to the error trap.
 * RecordFile works on one open file and returns error codes. FileTable keeps the open files by
 * number, each with one record buffer that get fills and put writes out, and repeats an access
 * until it succeeds or raise throws. BlockReader and BlockWriter move records in blocks through
 * that same buffer; where another opener's lock refuses a block, they go record by record through
 * get and put, so that the trap sees the lock.
 */
#include "plat/record_file.hpp"

#include <cstring>

namespace plat {

RecordFile::RecordFile(std::unique_ptr<OpenFile> file, int len, std::filesystem::path p)
    : file_(std::move(file)), len_(len), path_(std::move(p)) {}

RecordFile::~RecordFile() = default;

int RecordFile::open(const std::filesystem::path& path, int len, OpenMode mode, std::unique_ptr<RecordFile>& out) {
  return open(posix_file_system(), path, len, mode, out);
}

// `out` is set only on success. A length of 0 or less is refused first, which keeps the division
// in record_count and the buffer sizes sound.
int RecordFile::open(FileSystem& fs, const std::filesystem::path& path, int len, OpenMode mode,
                     std::unique_ptr<RecordFile>& out) {
  if (len <= 0) return err::kBadRecordNumber;
  std::unique_ptr<OpenFile> f;
  int e = fs.open(path, mode == OpenMode::Create ? OpenHow::Update : OpenHow::UpdateExisting, f);
  if (e) return e;
  out.reset(new RecordFile(std::move(f), len, path));
  return 0;
}

// The lock test comes before the read: a record held exclusively by another gives
// kPermissionDenied, the code on which Runtime::raise sleeps before a retry.
int RecordFile::read(uint32_t recno, uint8_t* buf) const {
  const ByteRange r = bytes_of(recno);
  if (file_->locked_by_other(r, LockKind::Shared)) return err::kPermissionDenied;
  size_t got = 0;
  if (int e = file_->read_at(r.offset, {buf, size_t(len_)}, got)) return e;
  // Past the end of the file: zero bytes, the same bytes as a hole in a grown file.
  if (got < size_t(len_)) [[unlikely]]
    std::memset(buf + got, 0, size_t(len_) - got);
  return 0;
}

int RecordFile::write(uint32_t recno, const uint8_t* buf) const {
  const ByteRange r = bytes_of(recno);
  if (file_->locked_by_other(r, LockKind::Exclusive)) return err::kPermissionDenied;
  return file_->write_at(r.offset, {buf, size_t(len_)});
}

// Another's lock is told through `locked` with return value 0, so the caller must look at `locked`
// before using `buf`, which is then untouched.
int RecordFile::read_block(uint32_t first, uint32_t count, uint8_t* buf, bool& locked) const {
  const ByteRange r = bytes_of(first, count);
  locked = file_->locked_by_other(r, LockKind::Shared);
  if (locked) return 0;
  size_t got = 0;
  if (int e = file_->read_at(r.offset, {buf, size_t(r.length)}, got)) return e;
  if (got < size_t(r.length)) std::memset(buf + got, 0, size_t(r.length) - got);
  return 0;
}

int RecordFile::write_block(uint32_t first, uint32_t count, const uint8_t* buf, bool& locked) const {
  const ByteRange r = bytes_of(first, count);
  locked = file_->locked_by_other(r, LockKind::Exclusive);
  if (locked) return 0;
  return file_->write_at(r.offset, {buf, size_t(r.length)});
}

int RecordFile::lock(uint32_t recno) const { return file_->lock(bytes_of(recno), LockKind::Exclusive); }

int RecordFile::unlock(uint32_t recno) const { return file_->unlock(bytes_of(recno)); }

// The range of length 0: from the start to whatever end the file ever reaches. Record locks of
// this open inside it go with its release.
int RecordFile::lock_whole() const { return file_->lock({0, 0}, LockKind::Exclusive); }

int RecordFile::unlock_whole() const { return file_->unlock({0, 0}); }

// A last record cut short counts as one: 300 bytes at length 128 give (300 + 127) / 128 = 3. A
// size that cannot be read gives 0, like an empty file.
uint32_t RecordFile::record_count() const {
  uint64_t size = 0;
  if (file_->size(size) != 0) return 0;
  return uint32_t((size + uint64_t(len_) - 1) / uint64_t(len_));
}

// ---- FileTable ----

FileTable::Open& FileTable::slot(int number, const Loc& loc) {
  if (number >= 0 && number < kSlots) [[likely]]
    if (Open* o = files_[size_t(number)].get()) [[likely]]
      return *o;
  return missing_slot(number, loc);
}

// raise returns only for a retry. The trap may have opened the number meanwhile, so the table is
// looked at again before the error is raised once more.
FileTable::Open& FileTable::missing_slot(int number, const Loc& loc) {
  for (;;) {
    errors_.raise(err::kBadFileNumber, int(loc.line()));
    if (is_open(number)) return *files_[size_t(number)];
  }
}

// No retry can change `recno`, so a bad number leaves this loop only by an exception from raise.
void FileTable::bad_recno(uint32_t recno, const Loc& loc) {
  while (recno < 1 || recno > kMaxRecordNumber) errors_.raise(err::kBadRecordNumber, int(loc.line()));
}

// raise either throws, which leaves the statement, or returns for another try. `access` then runs
// again from its start, so it must hold nothing over from a failed try.
template <class Access>
void FileTable::until_done(const Loc& loc, Access access) {
  for (;;) {
    int e = access();
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

void FileTable::open(int number, std::string_view dos_name, int record_length, OpenMode mode, Loc loc) {
  until_done(loc, [&] {
    if (number < 1 || number > 255) return err::kBadFileNumber;
    if (files_[size_t(number)]) return err::kFileAlreadyOpen;
    std::filesystem::path p;
    int e = paths_.resolve(dos_name, p);
    std::unique_ptr<RecordFile> f;
    if (!e) e = RecordFile::open(fs_, p, record_length, mode, f);
    // The number is taken only once the file has opened, so a failed try leaves it free.
    if (!e) {
      auto o = std::make_unique<Open>();
      o->file = std::move(f);
      o->buf.assign(size_t(record_length), 0);
      files_[size_t(number)] = std::move(o);
    }
    return e;
  });
}

void FileTable::get(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  until_done(loc, [&] {
    // Looked up anew on each try, since the trap may have closed the file or opened another under
    // this number.
    Open& o = slot(number, loc);
    return o.file->read(recno, o.buf.data());
  });
}

void FileTable::put(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  until_done(loc, [&] {
    Open& o = slot(number, loc);
    return o.file->write(recno, o.buf.data());
  });
}

// An `out` / `bytes` too small for the records is no access: false, and nothing goes to the trap.
bool FileTable::get_block(int number, uint32_t first, uint32_t count, std::span<uint8_t> out, Loc loc) {
  check_recno(first, loc);
  check_recno(first + count - 1, loc);
  bool done = false;
  until_done(loc, [&] {
    Open& o = slot(number, loc);
    if (out.size() < size_t(count) * o.buf.size()) return 0;
    bool locked = false;
    const int e = o.file->read_block(first, count, out.data(), locked);
    // A locked range ends the loop with false and no raise; an error code goes to the trap and the
    // block is tried again.
    done = !locked;
    return e;
  });
  return done;
}

bool FileTable::put_block(int number, uint32_t first, uint32_t count, std::span<const uint8_t> bytes, Loc loc) {
  check_recno(first, loc);
  check_recno(first + count - 1, loc);
  bool done = false;
  until_done(loc, [&] {
    Open& o = slot(number, loc);
    if (bytes.size() < size_t(count) * o.buf.size()) return 0;
    bool locked = false;
    const int e = o.file->write_block(first, count, bytes.data(), locked);
    done = !locked;
    return e;
  });
  return done;
}

void FileTable::lock(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  until_done(loc, [&] { return slot(number, loc).file->lock(recno); });
}

void FileTable::unlock(int number, uint32_t recno, Loc loc) {
  check_recno(recno, loc);
  until_done(loc, [&] { return slot(number, loc).file->unlock(recno); });
}

void FileTable::lock_file(int number, Loc loc) {
  until_done(loc, [&] { return slot(number, loc).file->lock_whole(); });
}

void FileTable::unlock_file(int number, Loc loc) {
  until_done(loc, [&] { return slot(number, loc).file->unlock_whole(); });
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
  until_done(loc, [&] {
    std::filesystem::path p;
    int e = paths_.resolve(dos_name, p);
    if (!e) e = fs_.remove(p);
    return e;
  });
}

bool FileTable::exists(std::string_view dos_name) const {
  std::filesystem::path p;
  return paths_.resolve(dos_name, p) == 0 && fs_.is_file(p);
}

// ---- passes in record order ----

uint32_t records_per_block(size_t record_length) {
  constexpr size_t kBlockBytes = 16384;
  // Length 128 gives 16384 / 128 = 128 records. A record longer than the block still gives 1.
  return uint32_t(std::max<size_t>(1, kBlockBytes / std::max<size_t>(1, record_length)));
}

BlockReader::BlockReader(FileTable& files, int number, uint32_t last)
    : files_(files), number_(number), last_(last), length_(files.buffer(number).size()) {}

void BlockReader::get(uint32_t recno, std::source_location loc) {
  // A new block starts at the record asked for and stops at last_: with length 128 and last_ 200,
  // get(1) loads 1 to 128 and get(129) loads the 72 from 129 to 200. Later gets inside it are
  // served from memory, as the records were when loaded.
  if (block_count_ == 0 || recno < block_first_ || recno >= block_first_ + block_count_) {
    block_first_ = recno;
    block_count_ = recno <= last_ ? std::min<uint32_t>(records_per_block(length_), last_ - recno + 1) : 1;
    block_.resize(size_t(block_count_) * length_);
    single_ = !files_.get_block(number_, block_first_, block_count_, block_, loc);
    if (!single_) {
      ++accesses;
      records += block_count_;
    }
  }
  // single_ holds for the whole refused range: each record in it is read by get, which retries a
  // locked one by way of the trap. The next range is tried as a block again.
  if (single_) {
    files_.get(number_, recno, loc);
    ++accesses;
    ++records;
    return;
  }
  const auto from = block_.begin() + long(size_t(recno - block_first_) * length_);
  std::copy(from, from + long(length_), files_.buffer(number_, loc).begin());
}

BlockWriter::BlockWriter(FileTable& files, int number)
    : files_(files), number_(number), length_(files.buffer(number).size()), per_block_(records_per_block(length_)) {
  block_.reserve(size_t(per_block_) * length_);
}

void BlockWriter::put(uint32_t recno, std::source_location loc) {
  // A block holds consecutive numbers only: after 5, 6 and 7, a put of 9 first writes out 5 to 7.
  // The new record then waits in block_ for a later put or flush.
  if (block_count_ != 0 && (recno != block_first_ + block_count_ || block_count_ == per_block_)) flush(loc);
  if (block_count_ == 0) {
    block_first_ = recno;
    block_.clear();
  }
  const auto record = files_.buffer(number_, loc);
  block_.insert(block_.end(), record.begin(), record.end());
  ++block_count_;
}

void BlockWriter::flush(std::source_location loc) {
  if (block_count_ == 0) return;
  const uint32_t count = block_count_;
  // Cleared before the write, so that an exception from the trap does not leave these records for
  // a later flush to write again.
  block_count_ = 0;
  records += count;
  if (files_.put_block(number_, block_first_, count, block_, loc)) {
    ++accesses;
    return;
  }
  const auto buffer = files_.buffer(number_, loc);
  // The single puts write from the file's buffer, so it gets overwritten below. When
  // BlockWriter::put called this flush, the buffer holds the new record, not yet in block_;
  // without the copy back it would be lost.
  const std::vector<uint8_t> kept(buffer.begin(), buffer.end());
  for (uint32_t i = 0; i < count; ++i) {
    std::copy_n(block_.begin() + long(size_t(i) * length_), length_, buffer.begin());
    files_.put(number_, block_first_ + i, loc);
    ++accesses;
  }
  std::copy(kept.begin(), kept.end(), buffer.begin());
}

}  // namespace plat
