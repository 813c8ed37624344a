// A long run in a real terminal: the quantification of a large installation waits for no key
// between its confirmation and its end, and still its progress must be seen as it goes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"

namespace {

using testsupport::TmuxSession;

TEST(ProgressTmux, TheQuantificationShowsItsProgressWhileItRuns) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir root;
  std::string out;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string(), "--size",
                                      "20000", "--sales"},
                                     &out),
            0)
      << out;
  TmuxSession tmux("../PORTAL2/CUAINS; echo \"FIN $?\"; read x", root / "DATOS");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for_text("ESTE PROCESO ES MUY DELICADO")) << tmux.screen();
  ASSERT_TRUE(tmux.send_text("1"));

  // Row 23 as it is seen, read over and over until the run's last message.
  std::set<std::string> progress;
  std::string last;
  const bool ended = TmuxSession::wait_until(
      [&] {
        const auto rows = tmux.rows();
        last = rows.size() >= 23 ? rows[22] : "";
        if (last.find('%') != std::string::npos) progress.insert(last);
        return last.find("Fin de proceso...") != std::string::npos;
      },
      std::chrono::seconds(120));
  ASSERT_TRUE(ended) << tmux.screen();
  EXPECT_GE(progress.size(), 3u) << "the progress was seen only as:\n"
                                 << [&] {
                                      std::string all;
                                      for (const auto& p : progress) all += p + "\n";
                                      return all;
                                    }();
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  EXPECT_TRUE(tmux.wait_for_text("FIN 0")) << tmux.screen();
}

}  // namespace
