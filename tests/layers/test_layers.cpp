// The layers as the folders' READMEs state them: every quoted #include of a source file names a
// file of its own folder or of a folder that the paragraph of its README saying what it "may
// call" names in backticks (a folder such as `common/`, or a header such as
// `plat/numfmt.hpp`). A folder whose README says nothing of the kind follows the nearest README
// above it that does; the tests' folders, under a README that says none, may call anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = VRN_SOURCE_DIR;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Relative to the source root, with '/' and no trailing separator ("" for the root).
std::string rel(const fs::path& p) {
  std::string s = fs::relative(p, kRoot).generic_string();
  return s == "." ? "" : s;
}

bool skipped_dir(const fs::path& p) {
  std::string n = p.filename().string();
  return n.rfind("build", 0) == 0 || n[0] == '.';
}

// The folder whose README a path falls under: the nearest one above it, the root's excepted.
std::optional<std::string> owner_of(fs::path p) {
  if (!fs::is_directory(p)) p = p.parent_path();
  for (; rel(p) != ""; p = p.parent_path())
    if (fs::exists(p / "README.md")) return rel(p);
  return std::nullopt;
}

// The include folders of the libraries ("platform/include", ...), where "plat/x.hpp" lives.
std::vector<fs::path> include_dirs() {
  std::vector<fs::path> r;
  for (const auto& e : fs::directory_iterator(kRoot))
    if (e.is_directory() && !skipped_dir(e.path()) && fs::is_directory(e.path() / "include"))
      r.push_back(e.path() / "include");
  return r;
}

// The file or folder a name stands for, looked up as an include is: beside `from`, from the
// source root, in the libraries' include folders.
std::optional<fs::path> locate(const std::string& name, const fs::path& from) {
  std::vector<fs::path> bases{from, kRoot};
  for (const auto& d : include_dirs()) bases.push_back(d);
  for (const auto& b : bases) {
    fs::path p = b / name;
    if (fs::exists(p)) return fs::weakly_canonical(p);
  }
  return std::nullopt;
}

// What a README allows: the owners of the paths named in backticks in its "may call"
// paragraphs; nullopt when it has no such paragraph.
std::optional<std::set<std::string>> may_call(const std::string& folder) {
  const std::string text = slurp(kRoot / folder / "README.md");
  std::vector<std::string> paragraphs(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t") == std::string::npos)
      paragraphs.emplace_back();
    else
      paragraphs.back() += line + "\n";
  }
  std::optional<std::set<std::string>> allowed;
  static const std::regex may(R"([Mm]ay call)"), quoted("`([^`]+)`");
  for (const auto& par : paragraphs) {
    if (!std::regex_search(par, may)) continue;
    if (!allowed) allowed.emplace();
    for (std::sregex_iterator it(par.begin(), par.end(), quoted), end; it != end; ++it) {
      std::string name = (*it)[1];
      if (name.find('/') == std::string::npos && !fs::is_directory(kRoot / name)) continue;
      if (auto p = locate(name, kRoot / folder))
        if (auto o = owner_of(*p)) allowed->insert(*o);
    }
  }
  return allowed;
}

// The rule for a folder: its own README's, else the nearest one's above it that has one.
std::optional<std::set<std::string>> rule_for(std::string folder) {
  for (;;) {
    if (auto r = may_call(folder)) return r;
    fs::path up = fs::path(folder).parent_path();
    std::optional<std::string> o = up.empty() ? std::nullopt : owner_of(kRoot / up);
    if (!o) return std::nullopt;
    folder = *o;
  }
}

struct Include {
  fs::path file;
  std::string name;
};

std::vector<Include> quoted_includes() {
  std::vector<Include> r;
  static const std::regex inc(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && skipped_dir(it->path())) {
      it.disable_recursion_pending();
      continue;
    }
    const auto ext = it->path().extension();
    if (ext != ".cpp" && ext != ".hpp") continue;
    std::istringstream in(slurp(it->path()));
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, inc)) r.push_back({it->path(), m[1]});
  }
  return r;
}

TEST(Layers, EveryIncludeIsOfTheFolderItselfOrOfOneItsReadmeAllows) {
  const auto includes = quoted_includes();
  ASSERT_GT(includes.size(), 100u);
  std::map<std::string, std::optional<std::set<std::string>>> rules;
  for (const auto& i : includes) {
    SCOPED_TRACE(rel(i.file) + ": #include \"" + i.name + "\"");
    const auto from = owner_of(i.file);
    EXPECT_TRUE(from) << "no README above the file";
    if (!from) continue;
    if (!rules.count(*from)) rules[*from] = rule_for(*from);
    const auto& rule = rules[*from];
    if (!rule) continue;
    const auto target = locate(i.name, i.file.parent_path());
    EXPECT_TRUE(target) << "the included file is not in the source tree";
    const auto to = target ? owner_of(*target) : std::nullopt;
    if (!to || *to == *from) continue;
    EXPECT_TRUE(rule->count(*to)) << *from << " includes from " << *to << ", which its README does not allow";
  }
}

// The check itself: the owner of a path and what the common library's README allows.
TEST(Layers, ReadsTheFoldersAndTheirRules) {
  EXPECT_EQ(owner_of(kRoot / "common" / "include" / "common" / "records.hpp"), "common");
  EXPECT_EQ(owner_of(kRoot / "capture" / "capvta" / "capvta.cpp"), "capture");
  EXPECT_EQ(owner_of(kRoot / "tests" / "support" / "temp_dir.hpp"), "tests");
  EXPECT_EQ(rule_for("common"), (std::set<std::string>{"platform", "sortkit"}));
  EXPECT_EQ(rule_for("tools/recdump"), rule_for("tools"));  // its README says no "may call" of its own
  EXPECT_EQ(rule_for("tests"), std::nullopt);
}

}  // namespace
