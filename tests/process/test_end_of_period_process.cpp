// The end of a period with the real executables: the menu's item 1 starts INICDC, which zeroes
// the sample's centre sales; and the backup reminder as it is started, the real AVIBAK run on
// its own in the data folder (no program of the system starts it), with the computer's date
// set in machine.ini around the sample's last backup (3 May 1999, 19:45).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/attributes.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"

namespace {

namespace fs = std::filesystem;

TEST(EndOfPeriodProcess, TheMenusItemOneRunsTheInitialisation) {
  const fs::path bin = VRN_BIN_DIR;
  if (!fs::exists(bin / "mkinstall") || !fs::exists(bin / "INICDC")) GTEST_SKIP() << "mkinstall or INICDC not built";
  testsupport::TempDir dir;
  const auto inst = dir / "inst";
  std::string out;
  ASSERT_EQ(testsupport::run_command({(bin / "mkinstall").string(), inst.string(), "--sales"}, &out), 0) << out;
  const std::string lcc = testsupport::read_file(inst / "DATOS" / "LCC001.KMN");
  ASSERT_EQ(lcc.size() % 941, 0u);
  std::string want = lcc;
  for (size_t at = 0; at < want.size(); at += 941) want.replace(at + 5, 72, std::string(72, '\0'));
  ASSERT_NE(want, lcc);  // the sample has sales to zero

  testsupport::HeadlessRun run;
  run.data_dir = inst / "DATOS";
  run.clock_date = "1999-05-07";
  run.keys = "{Enter}|1|{Enter}|{Esc}";
  auto r = testsupport::run_headless(inst / "PORTAL2" / "MENUPR", run);
  ASSERT_FALSE(r.timed_out) << r.summary();
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.has_event("child \\PORTAL2\\INICDC of MENUPR")) << r.summary();
  EXPECT_TRUE(r.has_event("start INICDC")) << r.summary();
  EXPECT_FALSE(r.has_event("key script exhausted in INICDC")) << r.summary();
  EXPECT_TRUE(testsupport::read_file(inst / "DATOS" / "LCC001.KMN") == want);
}

TEST(EndOfPeriodProcess, RunInTheDataFolderOfTheSample) {
  const fs::path bin = VRN_BIN_DIR;
  if (!fs::exists(bin / "mkinstall") || !fs::exists(bin / "AVIBAK")) GTEST_SKIP() << "mkinstall or AVIBAK not built";
  testsupport::TempDir dir;
  const auto inst = dir / "inst";
  std::string out;
  ASSERT_EQ(testsupport::run_command({(bin / "mkinstall").string(), inst.string()}, &out), 0) << out;
  const std::string backup = testsupport::read_file(inst / "DATOS" / "FECHA.KMN");
  ASSERT_EQ(backup, "99050319:45");

  // Two days after the backup: nothing shown, no key awaited.
  testsupport::HeadlessRun quiet;
  quiet.data_dir = inst / "DATOS";
  quiet.clock_date = "1999-05-05";
  auto q = testsupport::run_headless(inst / "PORTAL2" / "AVIBAK", quiet);
  EXPECT_EQ(q.exit_code, 0) << q.summary();
  ASSERT_TRUE(q.screen) << q.summary();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(q.screen->row(row), std::string(80, ' ')) << row;

  // The sample's date of the day, four days after: the warning and one key.
  testsupport::HeadlessRun warned;
  warned.data_dir = inst / "DATOS";
  warned.clock_date = "1999-05-07";
  warned.keys = "{Enter}";
  auto w = testsupport::run_headless(inst / "PORTAL2" / "AVIBAK", warned);
  EXPECT_EQ(w.exit_code, 0) << w.summary();
  ASSERT_TRUE(w.screen) << w.summary();
  EXPECT_EQ(w.screen->text_at(2, 3, 9), "07-May-99");
  EXPECT_EQ(w.screen->text_at(9, 65, 9), "   4 DIAS");
  EXPECT_EQ(w.screen->text_at(14, 53, 16), "03-May-99\xDB\xDB" "19:45");
  EXPECT_EQ(w.screen->attr_at(14, 53), testsupport::attr::kBlinkingYellowOnBlue);
  EXPECT_EQ(w.screen->text_at(23, 2, 21), "ENTER para continuar ");
  EXPECT_EQ(w.err, "");
  // It writes nothing.
  EXPECT_EQ(testsupport::read_file(inst / "DATOS" / "FECHA.KMN"), backup);
}

}  // namespace
