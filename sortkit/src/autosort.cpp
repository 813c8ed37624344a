// The sort kit's stand-in. The whole file is read into memory (an index of the lookup windows
// is at most 65535 records of under 100 bytes), the kept records are ordered with a stable
// sort, and the result goes to a work file in the output's folder that is then renamed over
// the output: a failure at any point leaves the output as it was. Every file access goes
// through the machine's file-system port.
#include "sortkit/autosort.hpp"

#include <algorithm>
#include <charconv>
#include <new>
#include <optional>
#include <utility>

#include <unistd.h>

#include "plat/errors.hpp"

namespace sortkit {

namespace {

// Splits the text at every "\"; "a\\b" gives three fields, the middle one empty.
std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find('\\', from);
    if (at == std::string_view::npos) {
      fields.push_back(text.substr(from));
      return fields;
    }
    fields.push_back(text.substr(from, at - from));
    from = at + 1;
  }
}

// Walks the fields front to back; each taker says what it expected when it fails.
class FieldReader {
 public:
  FieldReader(std::vector<std::string_view> fields, std::string& why)
      : fields_(std::move(fields)), why_(why) {}

  bool at_end() const { return next_ >= fields_.size(); }

  std::optional<std::string_view> take(const char* what) {
    if (at_end()) {
      why_ = std::string(what) + " (field " + std::to_string(next_ + 1) + "): missing";
      return std::nullopt;
    }
    return fields_[next_++];
  }

  // Peeks at the next field without taking it (empty when there is none).
  std::string_view peek() const { return at_end() ? std::string_view{} : fields_[next_]; }

  bool take_setting(std::string& out) {
    auto f = take("setting");
    if (!f) return false;
    if (f->empty()) return fail("setting", "empty");
    out.assign(*f);
    return true;
  }

  // An unsigned decimal number from lo to hi.
  bool take_number(const char* what, long lo, long hi, long& out) {
    auto f = take(what);
    if (!f) return false;
    return to_number(*f, what, lo, hi, out);
  }

  // A signed decimal number ("-" allowed) from lo to hi.
  bool take_signed(const char* what, long lo, long hi, long& out) {
    auto f = take(what);
    if (!f) return false;
    std::string_view digits = *f;
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    long magnitude = 0;
    if (!to_number(digits, what, 0, 1L << 20, magnitude)) return false;
    out = negative ? -magnitude : magnitude;
    if (out < lo || out > hi) return fail(what, "out of range");
    return true;
  }

  // One letter out of `allowed`, either case; gives the capital.
  bool take_letter(const char* what, std::string_view allowed, char& out) {
    auto f = take(what);
    if (!f) return false;
    if (f->size() != 1) return fail(what, "not one letter");
    char c = (*f)[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (allowed.find(c) == std::string_view::npos) return fail(what, "not supported");
    out = c;
    return true;
  }

  // Blames the field taken last.
  bool fail(const char* what, const char* problem) {
    why_ = std::string(what) + " (field " + std::to_string(next_) + "): " + problem;
    return false;
  }

 private:
  bool to_number(std::string_view digits, const char* what, long lo, long hi, long& out) {
    if (digits.empty()) return fail(what, "empty");
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return fail(what, "not a number");
    // Leading zeros ("01") are usual; strip them so a long run of them cannot overflow.
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > 9) return fail(what, "out of range");
    long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value < lo || value > hi) return fail(what, "out of range");
    out = value;
    return true;
  }

  std::vector<std::string_view> fields_;
  std::size_t next_ = 0;
  std::string& why_;
};

constexpr long kMaxRecordLength = 32767;

unsigned char fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

int compare_text(const unsigned char* a, const unsigned char* b, int length) {
  for (int i = 0; i < length; ++i) {
    unsigned char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int16_t read_int16_le(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

bool picked(const SortSelection& s, const unsigned char* record) {
  return read_int16_le(record + s.start - 1) == s.value;  // kind I, relation E
}

// A work file, closed (and removed unless kept) when done.
class WorkFile {
 public:
  explicit WorkFile(plat::FileSystem& fs) : fs_(fs) {}
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  ~WorkFile() {
    file_.reset();
    if (!kept_ && !path_.empty()) fs_.remove(path_);
  }

  // Creates a fresh file next to `target`, with the target's permissions when it exists.
  bool create_beside(const std::filesystem::path& target) {
    const std::string base = target.string() + ".srt" + std::to_string(::getpid()) + "_";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = base + std::to_string(attempt);
      int e = fs_.create_new(candidate, target, file_);
      if (!e) {
        path_ = candidate;
        return true;
      }
      if (e != plat::err::kFileAlreadyExists) return false;
    }
    return false;
  }

  bool write_all(const unsigned char* data, std::size_t size) { return file_->write_at(0, {data, size}) == 0; }

  // Flushes to disk and renames over the target; the work file is then the target.
  bool commit(const std::filesystem::path& target) {
    if (file_->sync() != 0) return false;
    file_.reset();
    if (fs_.rename(path_, target) != 0) return false;
    kept_ = true;
    return true;
  }

 private:
  plat::FileSystem& fs_;
  std::unique_ptr<plat::OpenFile> file_;
  std::string path_;
  bool kept_ = false;
};

// Reads the whole input; the size must be a whole number of records.
int16_t read_records(plat::FileSystem& fs, const std::filesystem::path& path, std::size_t record_length,
                     std::vector<unsigned char>& data) {
  std::unique_ptr<plat::OpenFile> file;
  uint64_t size = 0;
  if (fs.open(path, plat::OpenHow::Read, file) != 0 || file->size(size) != 0) return sort_error::input_unreadable;
  // A file of random records grows by whole records; a ragged end means the file is not what
  // the parameter text says, and sorting it would cut the last record apart. Nothing is written.
  if (size % record_length != 0) return sort_error::record_length_mismatch;
  data.resize(size);
  std::size_t got = 0;
  // An error, or the file shrank under us.
  if (file->read_at(0, data, got) != 0 || got != size) return sort_error::input_unreadable;
  return sort_error::ok;
}

int16_t run_sort(std::string_view parameter_text, const NameResolver& resolve, plat::FileSystem& fs,
                 std::size_t& written) {
  SortParams params;
  std::string why;
  if (!parse_sort_params(parameter_text, params, why)) return sort_error::bad_parameters;

  std::filesystem::path input, output;
  if (!resolve || !resolve(params.input_name, input) || !resolve(params.output_name, output))
    return sort_error::bad_file_name;

  const auto record_length = static_cast<std::size_t>(params.record_length);
  std::vector<unsigned char> data;
  if (int16_t rc = read_records(fs, input, record_length, data); rc != sort_error::ok) return rc;
  const std::size_t count = data.size() / record_length;

  std::vector<uint32_t> order;
  order.reserve(std::min(count, max_records + 1));
  for (std::size_t r = 0; r < count; ++r) {
    const unsigned char* rec = data.data() + r * record_length;
    bool drop = std::any_of(params.selections.begin(), params.selections.end(),
                            [rec](const SortSelection& s) { return picked(s, rec); });
    if (drop) continue;
    if (order.size() == max_records) return sort_error::too_many_records;
    order.push_back(static_cast<uint32_t>(r));
  }

  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const unsigned char* ra = data.data() + std::size_t(a) * record_length;
    const unsigned char* rb = data.data() + std::size_t(b) * record_length;
    for (const SortKey& k : params.keys) {
      int c = compare_text(ra + k.start - 1, rb + k.start - 1, k.length);
      if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return false;
  });

  // Gather the output in one buffer so the work file gets one write.
  std::vector<unsigned char> out(order.size() * record_length);
  for (std::size_t i = 0; i < order.size(); ++i)
    std::copy_n(data.data() + std::size_t(order[i]) * record_length, record_length,
                out.data() + i * record_length);
  data.clear();
  data.shrink_to_fit();

  WorkFile work(fs);
  if (!work.create_beside(output) || !work.write_all(out.data(), out.size()) ||
      !work.commit(output))
    return sort_error::output_unwritable;
  written = order.size();
  return sort_error::ok;
}

}  // namespace

bool parse_sort_params(std::string_view text, SortParams& out, std::string& why) {
  SortParams p;
  FieldReader in(split_fields(text), why);
  long n = 0;

  if (!in.take_number("operation", 0, 99, n)) return false;
  if (n != 2) return in.fail("operation", "only 2 (sort one file into another) is supported");
  p.operation = int(n);
  for (int i = 0; i < 3; ++i)
    if (!in.take_setting(p.settings[std::size_t(i)])) return false;
  for (std::string* name : {&p.input_name, &p.output_name}) {
    auto f = in.take("file name");
    if (!f) return false;
    if (f->empty()) return in.fail("file name", "empty");
    name->assign(*f);
  }
  if (!in.take_setting(p.settings[3])) return false;
  if (!in.take_number("record length", 1, kMaxRecordLength, n)) return false;
  p.record_length = int(n);
  for (int i = 4; i < 7; ++i)
    if (!in.take_setting(p.settings[std::size_t(i)])) return false;

  for (;;) {
    long start = 0, length = 0;
    if (!in.take_number("key start", 0, p.record_length, start)) return false;
    if (start == 0) break;
    if (!in.take_number("key length", 1, p.record_length - start + 1, length)) return false;
    SortKey k;
    k.start = int(start);
    k.length = int(length);
    char order = 0;
    if (!in.take_letter("key order", "AD", order)) return false;
    k.descending = order == 'D';
    if (!in.take_letter("key kind", "A", k.kind)) return false;
    p.keys.push_back(k);
  }
  if (p.keys.empty()) return in.fail("key list", "no key");

  if (!in.take_setting(p.settings[7])) return false;

  for (;;) {
    if (in.peek() == "0") {
      in.take("end of selections");
      break;
    }
    SortSelection s;
    if (!in.take_letter("selection action", "D", s.action)) return false;
    long start = 0, length = 0, value = 0;
    if (!in.take_number("selection start", 1, p.record_length, start)) return false;
    if (!in.take_number("selection length", 2, 2, length)) return false;
    if (start + length - 1 > p.record_length)
      return in.fail("selection start", "beyond the record");
    s.start = int(start);
    s.length = int(length);
    if (!in.take_letter("selection kind", "I", s.kind)) return false;
    if (!in.take_letter("selection relation", "E", s.relation)) return false;
    if (!in.take_signed("selection value", -32768, 32767, value)) return false;
    s.value = int16_t(value);
    p.selections.push_back(s);
  }
  if (!in.at_end()) return in.fail("text", "fields after the end of the selection list");

  out = std::move(p);
  return true;
}

void autosort(std::string_view parameter_text, int16_t& sort_error_code, int16_t& sort_count,
              const NameResolver& resolve, plat::FileSystem& fs) {
  std::size_t written = 0;
  int16_t rc = sort_error::internal_failure;
  try {
    rc = run_sort(parameter_text, resolve, fs, written);
  } catch (const std::bad_alloc&) {
    rc = sort_error::out_of_memory;
  } catch (...) {
    rc = sort_error::internal_failure;
  }
  sort_error_code = rc;
  // The count goes back in 16 bits: above 32767 it reads as negative, as the callers expect.
  sort_count = rc == sort_error::ok ? static_cast<int16_t>(static_cast<uint16_t>(written)) : 0;
}

}  // namespace sortkit
