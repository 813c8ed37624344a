// DOS names to Linux paths. A name is an optional drive "X:", then either a rooted
// "\FOLDER\NAME" taken from the drive's root or a name in the drive's current folder. Every
// component is an upper-case 8.3 name, looked up case-insensitively. Names read from data files
// go through here too, so anything that could reach outside the installation is refused.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class DosPaths {
 public:
  // root of each drive; current folder of each drive as a DOS path ("\DATOS"; "" = the root);
  // the session's private work folder, reached as drive kWorkDrive (none when empty).
  DosPaths(std::map<char, std::filesystem::path> drives, char current_drive,
           std::map<char, std::string> current_folders = {}, const std::filesystem::path& work_folder = {});

  // 0 and the path, or the error number (64 bad name, 68 unknown drive).
  int resolve(std::string_view dos_name, std::filesystem::path& out) const;
  // A program named without folder is looked for in the current folder, then in `search`.
  int resolve_program(std::string_view dos_name, const std::vector<std::string>& search,
                      std::filesystem::path& out) const;

  char current_drive() const { return current_drive_; }
  const std::map<char, std::filesystem::path>& drives() const { return drives_; }
  std::string current_folder(char drive) const;
  // The DOS current folder of a drive from a Linux folder inside its root ("" when outside).
  static bool folder_inside(const std::filesystem::path& root, const std::filesystem::path& dir, std::string& dos);

 private:
  std::map<char, std::filesystem::path> drives_;
  char current_drive_;
  std::map<char, std::string> current_folders_;
};

// The drive of the session's private work folder. Work files that were each station's own on the
// old machines (a lookup window's index, the sort's work files) go there, never into the shared
// data folder where another station would build, sort and delete the same file. Not a letter,
// so machine.ini cannot map it elsewhere.
constexpr char kWorkDrive = '@';

// The name of a station's own work file in the work folder: its drive and folders give way to
// kWorkDrive ("C:097001.ALM" -> "@:097001.ALM").
std::string work_file_name(std::string_view dos_name);

// True when the text is acceptable as one 8.3 component (no separators, "..", control bytes
// or wildcards).
bool valid_dos_component(std::string_view c);

}  // namespace plat
