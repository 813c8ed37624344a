/*
 * Wires an in-memory machine to its own page, keys, clock, printer and log, and runs registered
 * entry functions on it. run() clears the list of started programs and enters the chain; the
 * lookup notes each name before searching, so an unregistered program is listed too. Nested
 * children append to the same list.
 */
#include "station.hpp"

#include <stdexcept>

#include "plat/cp437.hpp"

namespace plat::testing {

void ScriptedKeys::add(std::string_view script) {
  std::string error;
  auto chunks = parse_key_script(script, error);
  if (!error.empty()) throw std::invalid_argument(error);
  // Empty chunks are dropped because wait() takes the front key right after releasing a chunk.
  for (auto& c : chunks)
    if (!c.empty()) chunks_.push_back(std::move(c));
}

// Sees only keys already released; it never opens the next chunk, so polling cannot run ahead of a
// wait.
std::optional<Key> ScriptedKeys::poll() {
  if (ring_.empty()) return std::nullopt;
  Key k = ring_.front();
  ring_.pop_front();
  return k;
}

Key ScriptedKeys::wait() {
  // Counted before the exhaustion check, so a wait that throws counts too.
  ++waits_;
  if (ring_.empty()) {
    if (chunks_.empty()) throw ScriptExhausted{};
    for (Key k : chunks_.front()) ring_.push_back(k);
    chunks_.pop_front();
  }
  Key k = ring_.front();
  ring_.pop_front();
  return k;
}

Station::Station(std::filesystem::path root, std::string current) : root_(std::move(root)), current_(current) {
  // These pointers refer to this object's own members, so the machine is usable only while this
  // station stays in place.
  machine_.page = &page_;
  machine_.keys = &keys_;
  machine_.clock = &clock_;
  machine_.printer = &printer_;
  machine_.log = &log_;
  machine_.launcher = this;
  machine_.paths = std::make_unique<DosPaths>(std::map<char, std::filesystem::path>{{'C', root_}}, 'C',
                                              std::map<char, std::string>{{'C', current}}, work_dir());
  std::filesystem::create_directories(work_dir());
  machine_.program_path = {"\\VRNKMN2"};
}

std::filesystem::path Station::work_dir() const { return root_ / "WORK"; }

std::filesystem::path Station::data_dir() const {
  std::filesystem::path p = root_;
  std::string cur = current_;
  size_t i = 0;
  while (i < cur.size()) {
    size_t j = cur.find('\\', i);
    if (j == std::string::npos) j = cur.size();
    // Empty parts are skipped: "\DATOS" gives nothing at index 0, then "DATOS" from 1 to 6, hence
    // root/DATOS.
    if (j > i) p /= cur.substr(i, j - i);
    i = j + 1;
  }
  return p;
}

void Station::add_program(const std::string& dos_name, ProgramMain entry) {
  programs_[program_key(dos_name)] = std::move(entry);
}

RunOutcome Station::run(const std::string& dos_name) {
  RunOutcome out;
  started_.clear();
  auto find = [this](const std::string& key) -> const ProgramMain* {
    started_.push_back(key);
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : &it->second;
  };
  try {
    // If the script runs out, the assignment never happens and out.error stays empty.
    out.error = run_program_chain(machine_, dos_name, find);
  } catch (ScriptExhausted&) {
    out.script_exhausted = true;
  }
  out.started = started_;
  return out;
}

void Station::run_child(Runtime& /*parent*/, std::string_view dos_name) {
  auto find = [this](const std::string& key) -> const ProgramMain* {
    started_.push_back(key);
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : &it->second;
  };
  run_program_chain(machine_, std::string(dos_name), find);
}

void Station::replace(Runtime& current, std::string_view dos_name) {
  // Logged before the throw, which abandons the rest of the calling program.
  log_.add("replace " + current.program() + " -> " + program_key(dos_name));
  throw ReplaceProgram{std::string(dos_name)};
}

std::string Station::row(int r) const {
  std::string s(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) s[size_t(c - 1)] = char(page_.at(r, c).ch);
  return s;
}

std::string Station::text_at(int r, int c, int len) const { return plat::testing::text_at(page_, r, c, len); }

std::string text_at(const VideoPage& page, int row, int col, int len) {
  std::string s;
  // Columns count from 1 and stop at kCols, so the result can be shorter than len.
  for (int c = col; c < col + len && c <= kCols; ++c) s += char(page.at(row, c).ch);
  return s;
}

std::string Station::screen_utf8() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) {
    s += cp437_to_utf8(row(r));
    s += '\n';
  }
  return s;
}

int Station::count_events(const std::string& e) const {
  int n = 0;
  for (auto& x : log_.events()) n += x == e;
  return n;
}

}  // namespace plat::testing
