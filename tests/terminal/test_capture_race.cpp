// Stations capturing at the same time, each in its own terminal: the one that stores last must
// not wipe out what another stored meanwhile, and the lookup window of each station lists only
// what its own filter finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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

TEST(CaptureRace, FourStationsLookingUpAtOnceEachStoreAgainstTheirOwnWindow) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir root;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string()}), 0);
  const auto data = root / "DATOS";
  const auto lcc = data / "LCC001.KMN";
  // Each filter finds two or three concepts; Enter takes the one the cursor stands on, the last
  // of the list sorted by name.
  struct Station {
    const char* filter;
    const char* chosen;  // its description
    uint32_t record;     // and its record
  };
  const Station stations[] = {{"POLLO", "ENCHILADAS VERDES", 209},
                              {"CERVEZA", "TARRO DE CERVEZA", 804},
                              {"FRESA", "TARTA DE FRESA", 305},
                              {"CAMARON", "COCTEL DE CAMARON", 3}};
  std::vector<std::vector<double>> before;
  for (uint32_t r = 1; r <= 1000; ++r) before.push_back(centre_sales(lcc, r));

  std::vector<std::unique_ptr<TmuxSession>> t;
  for (int k = 1; k <= 4; ++k) {
    t.push_back(std::make_unique<TmuxSession>("../PORTAL2/CAPVTA", data));
    auto& s = *t.back();
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.wait_for_text("Enter=Todos")) << s.screen();
    s.send_text(std::to_string(k));
    ASSERT_TRUE(s.wait_for_text("Fecha de consumo")) << s.screen();
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_for_text("F8 para consulta")) << s.screen();
  }
  // Every station in `which` opens its window with its filter at the same moment, takes the
  // concept the cursor stands on and stores `value` + its number for its centre.
  auto filtered = [&](const std::vector<size_t>& which, int value) {
    for (size_t k : which) t[k]->send_keys({"F8"});
    for (size_t k : which) ASSERT_TRUE(t[k]->wait_for_text("Nombre del concepto")) << t[k]->screen();
    for (size_t k : which) {
      t[k]->send_text(stations[k].filter);
      t[k]->send_keys({"Enter"});
    }
    for (size_t k : which) {
      auto& s = *t[k];
      ASSERT_TRUE(s.wait_for_text("desplazarse")) << s.screen();
      // What the window lists is what this station's filter finds, and nothing else.
      for (const auto& other : stations)
        if (&other != &stations[k]) { EXPECT_EQ(s.screen().find(other.chosen), std::string::npos) << s.screen(); }
      s.send_keys({"Enter"});
      ASSERT_TRUE(s.wait_for_text("Cantidad")) << s.screen();
      ASSERT_TRUE(s.wait_for_text(stations[k].chosen)) << s.screen();
      s.send_text(std::to_string(value + int(k) + 1));
      s.send_keys({"Enter"});
      ASSERT_TRUE(s.wait_for_text("F8 para consulta")) << s.screen();
    }
  };
  // The window over every concept, left with C. A second one reuses the list the first built.
  auto everything = [&](size_t k) {
    auto& s = *t[k];
    s.send_keys({"F8"});
    ASSERT_TRUE(s.wait_for_text("Nombre del concepto")) << s.screen();
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_for_text("desplazarse")) << s.screen();
    EXPECT_NE(s.screen().find("AGUA MINERAL"), std::string::npos) << s.screen();
    EXPECT_NE(s.screen().find("ARRACHERA A LA PARRILLA"), std::string::npos) << s.screen();
    s.send_text("C");
    ASSERT_TRUE(s.wait_for_text("F8 para consulta")) << s.screen();
  };
  filtered({0, 1, 2, 3}, 10);
  // Stations 1 and 2 list everything; 3 and 4 look up with their filters meanwhile; the lists
  // of 1 and 2, opened again, are still everything.
  everything(0);
  everything(1);
  filtered({2, 3}, 20);
  everything(0);
  everything(1);
  const double last_value[] = {11, 12, 23, 24};
  for (auto& s : t) s->send_keys({"Escape", "Escape"});
  for (auto& s : t) EXPECT_TRUE(s->wait_for_exit()) << s->screen();

  // Each station's centre changed on its own concept only, to its last value.
  for (uint32_t r = 1; r <= 1000; ++r) {
    const auto q = centre_sales(lcc, r);
    for (int k = 1; k <= 4; ++k) {
      const double want = r == stations[k - 1].record ? last_value[k - 1] : before[r - 1][size_t(k - 1)];
      EXPECT_EQ(q[size_t(k - 1)], want) << "record " << r << ", centre " << k;
    }
  }
}

}  // namespace
