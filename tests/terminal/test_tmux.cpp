// The system in a real terminal: tmux runs a program of the installation in an 80 x 25 window,
// keys go in through send-keys and the screen is read back with capture-pane. This test binary
// plays the programs itself (installed as links to it, recognised by the name they are started
// under). Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "plat/cp437.hpp"
#include "plat/process.hpp"
#include "plat/runtime.hpp"
#include "tests/support/mini_term.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"

namespace {

using plat::Runtime;
using testsupport::TempDir;
using testsupport::TmuxSession;
using test_support::MiniTerm;

// ---- The programs this binary plays ----

// A framed title, the key bar on row 25 up to column 80, then the code of every key typed;
// Esc leaves to the next program by replacing this one.
void tst_term(Runtime& rt) {
  rt.screen.color(7, 1);
  rt.screen.cls();
  rt.screen.color(15, 1);
  rt.screen.print("\xC9" + std::string(78, '\xCD') + "\xBB");
  rt.screen.locate(2, 1);
  rt.screen.print("\xBA");
  rt.screen.locate(2, 80);
  rt.screen.print("\xBA");
  rt.screen.locate(3, 1);
  rt.screen.print("\xC8" + std::string(78, '\xCD') + "\xBC");
  rt.screen.color(14, 1);
  rt.screen.locate(2, 3);
  rt.screen.print("LISTO a\xA4o \xA8s\xA1?");  // "año", "¿sí?": CP437 letters
  rt.screen.color(0, 7);
  rt.screen.locate(25, 1);
  rt.screen.print("F1=Ayuda" + std::string(71, '\xB1') + "X");
  for (;;) {
    const std::string k = rt.keyboard.wait_key();
    if (k == "\x1b") rt.replace("TSTFIN");
    rt.screen.color(7, 1);
    rt.screen.locate(10, 1);
    rt.screen.print("CODIGO: " + (k[0] == '\0' ? "0;" + std::to_string(uint8_t(k[1])) : std::to_string(uint8_t(k[0]))) +
                    "    ");
  }
}

// The replacement: draws over what it found, starts a child, and ends at the next key.
void tst_fin(Runtime& rt) {
  rt.screen.color(15, 4);
  rt.screen.locate(12, 1);
  rt.screen.print("ADIOS");
  rt.run_child("TSTHIJO");
  rt.keyboard.wait_key();
}

void tst_hijo(Runtime& rt) {
  rt.screen.color(15, 4);
  rt.screen.locate(13, 1);
  rt.screen.print("HIJO " + rt.keyboard.wait_key());
}

using testsupport::PlayedProgram;
constexpr PlayedProgram kPlayed[] = {{"TSTTERM", tst_term}, {"TSTFIN", tst_fin}, {"TSTHIJO", tst_hijo}};

[[maybe_unused]] const bool kPlaying = (testsupport::play_if_started_as(kPlayed), false);

// ---- The installation and the terminal ----

struct Installation {
  TempDir root;
  Installation() {
    std::filesystem::create_directories(root / "DATOS");
    testsupport::write_file(root / "machine.ini", "[system]\npath = \\PROGS\n[screen]\nrender = ansi16\n");
    for (const auto& p : kPlayed) testsupport::install_program(testsupport::self_executable(), root / "PROGS", p.name);
  }
  // The program, with the terminal's modes written down before and after it; then the shell
  // shows its exit status and waits for a line, so that the screen it left can be read.
  std::string command(const std::string& program) const {
    return "stty -g > ../before.txt; ../PROGS/" + program + "; echo \"FIN $?\"; stty -g > ../after.txt; read x";
  }
};

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

std::string utf8(const std::string& cp437) { return plat::cp437_to_utf8(cp437); }

// The captured screen with its colours, put on the model terminal row by row.
MiniTerm model_of(const TmuxSession& tmux) {
  MiniTerm term;
  std::string text = tmux.screen_with_attributes();
  int row = 1;
  size_t from = 0;
  while (row <= 25 && from <= text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    term.feed("\x1b[" + std::to_string(row) + ";1H" + text.substr(from, nl - from));
    from = nl + 1;
    ++row;
  }
  return term;
}

TEST(Tmux, TheScreenKeysAndTheEndOfTheSessionInARealTerminal) {
  SKIP_WITHOUT_TMUX();
  Installation inst;
  TmuxSession tmux(inst.command("TSTTERM"), inst.root / "DATOS");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for_text("LISTO")) << tmux.screen();
  auto rows = tmux.rows();
  ASSERT_EQ(rows.size(), 25u) << tmux.screen();
  // Glyphs as the PC showed them; row 25 written up to column 80 without a scroll.
  EXPECT_EQ(rows[0], utf8("\xC9" + std::string(78, '\xCD') + "\xBB"));
  EXPECT_EQ(rows[1].rfind(utf8("\xBA "), 0), 0u) << rows[1];
  EXPECT_NE(rows[1].find(utf8("LISTO a\xA4o \xA8s\xA1?")), std::string::npos) << rows[1];
  EXPECT_EQ(rows[24], utf8("F1=Ayuda" + std::string(71, '\xB1') + "X"));
  // Colours: yellow on blue for the title, black on grey for the key bar.
  MiniTerm term = model_of(tmux);
  EXPECT_EQ(term.cell(2, 3).glyph, "L");
  EXPECT_EQ(term.cell(2, 3).fg, MiniTerm::Colour::indexed(11)) << tmux.screen_with_attributes();
  EXPECT_EQ(term.cell(2, 3).bg, MiniTerm::Colour::indexed(4));
  EXPECT_EQ(term.cell(25, 80).glyph, "X");
  EXPECT_EQ(term.cell(25, 80).fg, MiniTerm::Colour::indexed(0));
  EXPECT_EQ(term.cell(25, 80).bg, MiniTerm::Colour::indexed(7));

  // Keys as the PC coded them.
  struct Case {
    std::string key, shown;
  } cases[] = {{"F1", "CODIGO: 0;59"}, {"a", "CODIGO: 97"},   {"Up", "CODIGO: 0;72"}, {"PageDown", "CODIGO: 0;81"},
               {"F10", "CODIGO: 0;68"}, {"S-F1", "CODIGO: 0;84"}, {"Enter", "CODIGO: 13"}, {"C-c", "CODIGO: 3"},
               {"Delete", "CODIGO: 0;83"}, {"End", "CODIGO: 0;79"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(tmux.send_keys({c.key}));
    EXPECT_TRUE(tmux.wait_for_text(c.shown)) << c.key << "\n" << tmux.screen();
  }
  tmux.send_text("\xc3\xb1");  // "ñ" typed as UTF-8 arrives as CP437 164
  EXPECT_TRUE(tmux.wait_for_text("CODIGO: 164")) << tmux.screen();

  // Esc: the program is replaced; the next one draws over the same screen, without a clear.
  ASSERT_TRUE(tmux.send_keys({"Escape"}));
  ASSERT_TRUE(tmux.wait_for_text("ADIOS")) << tmux.screen();
  rows = tmux.rows();
  EXPECT_EQ(rows[0], utf8("\xC9" + std::string(78, '\xCD') + "\xBB"));
  EXPECT_NE(rows[9].find("CODIGO: 164"), std::string::npos);
  // Its child reads a key from the same terminal, then the replacement ends at the next one.
  ASSERT_TRUE(tmux.send_keys({"z"}));
  ASSERT_TRUE(tmux.wait_for_text("HIJO z")) << tmux.screen();
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  ASSERT_TRUE(tmux.wait_for_text("FIN 0")) << tmux.screen();

  // The terminal is given back as it was found: the main screen, and the same modes, although
  // the program that ended was not the one that took the terminal over.
  const std::string screen = tmux.screen();
  EXPECT_EQ(screen.find("ADIOS"), std::string::npos) << screen;
  EXPECT_EQ(tmux.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.pane_format("#{cursor_flag}"), "1");  // the cursor shown again
  const std::string before = testsupport::read_file(inst.root / "before.txt");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(testsupport::read_file(inst.root / "after.txt"), before);
}

// A window made too small and then restored, and a terminal written over by someone else and
// then Ctrl+L: each time the screen comes back whole, every cell with its glyph and colours,
// and the keys typed meanwhile (Ctrl+L itself, and whatever was typed at the refusal) never
// reach the program.
TEST(Tmux, TheScreenIsRepaintedWholeAfterAResizeAndOnCtrlL) {
  SKIP_WITHOUT_TMUX();
  Installation inst;
  TmuxSession tmux(inst.command("TSTTERM"), inst.root / "DATOS");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for_text("LISTO")) << tmux.screen();
  ASSERT_TRUE(tmux.send_keys({"a"}));
  ASSERT_TRUE(tmux.wait_for_text("CODIGO: 97")) << tmux.screen();
  const std::string whole = tmux.screen_with_attributes();
  auto restored = [&] { return tmux.screen_with_attributes() == whole; };

  ASSERT_TRUE(tmux.resize(70, 20));
  EXPECT_TRUE(tmux.wait_for_text("La terminal debe tener al menos 80 x 25 caracteres")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("(tiene 70 x 20)"), std::string::npos) << tmux.screen();
  ASSERT_TRUE(tmux.send_keys({"b"}));  // typed at the refusal: dropped
  ASSERT_TRUE(tmux.resize(80, 24));    // still one row short
  EXPECT_TRUE(tmux.wait_for_text("(tiene 80 x 24)")) << tmux.screen();
  ASSERT_TRUE(tmux.resize(80, 25));
  EXPECT_TRUE(TmuxSession::wait_until(restored)) << tmux.screen();

  // Another program's output over the screen; Ctrl+L draws it all again.
  testsupport::write_file(tmux.pane_format("#{pane_tty}"), "\x1b[H\x1b[2JBASURA");
  ASSERT_TRUE(tmux.wait_for_text("BASURA")) << tmux.screen();
  ASSERT_TRUE(tmux.send_keys({"C-l"}));
  EXPECT_TRUE(TmuxSession::wait_until(restored)) << tmux.screen();

  // The program goes on with the next key as if nothing had come in between.
  ASSERT_TRUE(tmux.send_keys({"c"}));
  ASSERT_TRUE(tmux.wait_for_text("CODIGO: 99")) << tmux.screen();
  ASSERT_TRUE(tmux.send_keys({"Escape"}));
  ASSERT_TRUE(tmux.wait_for_text("ADIOS")) << tmux.screen();
}

TEST(Tmux, ASmallTerminalIsRefusedWithAClearMessage) {
  SKIP_WITHOUT_TMUX();
  Installation inst;
  TmuxSession tmux(inst.command("TSTTERM"), inst.root / "DATOS", 70, 20);  // the message folds at 70
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for_text("FIN 2")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("La terminal debe tener al menos 80 x 25 caracteres (tiene 70"), std::string::npos)
      << tmux.screen();
  EXPECT_EQ(tmux.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(testsupport::read_file(inst.root / "after.txt"), testsupport::read_file(inst.root / "before.txt"));
}

}  // namespace
