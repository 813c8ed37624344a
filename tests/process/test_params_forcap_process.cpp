// The parameters and the capture form as the real executables, started by the real menu from F7
// and F6: a parameter saved into the sample's control record, the form printed into the
// installation's spool file, and back to the menu each time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/printout_decoder.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"  // run_command

namespace {

namespace fs = std::filesystem;
using testsupport::HeadlessRun;

TEST(ParamsForcapProcess, TheMenuStartsTheParametersFromF7AndTheCaptureFormFromF6) {
  testsupport::TempDir root;
  std::string out;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string()}, &out), 0) << out;
  const fs::path control = root.path() / "DATOS" / "PAR001.KMN";
  const std::string before = testsupport::read_file(control);

  // F7: report unit 1, F1 saves, Esc at the first field; F6: the whole concept file, all
  // groups, printed; Esc at Desde; Esc leaves the system.
  HeadlessRun r;
  r.data_dir = root.path() / "DATOS";
  r.keys = "{F7}|1{F1}|{Esc}|{F6}|{Enter}{Enter}{Enter}1|{Esc}|{Esc}";
  const auto res = testsupport::run_headless(root.path() / "PORTAL2" / "MENUPR", r);
  ASSERT_FALSE(res.timed_out) << res.summary();
  EXPECT_EQ(res.exit_code, 0) << res.summary();
  int params = 0, forcap = 0;
  for (const auto& e : res.events) {
    params += e == "child \\PORTAL2\\PARAMS of MENUPR";
    forcap += e == "child \\PORTAL2\\FORCAP of MENUPR";
  }
  EXPECT_EQ(params, 1) << res.summary();
  EXPECT_EQ(forcap, 1) << res.summary();

  std::string expected = before;
  expected[283] = '1';
  EXPECT_EQ(testsupport::read_file(control), expected);

  const auto pages = common::printout::decode(testsupport::read_file(root.path() / "LPT1.PRN"));
  ASSERT_FALSE(pages.empty()) << res.summary();
  EXPECT_EQ(pages[0].lines[2].at(15, 14), "VENTAS POR CDC");
  EXPECT_EQ(pages[0].lines[6].at(1, 8), "\xB3" "CONCEP\xB3");
  int totals = 0;
  for (const auto& p : pages)
    for (const auto& l : p.lines) totals += l.at(1, 22) == "TOTAL:   46 CONCEPTOS ";
  EXPECT_EQ(totals, 1);
}

}  // namespace
