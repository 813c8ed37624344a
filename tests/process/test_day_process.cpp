// The same working day with the real executables: mkinstall lays out an installation, the entry
// program is started headless in its data folder with the day's keys in a script file, and the
// programs start and replace one another as real processes. Afterwards the files, the spool
// file of the printer and the CSV export are checked as on the test station, and a second start
// of the entry program re-enters the menu at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/day.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"  // run_command

namespace {

namespace fs = std::filesystem;
using namespace e2e_day;
using testsupport::HeadlessResult;
using testsupport::HeadlessRun;
using Strings = std::vector<std::string>;

// The events that tell which programs ran, in order: starts of the system's programs, children
// and replacements, and the stand-ins of the programs outside ("ran NAME").
Strings program_events(const HeadlessResult& r) {
  Strings v;
  for (const auto& e : r.events)
    if (e.rfind("start ", 0) == 0 || e.rfind("child ", 0) == 0 || e.rfind("replace ", 0) == 0 || e.rfind("ran ", 0) == 0)
      v.push_back(e);
  return v;
}

struct Installation {
  testsupport::TempDir root;
  fs::path data() const { return root.path() / "DATOS"; }
  Installation() {
    std::string out;
    EXPECT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string()}, &out), 0) << out;
    // mkinstall leaves the day it ran as the date of the day; the quick re-entry below shows
    // the date of this file, so it is a known one.
    testsupport::write_file(data() / "FECHQRN.KMN", "99050707May99");
  }
  HeadlessResult run_portal(const std::string& keys, const std::string& date) const {
    HeadlessRun r;
    r.data_dir = data();
    r.keys = keys;
    r.clock_date = date;
    return testsupport::run_headless(root.path() / "PORTAL2" / "PORTAL", r);
  }
};

TEST(DayProcess, SignOnCaptureQuantifyLeaveAndReenterWithTheRealPrograms) {
  Installation inst;
  for (const char* p : {"PORTAL", "MENUPR", "CAPVTA", "CUAINS"})
    ASSERT_TRUE(fs::exists(inst.root.path() / "PORTAL2" / p)) << p << " is not installed";
  const Files before = read_files(inst.data());

  const HeadlessResult r = inst.run_portal(day_keys(), kIniDate);
  ASSERT_FALSE(r.timed_out) << r.summary();
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_FALSE(r.has_event("key script exhausted in CAPVTA")) << r.summary();
  EXPECT_EQ(program_events(r),
            (Strings{"start PORTAL", "child \\VRNKMN2\\PUENTE of PORTAL", "ran PUENTE", "replace PORTAL -> \\PORTAL2\\MENUPR",
                     "start MENUPR", "child \\PORTAL2\\CAPVTA of MENUPR", "start CAPVTA",
                     "child \\ZIVEDI2\\KARINV of CAPVTA", "ran KARINV", "child \\PORTAL2\\CUAINS of MENUPR",
                     "start CUAINS", "child \\ZIVEDI2\\KARINV of CUAINS", "ran KARINV",
                     "child \\VRNKMN2\\AVISOK of MENUPR", "ran AVISOK", "replace MENUPR -> QUIRN2", "ran QUIRN2"}))
      << r.summary();
  // The screen the day ended on: the menu, drawn anew after the quantification.
  ASSERT_TRUE(r.screen) << r.summary();
  EXPECT_EQ(r.screen->text_at(2, 3, 11), "10-May-1999") << r.screen->utf8();
  EXPECT_NE(r.screen->row(10).find("2) Capturar ventas"), std::string::npos) << r.screen->utf8();

  check_day(before, read_files(inst.data()), testsupport::read_file(inst.root.path() / "LPT1.PRN"));

  // The next start: no sign-on, the menu at once with the date of FECHQRN.KMN; Esc leaves.
  const Files after_day = read_files(inst.data());
  const HeadlessResult again = inst.run_portal("{Esc}", "1999-05-11");
  ASSERT_FALSE(again.timed_out) << again.summary();
  EXPECT_EQ(again.exit_code, 0) << again.summary();
  EXPECT_EQ(program_events(again), (Strings{"start PORTAL", "replace PORTAL -> \\PORTAL2\\MENUPR", "start MENUPR",
                                            "child \\VRNKMN2\\AVISOK of MENUPR", "ran AVISOK",
                                            "replace MENUPR -> QUIRN2", "ran QUIRN2"}))
      << again.summary();
  ASSERT_TRUE(again.screen) << again.summary();
  EXPECT_EQ(again.screen->text_at(2, 3, 11), "07-May-1999") << again.screen->utf8();
  const Files after = read_files(inst.data());
  const std::string& f = before.fechqrn;
  EXPECT_EQ(after.hand_off,
            expected_hand_off(after_day, f.substr(6, 2), f.substr(8, 3), f.substr(11, 2), f.substr(0, 6)));
  EXPECT_EQ(after.system_state, "1");
  EXPECT_EQ(after.lcc, after_day.lcc);
  EXPECT_EQ(after.lci, after_day.lci);
}

}  // namespace
