// Two stations capturing the same concept at the same time, each in its own terminal: the one
// that stores last must not wipe out what the other stored meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "plat/fields.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"

namespace {

using testsupport::TempDir;
using testsupport::TmuxSession;

// Record of concept 6010002 in the sample: group 1, number 2 of 100 per group.
constexpr uint32_t kGuacamoleRecord = 2;

std::vector<double> centre_sales(const std::filesystem::path& lcc, uint32_t recno) {
  std::string bytes = testsupport::read_file(lcc);
  std::vector<uint8_t> rec(common::LccRecord::kLength, 0);
  const size_t at = size_t(recno - 1) * common::LccRecord::kLength;
  for (size_t i = 0; i < rec.size() && at + i < bytes.size(); ++i) rec[i] = uint8_t(bytes[at + i]);
  common::LccRecord view{plat::Bytes(rec)};
  std::vector<double> q;
  for (int c = 1; c <= 9; ++c) q.push_back(view.centre_quantities(c));
  return q;
}

TEST(CaptureRace, TwoStationsOnOneConceptKeepBothCentres) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir root;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string()}), 0);
  const auto data = root / "DATOS";
  const std::string capvta = "../PORTAL2/CAPVTA; echo \"FIN $?\"; read x";

  // Station A: all nine centres; the concept is read and its grid is open.
  TmuxSession a(capvta, data);
  ASSERT_TRUE(a.started());
  ASSERT_TRUE(a.wait_for_text("Enter=Todos")) << a.screen();
  a.send_keys({"Enter"});
  ASSERT_TRUE(a.wait_for_text("Fecha")) << a.screen();
  a.send_keys({"Enter"});
  ASSERT_TRUE(a.wait_for_text("F8")) << a.screen();
  a.send_text("6010002");
  ASSERT_TRUE(a.wait_for_text("GUACAMOLE")) << a.screen();

  // Station B, meanwhile: centre 2 only, stores 7 and leaves.
  TmuxSession b(capvta, data);
  ASSERT_TRUE(b.started());
  ASSERT_TRUE(b.wait_for_text("Enter=Todos")) << b.screen();
  b.send_text("2");
  ASSERT_TRUE(b.wait_for_text("BAR")) << b.screen();
  b.send_keys({"Enter"});
  ASSERT_TRUE(b.wait_for_text("F8")) << b.screen();
  b.send_text("6010002");
  ASSERT_TRUE(b.wait_for_text("GUACAMOLE")) << b.screen();
  b.send_text("7");
  b.send_keys({"Enter"});
  ASSERT_TRUE(b.wait_for_text("consulta")) << b.screen();
  EXPECT_EQ(centre_sales(data / "LCC001.KMN", kGuacamoleRecord)[1], 7.0);
  b.send_keys({"Escape"});
  b.send_keys({"Escape"});
  b.send_keys({"Escape"});
  ASSERT_TRUE(b.wait_for_text("FIN")) << b.screen();

  // Station A sets centre 1 and takes the other eight rows as offered.
  a.send_text("5");
  for (int i = 0; i < 9; ++i) a.send_keys({"Enter"});
  ASSERT_TRUE(a.wait_for_text("consulta")) << a.screen();
  const auto q = centre_sales(data / "LCC001.KMN", kGuacamoleRecord);
  EXPECT_EQ(q[0], 5.0);
  EXPECT_EQ(q[1], 7.0) << "station B's sale was overwritten";
  for (int c = 3; c <= 9; ++c) EXPECT_EQ(q[c - 1], 0.0) << "centre " << c;
}

}  // namespace
