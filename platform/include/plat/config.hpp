// The installation's settings file, machine.ini, in the data folder or the installation folder
// above it. The
// system itself takes no arguments and no environment variables; where the drives are, where
// the printer goes and how the screen is shown are facts of the installation, kept here.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Why a settings file of this owner and mode may not be used by `user`; "" when it may.
std::string settings_file_refusal(const std::filesystem::path& file, uid_t owner, mode_t mode, uid_t user);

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
  int delay_ms_per_tick = 0;
  std::string work_base;                                 // folder where each session makes its private work folder                             // real length of the counted delays (0: defaults)

  static std::optional<MachineConfig> parse(const std::string& text, const std::filesystem::path& dir,
                                            std::string& error);
  // machine.ini of the data folder, else of the folder above it; refused (null, `error` says
  // why) when it belongs to another user (root excepted) or others can write it.
  static std::optional<MachineConfig> load_for(const std::filesystem::path& data_dir, std::string& error);
  std::filesystem::path in_install(const std::string& p) const;  // relative paths are relative to ini_dir
};

// Why a session may not start in `cwd` with these settings: a drive outside the installation,
// or a current folder in no drive; "" when it may.
std::string folder_layout_refusal(const MachineConfig& cfg, const std::filesystem::path& cwd);

}  // namespace plat
