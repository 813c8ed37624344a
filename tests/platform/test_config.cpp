// machine.ini: the installation's settings, found from the current folder upward.
#include <gtest/gtest.h>

#include "plat/config.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using plat::MachineConfig;
using testsupport::TempDir;

TEST(MachineConfig, ReadsEverySetting) {
  const std::string ini =
      "; the sample restaurant\n"
      "[drives]\n"
      "C = .\n"
      "d = /srv/otra   ; a second disk\n"
      "[system]\n"
      "drive = c\n"
      "path = \\VRNKMN2;\\ZIVEDI2 ; folders of the programs named without folder\n"
      "[printer]\n"
      "lpt1 = command:lp -d cocina -o raw\n"
      "[clock]\n"
      "date = 1999-05-07\n"
      "[Screen]\n"
      "render = None\n"
      "bit7 = blink\n"
      "delay_ms = 20\n"
      "[keyboard]\n"
      "script = keys.txt\n"
      "[log]\n"
      "file = events.log\n"
      "[dump]\n"
      "file = screen.txt\n"
      "# the end\n";
  std::string error;
  auto c = MachineConfig::parse(ini, "/inst", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->drives.at('C'), std::filesystem::path("/inst/."));
  EXPECT_EQ(c->drives.at('D'), std::filesystem::path("/srv/otra"));
  EXPECT_EQ(c->default_drive, 'C');
  EXPECT_EQ(c->program_path, (std::vector<std::string>{"\\VRNKMN2", "\\ZIVEDI2"}));
  EXPECT_EQ(c->printer, "command:lp -d cocina -o raw");
  EXPECT_EQ(c->clock_date, "1999-05-07");
  EXPECT_EQ(c->render, "none");
  EXPECT_TRUE(c->bit7_blink);
  EXPECT_EQ(c->delay_ms_per_tick, 20);
  EXPECT_EQ(c->key_script, "keys.txt");
  EXPECT_EQ(c->log_file, "events.log");
  EXPECT_EQ(c->dump_file, "screen.txt");
  EXPECT_EQ(c->in_install(c->dump_file), std::filesystem::path("/inst/screen.txt"));
  EXPECT_EQ(c->in_install("/abs/x"), std::filesystem::path("/abs/x"));
}

TEST(MachineConfig, DefaultsAndRefusals) {
  std::string error;
  auto c = MachineConfig::parse("", "/inst", error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->drives.at('C'), std::filesystem::path("/inst"));
  EXPECT_EQ(c->printer, "file:LPT1.PRN");
  EXPECT_EQ(c->render, "ansi16");
  for (const char* bad : {"[drives]\nCD = /x\n", "[screen]\ndelay_ms = mucho\n", "[screen]\ndelay_ms = 99999999999\n",
                          "no equals sign\n"}) {
    error.clear();
    EXPECT_FALSE(MachineConfig::parse(bad, "/inst", error)) << bad;
    EXPECT_NE(error.find("machine.ini line"), std::string::npos) << bad;
  }
}

TEST(MachineConfig, IsFoundFromTheCurrentFolderUpward) {
  TempDir root;
  testsupport::write_file(root / "machine.ini", "[log]\nfile = ev.log\n");
  std::filesystem::create_directories(root / "DATOS" / "SUB");
  std::string error;
  auto c = MachineConfig::find_and_load(root / "DATOS" / "SUB", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->ini_dir, root.path());
  EXPECT_EQ(c->log_file, "ev.log");
  TempDir elsewhere;
  EXPECT_FALSE(MachineConfig::find_and_load(elsewhere.path(), error));
  EXPECT_NE(error.find("no machine.ini"), std::string::npos);
}

}  // namespace
