// The installation's settings file, machine.ini, found from the current folder upward. The
// system itself takes no arguments and no environment variables; where the drives are, where
// the printer goes and how the screen is shown are facts of the installation, kept here.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct MachineConfig {
  std::filesystem::path ini_dir;                         // folder of machine.ini
  std::map<char, std::filesystem::path> drives;          // 'C' -> root folder
  char default_drive = 'C';
  std::vector<std::string> program_path;                 // DOS folders searched for bare program names
  std::string printer = "file:LPT1.PRN";                 // file:PATH | device:PATH | command:ARGV...
  std::string clock_date;                                // empty: the machine's date; else YYYY-MM-DD or a raw 10-char text
  std::string render = "ansi16";                         // ansi16 | ansi8 | vga-rgb | none
  bool bit7_blink = false;
  std::string key_script;                                // headless: keys from this file
  std::string log_file;                                  // event log (programs started, errors, beeps)
  std::string dump_file;                                 // headless: screen dumped here at the end of the session
  int delay_ms_per_tick = 0;                             // real length of the counted delays (0: defaults)

  static std::optional<MachineConfig> parse(const std::string& text, const std::filesystem::path& dir,
                                            std::string& error);
  // Searches machine.ini from `start` upward.
  static std::optional<MachineConfig> find_and_load(const std::filesystem::path& start, std::string& error);
  std::filesystem::path in_install(const std::string& p) const;  // relative paths are relative to ini_dir
};

}  // namespace plat
