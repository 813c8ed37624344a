// Process mode: real processes on one station. This test binary also plays a few small
// programs (installed into the test installation as links to it, and recognised by the name
// they are started under), so that starting a child, replacing a program, the shared screen,
// the typeahead across processes and the end of a session are proved with the real
// posix_spawn and exec, next to the OUTSIDE stand-in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "plat/dos_paths.hpp"
#include "plat/errors.hpp"
#include "plat/fields.hpp"
#include "plat/process.hpp"
#include "plat/runtime.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"

namespace {

using plat::Runtime;
using testsupport::HeadlessResult;
using testsupport::HeadlessRun;
using testsupport::TempDir;
using Events = std::vector<std::string>;

// ---- The programs this binary plays ----

void show_key(Runtime& rt, int row, const std::string& key) {
  rt.screen.color(7, 0);
  rt.screen.locate(row, 1);
  rt.screen.print("TECLA:" + (key.size() == 2 && key[0] == '\0' ? "0;" + std::to_string(uint8_t(key[1])) : key));
}

// The first program: draws, reads a key, starts a child, reads again, then is replaced.
void tst_portal(Runtime& rt) {
  rt.screen.color(15, 1);
  rt.screen.cls();
  rt.screen.print("ESTACION");
  rt.screen.color(0, 7);
  rt.screen.locate(25, 1);
  rt.screen.print(std::string(79, '\xC4') + "\xB4");  // the whole of row 25, column 80 included
  show_key(rt, 2, rt.keyboard.wait_key());
  rt.run_child("TSTHIJO");
  show_key(rt, 4, rt.keyboard.wait_key());
  rt.replace("TSTMENU");
}

// A child: finds its starter's screen, takes a typed-ahead key, starts the common folder's
// stand-in (which leaves the screen as it found it).
void tst_hijo(Runtime& rt) {
  rt.screen.color(14, 4);
  rt.screen.locate(3, 1);
  rt.screen.print(rt.screen.row_text(1).substr(0, 8) == "ESTACION" ? "VISTO" : "CIEGO");
  rt.screen.locate(3, 10);
  rt.screen.print("[" + rt.keyboard.inkey() + "]");
  rt.run_child("\\VRNKMN2\\PUENTE");
}

// Draws a menu-like screen and starts the inventory program, as a working program does first.
void tst_inventario(Runtime& rt) {
  rt.screen.color(15, 1);
  rt.screen.cls();
  rt.screen.print("MENU");
  rt.screen.locate(12, 40);
  rt.run_child("\\ZIVEDI2\\KARINV");
}

// The replacement: the same screen and the rest of the typeahead; writes a record and leaves
// to the interface program.
void tst_menu(Runtime& rt) {
  rt.screen.color(7, 0);
  rt.screen.locate(5, 1);
  rt.screen.print("MENU [" + rt.keyboard.inkey() + "]");
  rt.files.open(1, "CTRL.DAT", 8);
  plat::put_text(rt.files.buffer(1), 1, 8, "MENU" + rt.date_text().substr(0, 2));
  rt.files.put(1, 2);
  show_key(rt, 6, rt.keyboard.wait_key());
  rt.screen.locate(7, 1);
  rt.screen.show_cursor(false);
  rt.replace("QUIRN2");
}

// Waits for keys until the script has none left.
void tst_espera(Runtime& rt) {
  rt.screen.print("ESPERANDO");
  for (int row = 2;; ++row) show_key(rt, row, rt.keyboard.wait_key());
}

// Fails without a trap.
void tst_error(Runtime& rt) {
  rt.screen.print("ABRIENDO");
  rt.files.open(1, "FALTA.DAT", 8, plat::OpenMode::Existing);
}

// Fails without a trap on a name no file can have: a message with an accented letter.
void tst_nombre(Runtime& rt) { rt.files.open(1, "MAL?NOMBRE", 8); }

// Where the session's work files go, and its mode, written to a file of the data folder.
void note_work_folder(Runtime& rt, const char* note) {
  const std::string name = plat::work_file_name("C:INDICE.DAT");
  rt.files.open(9, name, 8);
  rt.files.put(9, 1);
  std::filesystem::path p;
  rt.files.paths().resolve(name, p);
  struct stat st{};
  stat(p.parent_path().c_str(), &st);
  std::ofstream(rt.files.paths().drives().at('C') / "DATOS" / note)
      << p.parent_path().string() << " " << std::oct << (st.st_mode & 0777) << "\n";
}
// Notes its work folder and starts a child that does the same.
void tst_trabajo(Runtime& rt) {
  note_work_folder(rt, "TRABAJO.TXT");
  rt.run_child("TSTTRAB2");
}
void tst_trabajo_hijo(Runtime& rt) { note_work_folder(rt, "TRABAJO2.TXT"); }

// Starts a program that is not installed.
void tst_falta(Runtime& rt) {
  rt.run_child("NOHAY");
  rt.screen.print("SIGUE");
}

using testsupport::PlayedProgram;
constexpr PlayedProgram kPlayed[] = {{"TSTPORT", tst_portal}, {"TSTHIJO", tst_hijo},   {"TSTMENU", tst_menu},
                                     {"TSTESPER", tst_espera}, {"TSTERROR", tst_error}, {"TSTFALTA", tst_falta},
                                     {"TSTNOMBR", tst_nombre}, {"TSTTRAB", tst_trabajo}, {"TSTTRAB2", tst_trabajo_hijo},
                                     {"TSTINV", tst_inventario}};

// Started under one of those names (argv[0], which the launcher sets to the DOS name), this
// binary is that program and never reaches the test runner.
[[maybe_unused]] const bool kPlaying = (testsupport::play_if_started_as(kPlayed), false);

// ---- The installation ----

// C: is the installation root (machine.ini there); the programs start in \DATOS; the played
// programs are in \PROGS, the stand-ins of the programs outside in \ZIVEDI2 and \VRNKMN2.
struct Installation {
  TempDir root;
  Installation() {
    std::filesystem::create_directories(root / "DATOS");
    testsupport::write_file(root / "machine.ini", "[system]\npath = \\PROGS;\\VRNKMN2\n[clock]\ndate = 1999-05-07\n");
    const auto self = testsupport::self_executable();
    for (const auto& p : kPlayed) testsupport::install_program(self, root / "PROGS", p.name);
    const std::filesystem::path outside = std::string(VRN_BIN_DIR) + "/OUTSIDE";
    testsupport::install_program(outside, root / "ZIVEDI2", "KARINV");
    testsupport::install_program(outside, root / "VRNKMN2", "PUENTE");
    testsupport::install_program(outside, root / "VRNKMN2", "QUIRN2");
  }
  HeadlessResult run(const std::string& program, const std::string& keys) {
    return run_file(root / "PROGS" / program, keys);
  }
  HeadlessResult run_file(const std::filesystem::path& program, const std::string& keys = "") {
    HeadlessRun r;
    r.data_dir = root / "DATOS";
    r.keys = keys;
    return testsupport::run_headless(program, r);
  }
};

TEST(ProcessMode, ChildReplacementAndInterfaceProgramShareOneScreenAndTheTypeahead) {
  Installation inst;
  // Chunks: "ab" for the first wait (b stays typed ahead for the child), "c" and "d" for the
  // next wait (d stays typed ahead across the exec), "{F1}" for the replacement's wait.
  auto r = inst.run("TSTPORT", "ab|cd|{F1}");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.events, (Events{"start TSTPORT", "child TSTHIJO of TSTPORT", "start TSTHIJO",
                              "child \\VRNKMN2\\PUENTE of TSTHIJO", "ran PUENTE", "end TSTHIJO",
                              "replace TSTPORT -> TSTMENU", "start TSTMENU", "replace TSTMENU -> QUIRN2",
                              "ran QUIRN2"}))
      << r.summary();
  ASSERT_TRUE(r.screen) << r.summary();
  const auto& s = *r.screen;
  EXPECT_EQ(s.text_at(1, 1, 9), "ESTACION ");
  EXPECT_EQ(s.attr_at(1, 1), 0x1F);
  EXPECT_EQ(s.attr_at(24, 80), 0x1F);  // the cls colour, untouched
  EXPECT_EQ(s.text_at(2, 1, 8), "TECLA:a ");
  EXPECT_EQ(s.text_at(3, 1, 14), "VISTO    [b]  ");
  EXPECT_EQ(s.attr_at(3, 1), 0x4E);
  EXPECT_EQ(s.text_at(4, 1, 8), "TECLA:c ");
  EXPECT_EQ(s.text_at(5, 1, 9), "MENU [d] ");
  EXPECT_EQ(s.text_at(6, 1, 11), "TECLA:0;59 ");
  EXPECT_EQ(s.row(25), std::string(79, '\xC4') + "\xB4");
  EXPECT_EQ(s.attr_at(25, 80), 0x70);
  EXPECT_EQ(s.cursor_row, 7);
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_FALSE(s.cursor_visible);
  // The replacement's record, at its record number, with the fixed date of machine.ini.
  EXPECT_EQ(testsupport::read_file(inst.root / "DATOS" / "CTRL.DAT"), std::string(8, '\0') + "MENU05  ");
  EXPECT_EQ(r.err, "");
}

TEST(ProcessMode, AWaitOnAnExhaustedScriptEndsTheSessionWithCode3) {
  Installation inst;
  // An empty chunk between two others releases nothing and loses nothing.
  auto r = inst.run("TSTESPER", "x||{Enter}");
  EXPECT_EQ(r.exit_code, 3) << r.summary();
  EXPECT_TRUE(r.has_event("key script exhausted in TSTESPER")) << r.summary();
  ASSERT_TRUE(r.screen) << r.summary();
  EXPECT_EQ(r.screen->text_at(1, 1, 9), "ESPERANDO");
  EXPECT_EQ(r.screen->text_at(2, 1, 7), "TECLA:x");
  EXPECT_EQ(r.screen->text_at(3, 1, 7), "TECLA:\r");
  // No script at all: the first wait ends it the same way.
  r = inst.run("TSTESPER", "");
  EXPECT_EQ(r.exit_code, 3) << r.summary();
}

TEST(ProcessMode, AnErrorWithoutATrapEndsWithThePlatformMessage) {
  Installation inst;
  auto r = inst.run("TSTERROR", "");
  EXPECT_EQ(r.exit_code, 1) << r.summary();
  EXPECT_NE(r.err.find("TSTERROR: Archivo no encontrado (error 53, linea "), std::string::npos) << r.err;
  ASSERT_EQ(r.events.size(), 3u) << r.summary();
  EXPECT_EQ(r.events[1].rfind("error 53 line ", 0), 0u) << r.summary();
  ASSERT_TRUE(r.screen);
  EXPECT_EQ(r.screen->text_at(1, 1, 8), "ABRIENDO");
  EXPECT_FALSE(std::filesystem::exists(inst.root / "DATOS" / "FALTA.DAT"));
}

TEST(ProcessMode, ThePlatformMessageReachesTheTerminalInUtf8) {
  Installation inst;
  auto r = inst.run("TSTNOMBR", "");
  EXPECT_EQ(r.exit_code, 1) << r.summary();
  EXPECT_NE(r.err.find("TSTNOMBR: Nombre de archivo no v\xC3\xA1lido (error 64, linea "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\xA0'), std::string::npos) << r.err;
}

TEST(ProcessMode, EachSessionHasAPrivateWorkFolderForItsWholeLength) {
  Installation inst;
  std::string ini = testsupport::read_file(inst.root / "machine.ini");
  testsupport::set_ini_value(ini, "system", "work", "TRABAJO");
  testsupport::write_file(inst.root / "machine.ini", ini);
  const auto base = inst.root / "TRABAJO";
  std::filesystem::create_directories(base);
  // What sessions ended by a kill left: a folder whose first program is gone is removed, one
  // whose program still runs (this test) is not.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const auto stale = base / ("vrn-work-" + std::to_string(gone) + "-abcdef");
  const auto alive = base / ("vrn-work-" + std::to_string(getpid()) + "-abcdef");
  std::filesystem::create_directories(stale);
  std::filesystem::create_directories(alive);

  auto r = inst.run("TSTTRAB", "");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  const std::string first = testsupport::read_file(inst.root / "DATOS" / "TRABAJO.TXT");
  // The child works in the same folder: it is the session's, not the program's.
  EXPECT_EQ(testsupport::read_file(inst.root / "DATOS" / "TRABAJO2.TXT"), first);
  const auto folder = std::filesystem::path(first.substr(0, first.find(' ')));
  EXPECT_EQ(folder.parent_path(), base) << first;
  EXPECT_EQ(first.substr(first.find(' ') + 1), "700\n") << first;  // the user's alone
  EXPECT_FALSE(std::filesystem::exists(folder)) << "removed at the end of the session";
  EXPECT_FALSE(std::filesystem::exists(inst.root / "DATOS" / "INDICE.DAT"));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(alive));

  // A second session gets a folder of its own.
  r = inst.run("TSTTRAB", "");
  EXPECT_NE(testsupport::read_file(inst.root / "DATOS" / "TRABAJO.TXT"), first);
}

TEST(ProcessMode, AProgramThatIsNotInstalledIsALoggedNoOp) {
  Installation inst;
  auto r = inst.run("TSTFALTA", "");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_EQ(r.events, (Events{"start TSTFALTA", "missing NOHAY", "end TSTFALTA"}));
  ASSERT_TRUE(r.screen);
  EXPECT_EQ(r.screen->text_at(1, 1, 5), "SIGUE");
}

TEST(ProcessMode, TheOutsideStandInRecordsThatItRan) {
  Installation inst;
  auto r = inst.run_file(inst.root / "ZIVEDI2" / "KARINV");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_EQ(r.events, (Events{"ran KARINV"}));
  EXPECT_FALSE(r.screen);  // only the interface program ends a session and dumps its screen
  r = inst.run_file(inst.root / "VRNKMN2" / "QUIRN2");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_EQ(r.events, (Events{"ran QUIRN2"}));
  ASSERT_TRUE(r.screen) << r.summary();
  EXPECT_EQ(r.screen->row(1), std::string(80, ' '));
  EXPECT_EQ(r.screen->attr_at(1, 1), 0x07);
}

TEST(ProcessMode, TheInventoryStandInLeavesACleanPage) {
  Installation inst;
  auto r = inst.run("TSTINV", "");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.has_event("ran KARINV")) << r.summary();
  ASSERT_TRUE(r.screen) << r.summary();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(r.screen->row(row), std::string(80, ' ')) << row;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(r.screen->attr_at(row, col), 0x07) << row << "," << col;
  }
  EXPECT_EQ(r.screen->cursor_row, 1);
  EXPECT_EQ(r.screen->cursor_col, 1);
}

TEST(ProcessMode, ABrokenMachineIniStopsTheProgramWithItsLine) {
  Installation inst;
  testsupport::write_file(inst.root / "machine.ini", "[screen]\ndelay_ms = mucho\n");
  auto r = inst.run("TSTFALTA", "");
  // The harness put its own settings in, but the broken line stays: the program refuses to run.
  EXPECT_EQ(r.exit_code, 2) << r.summary();
  EXPECT_NE(r.err.find("machine.ini line 2"), std::string::npos) << r.err;
  EXPECT_TRUE(r.events.empty());
}

// The real entry program of a sample installation, headless: it draws its first screen and
// waits for the password, which an empty script does not give.
TEST(ProcessMode, TheEntryProgramOfASampleInstallationRunsHeadless) {
  const std::filesystem::path bin = VRN_BIN_DIR;
  if (!std::filesystem::exists(bin / "mkinstall") || !std::filesystem::exists(bin / "PORTAL"))
    GTEST_SKIP() << "mkinstall or PORTAL not built";
  TempDir dir;
  const auto inst = dir / "inst";
  std::string out;
  ASSERT_EQ(testsupport::run_command({(bin / "mkinstall").string(), inst.string()}, &out), 0) << out;
  HeadlessRun run;
  run.data_dir = inst / "DATOS";
  run.clock_date = "1999-05-07";
  auto r = testsupport::run_headless(inst / "PORTAL2" / "PORTAL", run);
  EXPECT_EQ(r.exit_code, 3) << r.summary();
  ASSERT_FALSE(r.events.empty()) << r.summary();
  EXPECT_EQ(r.events.front(), "start PORTAL");
  EXPECT_TRUE(r.has_event("key script exhausted in PORTAL")) << r.summary();
  ASSERT_TRUE(r.screen) << r.summary();
  EXPECT_NE(r.screen->row(1), std::string(80, ' ')) << r.summary();  // something was drawn
  EXPECT_EQ(r.err, "");
}

}  // namespace
