// ./run-system as a new user meets it, in a build folder of its own: configured without the
// tests (so GoogleTest is never looked for), only the programs and tools built with the build's
// progress shown, the installation kept, and the entry program started in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"  // run_command

namespace {

namespace fs = std::filesystem;

TEST(RunSystem, BuildsAndStartsTheSystemWithoutTheTests) {
  testsupport::TempDir dir;
  const fs::path inst = dir / "inst";
  const fs::path build = dir / "build";
  // The installation is there first, with the headless settings the harness writes into its
  // machine.ini; run-system keeps it and starts the entry program in it.
  std::string out;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", inst.string()}, &out), 0) << out;
  testsupport::write_file(dir / "start", "#!/bin/sh\nVRN_BUILD_DIR='" + build.string() + "' exec '" +
                                             std::string(VRN_SOURCE_DIR) + "/run-system' '" + inst.string() + "'\n");
  fs::permissions(dir / "start", fs::perms::owner_all);

  testsupport::HeadlessRun run;
  run.data_dir = inst / "DATOS";
  run.keys = "CHEF|{Enter}|{F8}";
  run.clock_date = "1999-05-10";
  run.timeout = std::chrono::seconds(280);
  const auto r = testsupport::run_headless(dir / "start", run);
  ASSERT_FALSE(r.timed_out) << r.out << r.summary();
  EXPECT_EQ(r.exit_code, 0) << r.out << r.summary();
  EXPECT_TRUE(r.has_event("start MENUPR")) << r.summary();
  EXPECT_TRUE(r.has_event("ran QUIRN2")) << r.summary();
  // The build's progress reached the user (ninja's "[n/N]" or make's "[ n%]").
  EXPECT_NE(r.out.find("Building the programs"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.find("[1/") != std::string::npos || r.out.find("%]") != std::string::npos) << r.out;

  const std::string cache = testsupport::read_file(build / "CMakeCache.txt");
  EXPECT_NE(cache.find("VRN_TESTS:BOOL=OFF"), std::string::npos);
  EXPECT_EQ(cache.find("GTest_DIR"), std::string::npos);
  EXPECT_EQ(cache.find("GTEST_"), std::string::npos);
  for (const char* built : {"PORTAL", "MENUPR", "CAPVTA", "CUAINS", "OUTSIDE", "mkinstall", "recdump", "printout"})
    EXPECT_TRUE(fs::exists(build / "bin" / built)) << built;
  for (const char* not_built : {"platform_tests", "process_tests", "bench_cuains"})
    EXPECT_FALSE(fs::exists(build / "bin" / not_built)) << not_built;
  // The programs installed are the ones just built.
  EXPECT_EQ(testsupport::read_file(inst / "PORTAL2" / "PORTAL"), testsupport::read_file(build / "bin" / "PORTAL"));
}

}  // namespace
