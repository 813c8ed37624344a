// machine.ini: the installation's settings, in the data folder or the installation folder above it.
#include <gtest/gtest.h>

#include "plat/config.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using plat::MachineConfig;
using testsupport::TempDir;

// Parses a text directly, with "/inst" as the folder it is said to come from, so nothing is read
// from disk. The letter case is mixed on purpose: drive "d" is found under 'D', "drive = c" gives
// 'C', "[Screen]" still counts as the screen section, and "None" comes out as "none".
TEST(MachineConfig, ReadsEverySetting) {
  // In the path line the ';' does two jobs: the one directly between the folders separates them,
  // the one after a blank starts a comment, so two folders are expected and no third.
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
  // A relative drive folder is joined to the folder of the ini without being normalised; paths
  // compare element by element, so "/inst/." is not equal to "/inst".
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
  // File names stay as written in the fields; in_install puts the ini's folder before a relative
  // one and leaves an absolute one alone.
  EXPECT_EQ(c->in_install(c->dump_file), std::filesystem::path("/inst/screen.txt"));
  EXPECT_EQ(c->in_install("/abs/x"), std::filesystem::path("/abs/x"));
}

// An empty text is valid and yields the defaults, drive C being the ini's own folder. The refused
// texts are a drive name of two letters, a delay that is no number, one too large for a 32-bit
// int, and a line without '='.
TEST(MachineConfig, DefaultsAndRefusals) {
  std::string error;
  auto c = MachineConfig::parse("", "/inst", error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->drives.at('C'), std::filesystem::path("/inst"));
  EXPECT_EQ(c->printer, "file:LPT1.PRN");
  EXPECT_EQ(c->render, "ansi16");
  for (const char* bad : {"[drives]\nCD = /x\n", "[screen]\ndelay_ms = mucho\n", "[screen]\ndelay_ms = 99999999999\n",
                          "no equals sign\n"}) {
    // The string is reused, so a message left by the previous text would otherwise satisfy the
    // search below.
    error.clear();
    EXPECT_FALSE(MachineConfig::parse(bad, "/inst", error)) << bad;
    EXPECT_NE(error.find("machine.ini line"), std::string::npos) << bad;
  }
}

TEST(MachineConfig, IsReadFromTheDataFolderOrTheFolderAboveOnly) {
  struct Case {
    const char* where;     // folder holding machine.ini, relative to the temporary root
    const char* data_dir;  // where the program starts
    bool found;
  };
  // The search covers the starting folder and its parent, nothing higher: from INST/DATOS/SUB it
  // ends at INST/DATOS, two levels short of the root.
  const Case cases[] = {
      {"INST/DATOS", "INST/DATOS", true},
      {"INST", "INST/DATOS", true},
      {"", "INST/DATOS", false},  // planted two folders up: never read
      {"", "INST/DATOS/SUB", false},
  };
  for (const auto& c : cases) {
    // A new root for each case, so that a machine.ini written by an earlier one cannot be found.
    TempDir root;
    // Also creates the folder that gets the machine.ini, since c.where is c.data_dir itself or one
    // of its parents.
    std::filesystem::create_directories(root / c.data_dir);
    testsupport::write_file(root / c.where / "machine.ini", "[log]\nfile = ev.log\n");
    std::string error;
    auto cfg = MachineConfig::load_for(root / c.data_dir, error);
    EXPECT_EQ(bool(cfg), c.found) << c.where << " from " << c.data_dir << ": " << error;
    if (cfg) {
      EXPECT_EQ(cfg->ini_dir, root / c.where);
      EXPECT_EQ(cfg->log_file, "ev.log");
    } else {
      EXPECT_NE(error.find("no machine.ini"), std::string::npos) << error;
    }
  }
}

// The last argument, 1000, is the user running the program. The owner must be that user or root
// (0), and neither the group nor others may have the write bit: 0664 fails by the group's 020,
// 0646 by the others' 002, and root's 0666 fails in spite of its owner.
TEST(MachineConfig, ASettingsFileOthersOwnOrCanWriteIsRefused) {
  struct Case {
    uid_t owner;
    mode_t mode;
    const char* refusal;  // "" when it is taken
  };
  const Case cases[] = {
      {1000, 0644, ""}, {1000, 0600, ""}, {0, 0644, ""}, {1001, 0644, "another user"}, {1000, 0664, "other users"},
      {1000, 0646, "other users"}, {0, 0666, "other users"},
  };
  for (const auto& c : cases) {
    // Owner and mode are plain arguments, so foreign owners can be tried without changing a real
    // file's owner, which needs privileges.
    const std::string why = plat::settings_file_refusal("/i/machine.ini", c.owner, c.mode, 1000);
    if (*c.refusal == 0) {
      EXPECT_EQ(why, "") << std::oct << c.mode;
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << std::oct << c.mode << ": " << why;
    }
  }
  // And the file on disk: a planted one that anyone may rewrite is not read.
  TempDir root;
  std::filesystem::create_directories(root / "DATOS");
  testsupport::write_file(root / "machine.ini", "[printer]\nlpt1 = command:sh -c x\n");
  // Adds the one bit and keeps the rest, so the file remains readable and the write bit is what
  // gets it refused. It lies directly above DATOS, where the search does look, hence "refused"
  // below and not "no machine.ini".
  std::filesystem::permissions(root / "machine.ini", std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  std::string error;
  EXPECT_FALSE(MachineConfig::load_for(root / "DATOS", error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(MachineConfig, DrivesOutsideTheInstallationAndAFolderInNoDriveAreRefused) {
  struct Case {
    const char* ini_dir;
    const char* drives;  // [drives] lines
    const char* cwd;
    const char* refusal;  // "" when the session may start
  };
  // In the third case the ini lies in the starting folder itself, and a drive beside that folder,
  // /inst/PORTAL2, is still accepted. With the ini in /inst, "../otra" resolves to /otra and is
  // refused. In the last case the drive is fine, but the program starts in /inst/PORTAL2, which is
  // not under C:, /inst/DATOS.
  const Case cases[] = {
      {"/inst", "C = .\n", "/inst/DATOS", ""},
      {"/inst", "C = .\nD = OTRO\n", "/inst/DATOS", ""},
      {"/inst/DATOS", "C = .\nD = ../PORTAL2\n", "/inst/DATOS", ""},
      {"/inst", "C = .\nD = /srv/otra\n", "/inst/DATOS", "drive D: of machine.ini"},
      {"/inst", "C = ../otra\n", "/inst/DATOS", "drive C: of machine.ini"},
      {"/inst", "C = DATOS\n", "/inst/PORTAL2", "lies in no drive"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto cfg = MachineConfig::parse(std::string("[drives]\n") + c.drives, c.ini_dir, error);
    // Parsing accepts a drive outside the installation; the layout is judged separately by
    // folder_layout_refusal, so a caller needs both steps.
    ASSERT_TRUE(cfg) << error;
    const std::string why = plat::folder_layout_refusal(*cfg, c.cwd);
    if (*c.refusal == 0) {
      EXPECT_EQ(why, "") << c.drives;
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << c.drives << ": " << why;
    }
  }
}

}  // namespace
