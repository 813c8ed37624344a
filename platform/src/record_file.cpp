#include "plat/record_file.hpp"

#include <cstring>

namespace plat {

RecordFile::RecordFile(std::unique_ptr<OpenFile> file, int len, std::filesystem::path p)
    : file_(std::move(file)), len_(len), path_(std::move(p)) {}

RecordFile::~RecordFile() = default;

int RecordFile::open(const std::filesystem::path& path, int len, OpenMode mode, std::unique_ptr<RecordFile>& out) {
  return open(posix_file_system(), path, len, mode, out);
}

int RecordFile::open(FileSystem& fs, const std::filesystem::path& path, int len, OpenMode mode,
                     std::unique_ptr<RecordFile>& out) {
  if (len <= 0) return err::kBadRecordNumber;
  std::unique_ptr<OpenFile> f;
  int e = fs.open(path, mode == OpenMode::Create ? OpenHow::Update : OpenHow::UpdateExisting, f);
  if (e) return e;
  out.reset(new RecordFile(std::move(f), len, path));
  return 0;
}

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

int RecordFile::lock(uint32_t recno) const { return file_->lock(bytes_of(recno), LockKind::Exclusive); }

int RecordFile::unlock(uint32_t recno) const { return file_->unlock(bytes_of(recno)); }

// The range of length 0: from the start to whatever end the file ever reaches. Record locks of
// this open inside it go with its release.
int RecordFile::lock_whole() const { return file_->lock({0, 0}, LockKind::Exclusive); }

int RecordFile::unlock_whole() const { return file_->unlock({0, 0}); }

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
      if (!e) e = RecordFile::open(fs_, p, record_length, mode, f);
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
    if (!e) e = fs_.remove(p);
    if (!e) return;
    errors_.raise(e, int(loc.line()));
  }
}

bool FileTable::exists(std::string_view dos_name) const {
  std::filesystem::path p;
  return paths_.resolve(dos_name, p) == 0 && fs_.is_file(p);
}

}  // namespace plat
