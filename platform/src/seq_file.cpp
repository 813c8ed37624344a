/*
 * Buffers output per file number and writes it in large pieces at a tracked offset. Errors go to
 * `errors_`; when raise returns, the loop around it tries the step again. close flushes before it
 * drops an entry, so a failed flush leaves the file open with its bytes.
 */
#include "plat/seq_file.hpp"

#include <cstdint>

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
      std::unique_ptr<OpenFile> f;
      if (!e) e = fs_.open(p, OpenHow::Truncate, f);
      if (!e) {
        files_[number].file = std::move(f);
        return;
      }
    }
    errors_.raise(e, int(loc.line()));
  }
}

// A failed write keeps its bytes pending: tried again, they go to the same place, over whatever
// part of them did reach the file.
int SeqFiles::flush(Out& o) {
  if (o.pending.empty()) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(o.pending.data());
  if (int e = o.file->write_at(o.written, {bytes, o.pending.size()})) return e;
  o.written += o.pending.size();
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
    // With 65,000 bytes pending, 500 more stay in memory; another 100 make 65,600 and flush the
    // lot.
    if (it->second.pending.size() < 65536) return;
    int e = flush(it->second);
    if (!e) return;
    errors_.raise(e, int(loc.line()));
    // These bytes are already pending, so the next round must append nothing and just flush again.
    bytes = {};
  }
}

void SeqFiles::close(int number, Loc loc) {
  for (;;) {
    auto it = files_.find(number);
    if (it == files_.end()) return;
    int e = flush(it->second);
    if (!e) {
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
  // One attempt for each file: an error here is dropped, since the destructor also comes this way.
  for (auto& [number, out] : files_) {
    flush(out);
  }
  files_.clear();
}

}  // namespace plat
