#include "plat/config.hpp"

#include "plat/dos_paths.hpp"

#include <cctype>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// A comment starts with ";" or "#" at the start of a line or after a blank. A ";" inside a value
// is part of it: the program path separates its folders with ";" ("\VRNKMN2;\ZIVEDI2").
std::string strip_comment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ';' && line[i] != '#') continue;
    if (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t') return line.substr(0, i);
  }
  return line;
}

bool parse_int(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoi(s);
  return true;
}

std::string lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::filesystem::path MachineConfig::in_install(const std::string& p) const {
  std::filesystem::path q(p);
  return q.is_absolute() ? q : ini_dir / q;
}

std::optional<MachineConfig> MachineConfig::parse(const std::string& text, const std::filesystem::path& dir,
                                                  std::string& error) {
  MachineConfig c;
  c.ini_dir = dir;
  std::istringstream in(text);
  std::string line, section;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    line = trim(strip_comment(line));
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = lower(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos) {
      error = "machine.ini line " + std::to_string(n) + ": expected key = value";
      return std::nullopt;
    }
    std::string key = trim(line.substr(0, eq)), val = trim(line.substr(eq + 1));
    std::string k = lower(key);
    if (section == "drives") {
      if (k.size() != 1 || !std::isalpha(static_cast<unsigned char>(k[0]))) {
        error = "machine.ini line " + std::to_string(n) + ": a drive is one letter";
        return std::nullopt;
      }
      c.drives[char(std::toupper(static_cast<unsigned char>(k[0])))] = c.in_install(val);
    } else if (section == "system" && k == "drive") {
      if (!val.empty()) c.default_drive = char(std::toupper(static_cast<unsigned char>(val[0])));
    } else if (section == "system" && k == "path") {
      std::istringstream ps(val);
      std::string item;
      while (std::getline(ps, item, ';'))
        if (!trim(item).empty()) c.program_path.push_back(trim(item));
    } else if (section == "system" && k == "work") {
      c.work_base = val;
    } else if (section == "printer" && k == "lpt1") {
      c.printer = val;
    } else if (section == "clock" && k == "date") {
      c.clock_date = val;
    } else if (section == "screen" && k == "render") {
      c.render = lower(val);
    } else if (section == "screen" && k == "bit7") {
      c.bit7_blink = lower(val) == "blink";
    } else if (section == "screen" && k == "delay_ms") {
      if (!parse_int(val, c.delay_ms_per_tick)) {
        error = "machine.ini line " + std::to_string(n) + ": delay_ms is a number of milliseconds";
        return std::nullopt;
      }
    } else if (section == "keyboard" && k == "script") {
      c.key_script = val;
    } else if (section == "log" && k == "file") {
      c.log_file = val;
    } else if (section == "dump" && k == "file") {
      c.dump_file = val;
    }
  }
  if (c.drives.empty()) c.drives['C'] = dir;
  return c;
}

std::string settings_file_refusal(const std::filesystem::path& file, uid_t owner, mode_t mode, uid_t user) {
  // A settings file that someone else could have written decides where the drives are and
  // which command prints: the system would run with another user's choices. The administrator's
  // file (root's) is the exception: root can write every file anyway, so it adds no one.
  if (owner != user && owner != 0)
    return "machine.ini " + file.string() + " belongs to another user (uid " + std::to_string(owner) +
           "): refused";
  if (mode & (S_IWGRP | S_IWOTH))
    return "machine.ini " + file.string() + " can be written by other users: refused (chmod go-w)";
  return "";
}

std::optional<MachineConfig> MachineConfig::load_for(const std::filesystem::path& data_dir, std::string& error) {
  std::error_code ec;
  const auto d = std::filesystem::absolute(data_dir, ec);
  // The data folder's own file, else the installation's beside the data folder; never a file
  // further up, which an installation without settings would otherwise take from whoever
  // could write there.
  for (const auto& dir : {d, d.parent_path()}) {
    const auto f = dir / "machine.ini";
    struct stat st{};
    if (::stat(f.c_str(), &st) != 0) continue;
    error = settings_file_refusal(f, st.st_uid, st.st_mode, ::geteuid());
    if (!error.empty()) return std::nullopt;
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), dir, error);
  }
  error = "no machine.ini in " + d.string() + " or in the folder above it";
  return std::nullopt;
}

std::string folder_layout_refusal(const MachineConfig& cfg, const std::filesystem::path& cwd) {
  std::error_code ec;
  const auto here = std::filesystem::weakly_canonical(std::filesystem::absolute(cwd, ec), ec);
  // The installation: the folder of machine.ini, or the folder above the data folder when the
  // data folder keeps its own file.
  const auto ini = std::filesystem::weakly_canonical(cfg.ini_dir, ec);
  const auto installation = ini == here ? here.parent_path() : ini;
  std::string dos;
  bool inside_a_drive = false;
  for (const auto& [letter, root] : cfg.drives) {
    if (!DosPaths::folder_inside(installation, root, dos))
      return std::string("drive ") + letter + ": of machine.ini is " + root.string() + ", outside the installation " +
             installation.string() + ": refused";
    inside_a_drive = inside_a_drive || DosPaths::folder_inside(root, here, dos);
  }
  if (!inside_a_drive)
    return "the current folder " + here.string() + " lies in no drive of machine.ini: start the system in its data folder";
  return "";
}

}  // namespace plat
