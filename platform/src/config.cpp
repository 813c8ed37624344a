#include "plat/config.hpp"

#include <cctype>
#include <fstream>
#include <sstream>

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

std::optional<MachineConfig> MachineConfig::find_and_load(const std::filesystem::path& start, std::string& error) {
  std::error_code ec;
  auto d = std::filesystem::absolute(start, ec);
  for (;;) {
    auto f = d / "machine.ini";
    if (std::filesystem::exists(f, ec)) {
      std::ifstream in(f);
      std::stringstream ss;
      ss << in.rdbuf();
      return parse(ss.str(), d, error);
    }
    if (d == d.root_path() || d.empty()) break;
    d = d.parent_path();
  }
  error = "no machine.ini found from " + start.string() + " upward";
  return std::nullopt;
}

}  // namespace plat
