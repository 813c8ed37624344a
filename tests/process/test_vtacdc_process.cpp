// The sales report as the real executable, started by the real menu: from the reports
// sub-menu and from F4, printing into the installation's spool file and coming back to the
// menu.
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

TEST(VtacdcProcess, TheMenuStartsTheSalesReportFromItsEntryAndFromF4) {
  testsupport::TempDir root;
  std::string out;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string(), "--sales"}, &out),
            0)
      << out;
  ASSERT_TRUE(fs::exists(root.path() / "PORTAL2" / "VTACDC"));

  // F4: a one-concept range, the sales alone, then Esc at Desde; the reports sub-menu, its
  // first entry: the whole file, both reports; Esc at Desde, then the sub-menu and the system
  // are left.
  HeadlessRun r;
  r.data_dir = root.path() / "DATOS";
  r.keys = "{F4}|6010002{F10}{Enter}1{Enter}1|{Esc}|41|{Enter}{Enter}{Enter}{Enter}{Enter}1|{Esc}|{Esc}|{Esc}";
  const auto res = testsupport::run_headless(root.path() / "PORTAL2" / "MENUPR", r);
  ASSERT_FALSE(res.timed_out) << res.summary();
  EXPECT_EQ(res.exit_code, 0) << res.summary();
  std::vector<std::string> starts;
  for (const auto& e : res.events)
    if (e == "child \\PORTAL2\\VTACDC of MENUPR") starts.push_back(e);
  EXPECT_EQ(starts.size(), 2u) << res.summary();

  const auto pages = common::printout::decode(testsupport::read_file(root.path() / "LPT1.PRN"));
  // The one concept on a page filled to its end, then the whole file on two pages (a report
  // opens its first page without a form feed, so the spool shows it on the same sheet as the
  // fill before it), the analysis on a page of its own.
  ASSERT_EQ(pages.size(), 3u) << res.summary();
  EXPECT_EQ(pages[0].lines[2].at(15, 14), "VENTAS POR CDC");
  EXPECT_EQ(pages[0].lines[8].at(2, 7), "6010002");  // its group title stands outside the range
  int analyses = 0, single = 0;
  for (const auto& p : pages) {
    if (p.lines.size() > 2 && p.lines[2].at(12, 20) == "ANALISIS DE LA VENTA") ++analyses;
    for (const auto& l : p.lines)
      if (l.at(1, 22) == "TOTAL:    1 CONCEPTOS ") ++single;
  }
  EXPECT_EQ(analyses, 1);
  EXPECT_EQ(single, 1);
}

}  // namespace
