/*
 * Turns DOS-style names into host paths and checks both the path and the returned code, where 0
 * means success. Temporary folders stand in for drives C and D, with \DATOS as C's current folder.
 * A session's work files take a further route: work_file_name rewrites the name onto drive @,
 * which resolve then maps to the work folder.
 */
#include <gtest/gtest.h>

#include "plat/dos_paths.hpp"
#include "plat/errors.hpp"
#include "tests/support/temp_dir.hpp"

using namespace plat;
using testsupport::TempDir;

namespace {
// The folders c and d must stay declared before paths, because members are initialised in
// declaration order and paths is built from c.path() and d.path().
struct Fixture {
  TempDir c, d;
  DosPaths paths;
  Fixture() : paths({{'C', c.path()}, {'D', d.path()}}, 'C', {{'C', "\\DATOS"}}) {
    std::filesystem::create_directories(c / "DATOS");
    std::filesystem::create_directories(c / "PORTAL2");
    // Lower case on disk on purpose: resolving C:INS001.DAT must give back this spelling, not the
    // one asked for.
    testsupport::write_file(c / "DATOS" / "ins001.dat", "x");
  }
};
}  // namespace

TEST(DosPaths, ResolvesDrivesRootsAndCurrentFolder) {
  Fixture f;
  struct Case {
    const char* name;
    std::filesystem::path want;
  } cases[] = {
      {"ARCKMN.KMN", f.c / "DATOS" / "ARCKMN.KMN"},
      {"C:ARCKMN.KMN", f.c / "DATOS" / "ARCKMN.KMN"},
      {"c:arckmn.kmn   ", f.c / "DATOS" / "ARCKMN.KMN"},  // lower case, blank padding
      {"C:INS001.DAT", f.c / "DATOS" / "ins001.dat"},     // found case-insensitively
      {"\\PORTAL2\\CAPVTA", f.c / "PORTAL2" / "CAPVTA"},
      {"D:LPT.PRN", f.d / "LPT.PRN"},                      // drive D's current folder is its root
  };
  for (const auto& k : cases) {
    std::filesystem::path out;
    EXPECT_EQ(f.paths.resolve(k.name, out), 0) << k.name;
    EXPECT_EQ(out, k.want) << k.name;
  }
}

TEST(DosPaths, RefusesNamesThatCouldLeaveTheInstallation) {
  Fixture f;
  const char* bad[] = {"..\\ETC", "\\..\\X", "A/B", "C:DIR\\..\\..\\X", "X*.KMN", "A?B", "NAME\x01",
                       "TOOLONGNAME.KMN", "NAME.TOOL", "", "   ", "\\PORTAL2\\\\X"};
  // Any non-zero code passes here. Among the names, TOOLONGNAME has 11 characters where DOS allows
  // 8, and the extension TOOL has 4 where it allows 3.
  for (const char* n : bad) {
    std::filesystem::path out;
    EXPECT_NE(f.paths.resolve(n, out), 0) << n;
  }
  std::filesystem::path out;
  // The name itself is well formed, so the exact code shows that the unmapped drive letter is what
  // was refused.
  EXPECT_EQ(f.paths.resolve("Q:FILE", out), err::kDeviceUnavailable);
}

TEST(DosPaths, AStationsOwnWorkFileGoesToTheSessionsWorkFolder) {
  TempDir c, work;
  const DosPaths paths({{'C', c.path()}}, 'C', {{'C', "\\DATOS"}}, work.path());
  struct Case {
    const char* name;
    const char* work_name;
  } cases[] = {{"C:097001.ALM", "@:097001.ALM"}, {"C:\\DATOS\\097001.ALM", "@:097001.ALM"}, {"097001.ALM", "@:097001.ALM"}};
  for (const auto& k : cases) {
    EXPECT_EQ(work_file_name(k.name), k.work_name) << k.name;
    std::filesystem::path out;
    EXPECT_EQ(paths.resolve(work_file_name(k.name), out), 0) << k.name;
    EXPECT_EQ(out, work / "097001.ALM") << k.name;
  }
  // Without a work folder the drive is not there; machine.ini cannot name it.
  std::filesystem::path out;
  EXPECT_EQ(DosPaths({{'C', c.path()}}, 'C').resolve("@:097001.ALM", out), err::kDeviceUnavailable);
  // The work drive keeps the same rule as the others: a name may not climb out of its folder.
  EXPECT_NE(paths.resolve("@:..\\X", out), 0);
}

TEST(DosPaths, BareProgramNamesAreSearchedInTheProgramPath) {
  Fixture f;
  testsupport::write_file(f.c / "VRNKMN2" / "QUIRN2", "x");
  std::filesystem::path out;
  // QUIRN2 is not in the current folder \DATOS, so it can only be found through the folder list
  // passed in.
  ASSERT_EQ(f.paths.resolve_program("QUIRN2", {"\\VRNKMN2"}, out), 0);
  EXPECT_EQ(out, f.c / "VRNKMN2" / "QUIRN2");
}
