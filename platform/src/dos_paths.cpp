/*
 * Maps DOS names to host paths and host folders back to DOS folders. A name is trimmed, given a
 * drive, upper-cased, split at backslashes and joined to that drive's current folder; each part is
 * then checked and matched against the real directory, ignoring ASCII case. Failures come back as
 * error codes, with 0 for success, and success does not mean that the file exists.
 */
#include "plat/dos_paths.hpp"

#include "plat/errors.hpp"

#include <algorithm>
#include <cctype>

namespace plat {
namespace {

// Only ASCII a to z change, whatever the locale; bytes above 127 keep their value, so extended
// characters must match exactly.
std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

// Empty parts are kept: "A\\B" with a doubled backslash gives "A", "", "B", and an empty string
// gives one empty part. resolve() relies on this to refuse such names.
std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// The existing entry whose name matches case-insensitively, else the upper-case name (for a
// file about to be created).
std::filesystem::path lookup(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // An exact match wins when the folder holds several spellings. The scan below compares
  // upper-cased entries with the name as given, so callers must pass it already upper-cased.
  auto exact = dir / name;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    auto fn = it->path().filename().string();
    if (upper(fn) == name) return it->path();
  }
  return exact;
}

}  // namespace

bool valid_dos_component(std::string_view c) {
  if (c.empty() || c == "." || c == "..") return false;
  for (unsigned char ch : c)
    if (ch < 32 || ch == '/' || ch == '*' || ch == '?' || ch == ':' || ch == '"' || ch == '<' || ch == '>' ||
        ch == '|' || ch == 127)
      return false;
  // The first dot divides base and extension: "README.TXT" gives 6 and 3 characters and passes,
  // while "A.B.C" leaves "B.C" as extension and fails on its second dot.
  auto dot = c.find('.');
  std::string_view base = c.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : c.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string_view::npos) return false;
  return true;
}

DosPaths::DosPaths(std::map<char, std::filesystem::path> drives, char current_drive,
                   std::map<char, std::string> current_folders, const std::filesystem::path& work_folder)
    : drives_(std::move(drives)), current_drive_(current_drive), current_folders_(std::move(current_folders)) {
  // A work folder replaces any root the map already had under that letter; an empty one leaves the
  // map as it was.
  if (!work_folder.empty()) drives_[kWorkDrive] = work_folder;
}

std::string work_file_name(std::string_view dos_name) {
  // Drops drive and folders, so "C:\DATA\X.TMP" keeps just "X.TMP" behind the work drive's letter.
  const size_t cut = dos_name.find_last_of(":\\");
  return std::string(1, kWorkDrive) + ":" + std::string(cut == std::string_view::npos ? dos_name : dos_name.substr(cut + 1));
}

std::string DosPaths::current_folder(char drive) const {
  auto it = current_folders_.find(drive);
  return it == current_folders_.end() ? std::string() : it->second;
}

bool DosPaths::folder_inside(const std::filesystem::path& root, const std::filesystem::path& dir, std::string& dos) {
  std::error_code ec;
  auto r = std::filesystem::weakly_canonical(root, ec);
  auto d = std::filesystem::weakly_canonical(dir, ec);
  // Both paths are canonical by now, so links and ".." cannot distort the comparison. Root /a and
  // folder /a/b/c give "b/c" and then "\B\C"; the root itself gives "." and an empty string. On
  // false, dos keeps its former value.
  auto rel = d.lexically_relative(r);
  if (rel.empty() || *rel.begin() == "..") return false;
  dos.clear();
  for (const auto& p : rel) {
    if (p == ".") continue;
    dos += "\\" + upper(p.string());
  }
  return true;
}

int DosPaths::resolve(std::string_view name, std::filesystem::path& out) const {
  // Names from fixed-length fields arrive blank-padded.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  if (name.empty()) return err::kBadFileName;
  char drive = current_drive_;
  if (name.size() >= 2 && name[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != kWorkDrive) return err::kBadFileName;
    drive = char(std::toupper(static_cast<unsigned char>(name[0])));
    name.remove_prefix(2);
  }
  auto root = drives_.find(drive);
  if (root == drives_.end()) return err::kDeviceUnavailable;
  std::string up = upper(name);
  if (up.find('/') != std::string::npos) return err::kBadFileName;
  bool rooted = !up.empty() && up[0] == '\\';
  std::vector<std::string> parts = split(rooted ? std::string_view(up).substr(1) : std::string_view(up));
  if (!rooted) {
    // "C:F.DAT" with current folder "\DATA" becomes DATA, F.DAT. Empty parts are dropped from the
    // current folder only, those of the name itself stay and are refused below.
    auto cur = split(current_folder(drive));
    std::vector<std::string> all;
    for (auto& c : cur)
      if (!c.empty()) all.push_back(c);
    all.insert(all.end(), parts.begin(), parts.end());
    parts = std::move(all);
  }
  std::filesystem::path p = root->second;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!valid_dos_component(parts[i])) return err::kBadFileName;
    p = lookup(p, parts[i]);
  }
  out = p;
  return 0;
}

int DosPaths::resolve_program(std::string_view name, const std::vector<std::string>& search,
                              std::filesystem::path& out) const {
  int e = resolve(name, out);
  if (e) return e;
  std::error_code ec;
  bool bare = name.find('\\') == std::string_view::npos && name.find(':') == std::string_view::npos;
  // The search folders matter only for a bare name not found in the current folder. When none has
  // it, out still holds the first path and the result is 0, so callers must test for existence.
  if (std::filesystem::exists(out, ec) || !bare) return 0;
  for (const auto& folder : search) {
    std::filesystem::path candidate;
    std::string full = folder;
    if (!full.empty() && full.back() != '\\') full += '\\';
    if (resolve(full + std::string(name), candidate) == 0 && std::filesystem::exists(candidate, ec)) {
      out = candidate;
      return 0;
    }
  }
  return 0;
}

}  // namespace plat
