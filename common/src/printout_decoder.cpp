// Decoding of the printer stream into pages and lines.
#include "common/printout_decoder.hpp"

#include "plat/cp437.hpp"

namespace common::printout {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kFormFeed = '\x0c';

// Decodes the bytes of one line (no line end, no form feed), with the mode in force before it.
Line decode_line(std::string_view bytes, Mode& mode) {
  Line line;
  line.bytes = std::string(bytes);
  bool printed = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (c == uint8_t(kEsc) && i + 2 < bytes.size() && bytes[i + 1] == '!') {
      const auto n = static_cast<uint8_t>(bytes[i + 2]);
      line.codes.push_back(n);
      mode = mode_of(n);
      // The "!" takes a column, and so does a code value that is no control byte.
      line.columns += '!';
      if (n >= 32) line.columns += char(n);
      i += 2;
      continue;
    }
    if (c < 32) continue;
    if (!printed) {
      line.mode = mode;
      printed = true;
    }
    line.columns += char(c);
    line.text += std::string(plat::cp437_to_utf8(c));
  }
  if (!printed) line.mode = mode;
  return line;
}

}  // namespace

Mode mode_of(int code) {
  switch (code) {
    case 0: return Mode::Normal;
    case 4: return Mode::Condensed;
    case 8: return Mode::Emphasised;
    case 40: return Mode::DoubleWide;
    default: return Mode::Other;
  }
}

char mode_letter(Mode m) {
  switch (m) {
    case Mode::Normal: return 'N';
    case Mode::Condensed: return 'C';
    case Mode::Emphasised: return 'E';
    case Mode::DoubleWide: return 'W';
    default: return '?';
  }
}

std::string Line::at(int column, int len) const {
  std::string s;
  for (int i = 0; i < len; ++i) {
    const size_t p = size_t(column - 1 + i);
    s += column - 1 + i >= 0 && p < columns.size() ? columns[p] : ' ';
  }
  return s;
}

std::string Line::trimmed() const {
  size_t n = columns.size();
  while (n > 0 && columns[n - 1] == ' ') --n;
  return columns.substr(0, n);
}

std::vector<Page> decode(std::string_view stream) {
  std::vector<Page> pages;
  if (stream.empty()) return pages;
  pages.emplace_back();
  Mode mode = Mode::Normal;
  size_t start = 0;
  while (start < stream.size()) {
    size_t end = stream.find('\n', start);
    const bool terminated = end != std::string_view::npos;
    if (!terminated) end = stream.size();
    std::string_view raw = stream.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    start = terminated ? end + 1 : end;
    if (raw == std::string_view(&kFormFeed, 1)) {
      pages.emplace_back();
      continue;
    }
    // A form feed inside a line: what stands before it ends the old page, the rest begins the
    // new one.
    size_t ff;
    while ((ff = raw.find(kFormFeed)) != std::string_view::npos) {
      if (ff > 0) pages.back().lines.push_back(decode_line(raw.substr(0, ff), mode));
      pages.emplace_back();
      raw.remove_prefix(ff + 1);
    }
    if (!raw.empty() || terminated) pages.back().lines.push_back(decode_line(raw, mode));
  }
  return pages;
}

std::string render(const std::vector<Page>& pages) {
  std::string out;
  Mode mode = Mode::Normal;
  for (size_t p = 0; p < pages.size(); ++p) {
    out += "=== page " + std::to_string(p + 1) + " ===\n";
    for (const Line& line : pages[p].lines) {
      // The margin shows the mode of the line's first printed character; later changes are
      // shown in the text where further text follows them.
      std::string body;
      bool printed = false;
      bool change_waiting = false;
      const std::string& b = line.bytes;
      for (size_t i = 0; i < b.size(); ++i) {
        const auto c = static_cast<uint8_t>(b[i]);
        if (c == uint8_t(kEsc) && i + 2 < b.size() && b[i + 1] == '!') {
          mode = mode_of(static_cast<uint8_t>(b[i + 2]));
          change_waiting = printed;
          i += 2;
          continue;
        }
        if (c < 32) continue;
        if (change_waiting) {
          body += std::string("{") + mode_letter(mode) + "}";
          change_waiting = false;
        }
        printed = true;
        body += std::string(plat::cp437_to_utf8(c));
      }
      out += std::string(1, mode_letter(line.mode)) + " | " + body + "\n";
    }
  }
  return out;
}

}  // namespace common::printout
