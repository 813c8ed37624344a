// Runs a real executable of an installation headless, as the process-mode tests need it: the
// installation's machine.ini is set to render nothing, to take its keys from a script file, to
// dump the screen at the end of the session and to keep an event log; the program is started
// with posix_spawn (no shell) in the data folder, in a process group of its own, and ended
// with that group if it outlives the time-out.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plat/runtime.hpp"

namespace testsupport {

// The screen a headless session left, read back from its dump file.
struct ScreenDump {
  std::array<std::string, 25> rows;                 // CP437 bytes, 80 a row
  std::array<std::array<uint8_t, 80>, 25> attrs{};  // PC attribute bytes
  int cursor_row = 0, cursor_col = 0;               // 1-based
  bool cursor_visible = false;
  int shape_start = 0, shape_end = 0;

  // 1-based, as the programs count.
  std::string text_at(int row, int col, int len) const;
  uint8_t attr_at(int row, int col) const { return attrs[size_t(row - 1)][size_t(col - 1)]; }
  const std::string& row(int r) const { return rows[size_t(r - 1)]; }
  std::string utf8() const;  // the 25 rows, for failure messages

  // The dump: 25 rows of UTF-8 text, 25 rows of 80 attribute bytes in hex, and the line
  // "cursor ROW COL visible|hidden START-END". Null with `error` set when it is not that.
  static std::optional<ScreenDump> parse(const std::string& text, std::string& error);
};

struct HeadlessRun {
  std::filesystem::path data_dir;             // the folder the program starts in
  std::string keys;                           // the key script ("" = none: the first wait ends the run)
  std::chrono::milliseconds timeout{30000};   // after this the run is ended (timed_out)
  std::string clock_date;                     // "YYYY-MM-DD" for [clock] date, "" to leave it as it is
};

struct HeadlessResult {
  int exit_code = -1;      // the program's exit status; 128 + the signal when a signal ended it
  bool timed_out = false;  // ended by the harness
  std::optional<ScreenDump> screen;  // null when no dump was written
  std::string dump_error;            // why the dump did not parse, when it did not
  std::vector<std::string> events;   // the session's event log, a line each
  std::string out, err;              // what the programs wrote to stdout and stderr
  std::filesystem::path ini;         // the machine.ini that was used

  int count_events(const std::string& e) const;
  bool has_event(const std::string& e) const { return count_events(e) > 0; }
  std::string summary() const;  // exit code, events, stderr and screen, for failure messages
};

// The machine.ini that a program started in `data_dir` reads (its own, else the one of the
// folder above, as the system does); when there is none, one is made in the parent of
// `data_dir`, the installation root.
std::filesystem::path machine_ini_for(const std::filesystem::path& data_dir);

// Sets `key` of `[section]` in the text of an ini file: the existing line is replaced, or the
// key is added to its section, or the section is added at the end.
void set_ini_value(std::string& ini, const std::string& section, const std::string& key, const std::string& value);

// Runs `program` headless as set out above. The key script, dump, log and output files are
// HARNESS.KEY, HARNESS.DMP, HARNESS.LOG, HARNESS.OUT and HARNESS.ERR beside machine.ini;
// the old dump and log are removed first. argv[0] is the program's file name.
HeadlessResult run_headless(const std::filesystem::path& program, const HeadlessRun& run);

// Puts an executable into an installation under a DOS program name (a symbolic link, so that a
// multi-call test binary can play several programs): `folder` / `name`.
void install_program(const std::filesystem::path& executable, const std::filesystem::path& folder,
                     const std::string& name);

// This test binary's own path (for install_program).
std::filesystem::path self_executable();

// A program that a multi-call test binary plays when it is started under the program's name.
struct PlayedProgram {
  const char* name;
  void (*entry)(plat::Runtime&);
};
// Started under one of the names (argv[0], which the launcher sets to the DOS name), the binary
// runs that program and exits with its code, never reaching the test runner; otherwise this
// returns at once. Called from a static initialiser of the test binary.
void play_if_started_as(std::span<const PlayedProgram> played);

}  // namespace testsupport
