/*
 * Runs a program as a separate process and gathers what it leaves behind. run_headless edits
 * machine.ini through set_ini_value, writes the key script, spawns the program, polls it until it
 * ends or the time-out passes, then reads back the output, event log and screen dump.
 * ScreenDump::parse checks the dump strictly, so a malformed one yields an error text instead of a
 * screen. install_program and play_if_started_as work as a pair: the link's name becomes argv[0],
 * which selects the program that the test binary plays.
 */
#include "tests/support/process_harness.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "plat/cp437.hpp"
#include "plat/process.hpp"
#include "tests/support/temp_dir.hpp"

extern char** environ;

namespace testsupport {
namespace {

// A newline at the end of the text adds no empty last line, and a carriage return before a newline
// is dropped.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

void sleep_ms(int ms) {
  // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
  timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

std::string ScreenDump::text_at(int row, int col, int len) const {
  return rows[size_t(row - 1)].substr(size_t(col - 1), size_t(len));
}

std::string ScreenDump::utf8() const {
  std::string s;
  for (const auto& r : rows) s += plat::cp437_to_utf8(r) + "\n";
  return s;
}

std::optional<ScreenDump> ScreenDump::parse(const std::string& text, std::string& error) {
  const auto lines = split_lines(text);
  if (lines.size() < 51) {
    error = "the dump has " + std::to_string(lines.size()) + " lines, not 51";
    return std::nullopt;
  }
  ScreenDump d;
  for (int r = 0; r < 25; ++r) {
    // The length is checked after conversion, because a row of 80 characters can take more than 80
    // bytes in UTF-8.
    if (!plat::utf8_to_cp437(lines[size_t(r)], d.rows[size_t(r)]) || d.rows[size_t(r)].size() != 80) {
      error = "text row " + std::to_string(r + 1) + " is not 80 characters of UTF-8";
      return std::nullopt;
    }
    const std::string& hex = lines[size_t(25 + r)];
    // Checked before the conversion below, as stoi would throw on a pair such as "G0".
    if (hex.size() != 160 || hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
      error = "attribute row " + std::to_string(r + 1) + " is not 160 hex digits";
      return std::nullopt;
    }
    // Two digits per cell: column index 3 takes the digits at 6 and 7.
    for (int c = 0; c < 80; ++c) d.attrs[size_t(r)][size_t(c)] = uint8_t(std::stoi(hex.substr(size_t(2 * c), 2), nullptr, 16));
  }
  char vis[16] = {};
  // The width 15 leaves room in vis for the terminating null. All five fields must be read.
  if (std::sscanf(lines[50].c_str(), "cursor %d %d %15s %d-%d", &d.cursor_row, &d.cursor_col, vis, &d.shape_start,
                  &d.shape_end) != 5) {
    error = "no cursor line: " + lines[50];
    return std::nullopt;
  }
  d.cursor_visible = std::strcmp(vis, "visible") == 0;
  return d;
}

int HeadlessResult::count_events(const std::string& e) const {
  int n = 0;
  for (const auto& x : events) n += x == e;
  return n;
}

std::string HeadlessResult::summary() const {
  std::string s = "exit code " + std::to_string(exit_code) + (timed_out ? " (timed out)" : "") + "\nevents:\n";
  for (const auto& e : events) s += "  " + e + "\n";
  if (!err.empty()) s += "stderr:\n" + err + "\n";
  if (screen) s += "screen:\n" + screen->utf8();
  else s += "no screen dump (" + dump_error + ")\n";
  return s;
}

// The path returned for the parent folder need not exist yet; run_headless then starts from an
// empty text and creates the file.
std::filesystem::path machine_ini_for(const std::filesystem::path& data_dir) {
  std::error_code ec;
  auto d = std::filesystem::absolute(data_dir, ec);
  if (std::filesystem::exists(d / "machine.ini", ec)) return d / "machine.ini";
  return d.parent_path() / "machine.ini";
}

// Section and key are compared without regard to ASCII case, and a replaced line takes the
// spelling passed in. The whole text is rebuilt with plain newlines.
void set_ini_value(std::string& ini, const std::string& section, const std::string& key, const std::string& value) {
  auto lines = split_lines(ini);
  const std::string want_section = lower(section), want_key = lower(key);
  std::string current;
  // -1 means that the section was not found and -2 that a line was replaced; otherwise it is the
  // insertion point. Blank lines do not advance it: for "[clock]", "date = x", "", "[log]" a new
  // clock key goes in at index 2, before the blank line.
  long section_end = -1;  // index after the last line of the section, when it exists
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trim(lines[i]);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      current = lower(trim(t.substr(1, t.size() - 2)));
      if (current == want_section) section_end = long(i) + 1;
      continue;
    }
    if (current != want_section) continue;
    if (!t.empty()) section_end = long(i) + 1;
    const auto eq = t.find('=');
    if (eq != std::string::npos && lower(trim(t.substr(0, eq))) == want_key) {
      lines[i] = key + " = " + value;
      section_end = -2;  // done
      break;
    }
  }
  if (section_end == -1) {
    lines.push_back("[" + section + "]");
    lines.push_back(key + " = " + value);
  } else if (section_end >= 0) {
    lines.insert(lines.begin() + section_end, key + " = " + value);
  }
  ini.clear();
  for (const auto& l : lines) ini += l + "\n";
}

HeadlessResult run_headless(const std::filesystem::path& program, const HeadlessRun& run) {
  HeadlessResult r;
  r.ini = machine_ini_for(run.data_dir);
  const auto dir = r.ini.parent_path();
  std::string ini = std::filesystem::exists(r.ini) ? read_file(r.ini) : std::string();
  set_ini_value(ini, "screen", "render", "none");
  set_ini_value(ini, "keyboard", "script", "HARNESS.KEY");
  set_ini_value(ini, "dump", "file", "HARNESS.DMP");
  set_ini_value(ini, "log", "file", "HARNESS.LOG");
  // The ini file is not restored after a run, so an empty date keeps whatever an earlier run set.
  if (!run.clock_date.empty()) set_ini_value(ini, "clock", "date", run.clock_date);
  write_file(r.ini, ini);
  write_file(dir / "HARNESS.KEY", run.keys);
  std::error_code ec;
  // A dump left by an earlier run would otherwise pass for this one's if the program ended without
  // writing any. Errors are ignored, since the file may not exist.
  std::filesystem::remove(dir / "HARNESS.DMP", ec);
  std::filesystem::remove(dir / "HARNESS.LOG", ec);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, (dir / "HARNESS.OUT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  posix_spawn_file_actions_addopen(&fa, 2, (dir / "HARNESS.ERR").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // The change of folder happens before the program is executed, so a relative program path would
  // be looked up from data_dir.
  posix_spawn_file_actions_addchdir_np(&fa, run.data_dir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);  // a group of its own: the time-out ends the children too
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  std::string arg0 = program.filename().string();
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself, so rc is used here and not errno.
  if (rc != 0) throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(rc));

  const auto deadline = std::chrono::steady_clock::now() + run.timeout;
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the program is still running, which leaves room for the deadline
    // check between short sleeps.
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= deadline) {
      r.timed_out = true;
      // A negative pid signals the whole process group, whose number is the child's pid because of
      // the setpgroup call above. The waitpid that follows reaps the killed child.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    sleep_ms(5);
  }
  // A run killed at the time-out normally reports 128 + 9 = 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;

  r.out = read_file(dir / "HARNESS.OUT");
  r.err = read_file(dir / "HARNESS.ERR");
  r.events = split_lines(read_file(dir / "HARNESS.LOG"));
  if (std::filesystem::exists(dir / "HARNESS.DMP")) {
    r.screen = ScreenDump::parse(read_file(dir / "HARNESS.DMP"), r.dump_error);
  } else {
    r.dump_error = "no dump file";
  }
  return r;
}

void install_program(const std::filesystem::path& executable, const std::filesystem::path& folder,
                     const std::string& name) {
  std::filesystem::create_directories(folder);
  std::error_code ec;
  // create_symlink fails when the name is already taken, so an older link is removed first.
  std::filesystem::remove(folder / name, ec);
  // The target must be absolute, because a relative one would be resolved from the link's folder.
  std::filesystem::create_symlink(std::filesystem::absolute(executable), folder / name);
}

// Linux resolves this link to the binary itself, even when the process was started through a
// symbolic link.
std::filesystem::path self_executable() { return std::filesystem::read_symlink("/proc/self/exe"); }

void play_if_started_as(std::span<const PlayedProgram> played) {
  const std::string me = program_invocation_short_name;
  for (const auto& p : played) {
    if (me != p.name) continue;
    const int rc = plat::process_main(p.name, [&](plat::Runtime& rt) { p.entry(rt); });
    // _exit does not flush the C++ streams, so output still buffered would be missing from the
    // files that the harness reads.
    std::cout.flush();
    std::cerr.flush();
    _exit(rc);
  }
}

}  // namespace testsupport
