// The status line, its message table and the dialogs of the printing programs, checked as the
// user sees them (text at row and column, attribute byte), and the screen save and restore
// that the dialogs stand on.
#include "common/status_line.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/screen_buffer.hpp"
#include "plat/numfmt.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/program_rig.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"

using plat::testing::text_at;
using plat::testing::WatchingKeys;

namespace {

using namespace testsupport::attr;

// Adds nothing to Context but its constructors. It gives run_as_program a concrete type to build,
// and the test bodies read the routines' results from its inherited members.
struct Probe : common::Context {
  using Context::Context;
};

// The page as it was each time the program paused (a timed message on show).
class SnapshotClock : public plat::Clock {
 public:
  // Hands its own address to the station's machine, so the object must stay where it was built for
  // as long as a program can sleep. Rig does this by holding it as a member beside the station.
  explicit SnapshotClock(plat::testing::Station& st) : st_(st) { st.machine().clock = this; }
  std::string date_text() override { return "05-07-1999"; }
  // No real time passes. Each call stores a copy of the page and adds up the requested time, so
  // shots.size() counts sleeps, and a message that paused in two steps would leave two shots.
  void sleep_ms(int ms) override {
    shots.push_back(st_.page());
    slept_ms += ms;
  }
  std::vector<plat::VideoPage> shots;
  long long slept_ms = 0;

 private:
  plat::testing::Station& st_;
};

using testsupport::attrs_are;

std::string blanks(size_t n) { return std::string(n, ' '); }
// Fills up to n but never cuts. The 33 characters of "Este registro no es una compra..." come back
// whole from pad(s, 30), which is what the test of the long warning's stored message needs.
std::string pad(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

// A screen that is not blank anywhere, so that what a routine leaves untouched can be told.
void fill_pattern(plat::VideoPage& p) {
  // The letters repeat every 26 cells and the attributes every 251. These have no common factor,
  // so no two of the page's 2000 cells are equal: cell 26 is 'A' again, but with attribute 26
  // instead of 0. Text moved or restored to the wrong place therefore shows up.
  for (int i = 0; i < plat::kCells; ++i) p.cells[size_t(i)] = plat::Cell{uint8_t('A' + i % 26), uint8_t(i % 251)};
}

// The order of the members matters: the station is built from the directory's path, and the key
// watcher and the clock are built from the station. Destruction runs the other way round, so the
// station outlives both.
struct Rig {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  // Keeps the page as it stood at each wait for a key, so keys.seen[0] is what the user saw at the
  // first wait and keys.seen.size() is the number of waits.
  WatchingKeys keys{st};
  SnapshotClock clock{st};
  uint8_t attr_after = 0;  // the current colours when the body returned
  plat::CursorState cursor_after;

  // Queues the script, then runs the body as a program. An exhausted script is reported as a
  // failure, so passing "" also checks that the routine asks for no key.
  plat::testing::RunOutcome run(const std::string& script, const std::function<void(Probe&)>& body) {
    st.keys(script);
    auto out = testsupport::run_as_program<Probe>(st, [&](Probe& p) {
      body(p);
      // Taken inside the program, straight after the body, so that nothing done while the program
      // ends can alter the colours under test.
      attr_after = p.rt.screen.attribute();
      cursor_after = st.page().cursor;
    });
    EXPECT_FALSE(out.script_exhausted);
    return out;
  }
};

using Routine = void (*)(common::Context&);

// The text is given without padding and without the blank of column 1; the tests add both. The
// name serves only to label a failure.
struct Message {
  const char* name;
  Routine routine;
  std::string text;
};

// --- the message table ---

TEST(MessageTable, WarningsAsShownWhileWaiting) {
  // The escapes are code page 437 bytes: \xA4 is ñ and \xA2 is ó. A hex escape takes in all hex
  // digits that follow it, so a text with a letter from a to f right after the accent would have
  // to be split into two literals.
  const std::vector<Message> warnings = {
      {"warn_check_printer", common::warn_check_printer, "Verifique el impresor..."},
      {"warn_no_space", common::warn_no_space, "No hay espacio"},
      {"warn_already_exists", common::warn_already_exists, "Ya existe..."},
      {"warn_not_found", common::warn_not_found, "No existe..."},
      {"warn_invoice_cancelled", common::warn_invoice_cancelled, "Factura cancelada..."},
      {"warn_invoice_written_off", common::warn_invoice_written_off, "Factura dada de baja..."},
      {"warn_not_a_purchase", common::warn_not_a_purchase, "Este registro no es una compra..."},
      {"warn_invalid", common::warn_invalid, "Invalido..."},
      {"warn_out_of_stock", common::warn_out_of_stock, "No hay en existencia..."},
      {"warn_record_transmitted", common::warn_record_transmitted, "Registro transmitido..."},
      {"warn_price_not_authorised", common::warn_price_not_authorised, "Precio no autorizado..."},
      {"warn_date_out_of_period", common::warn_date_out_of_period, "Fecha fuera de periodo..."},
      {"warn_has_movements_in_year", common::warn_has_movements_in_year, "Tiene movimientos en el a\xA4o..."},
      {"warn_must_select_option", common::warn_must_select_option, "Debe seleccionar una opci\xA2n..."},
  };
  for (const auto& m : warnings) {
    SCOPED_TRACE(m.name);
    // A new station for each message, so that the beep count and the recorded waits start from
    // zero.
    Rig rig;
    fill_pattern(rig.st.page());
    std::string message, answer;
    rig.run("{Enter}", [&](Probe& p) {
      m.routine(p);
      message = p.status_message;
      answer = p.answer_key;
    });
    // The stored message is padded to 30 characters for warnings, against 43 for the notices and
    // timed messages. A longer one keeps its full length.
    EXPECT_EQ(message, pad(m.text, 30));
    EXPECT_EQ(answer, "\r");
    EXPECT_EQ(rig.st.count_events("beep"), 1);

    // While it waits: the message from column 2 on a white line, the key cell at column 33
    // (over the 32nd character of the long warning) with the cursor in it.
    ASSERT_EQ(rig.keys.seen.size(), 1u);
    const auto& shown = rig.keys.seen[0];
    // One blank and 79 padded characters make the 80 columns, so index 32 is column 33, the key
    // cell. Blanking it changes the row only for the 33-character warning, whose 32nd character
    // stood there.
    std::string expected_row = " " + pad(m.text, 79);
    expected_row[32] = ' ';
    EXPECT_EQ(text_at(shown, 23, 1, 80), expected_row);
    EXPECT_TRUE(attrs_are(shown, 23, 1, 32, kBlackOnWhite));
    EXPECT_TRUE(attrs_are(shown, 23, 33, 33, kWhiteOnBlue));
    EXPECT_TRUE(attrs_are(shown, 23, 34, 80, kBlackOnWhite));
    EXPECT_EQ(shown.cursor.row, 23);
    EXPECT_EQ(shown.cursor.col, 33);
    EXPECT_TRUE(shown.cursor.visible);
    EXPECT_EQ(text_at(shown, 22, 1, 80), text_at(rig.st.page(), 22, 1, 80));

    // Afterwards row 23 is grey and empty, colours back to 7 on 0.
    EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), blanks(80));
    // The cells of the row and the current colours are separate results: the row is left grey,
    // while the next text printed would come out in 7 on 0.
    EXPECT_TRUE(attrs_are(rig.st.page(), 23, 1, 80, kWhiteOnGrey));
    EXPECT_EQ(rig.attr_after, kNormal);
  }
}

TEST(MessageTable, LongWarningIsNotCut) {
  Rig rig;
  rig.run("x", [](Probe& p) { common::warn_not_a_purchase(p); });
  const auto& shown = rig.keys.seen.at(0);
  // Columns 2 to 32 hold the first 31 characters, up to the first dot. The key cell covers the
  // second dot at column 33, and the third still shows at column 34.
  EXPECT_EQ(text_at(shown, 23, 2, 31), "Este registro no es una compra.");
  EXPECT_EQ(text_at(shown, 23, 33, 2), " .");
}

TEST(MessageTable, WarningTakesAnyKeyWithoutEcho) {
  for (const std::string key : {"{Esc}", "s", "{F3}"}) {
    SCOPED_TRACE(key);
    Rig rig;
    std::string answer;
    rig.run(key, [&](Probe& p) {
      common::warn_invalid(p);
      answer = p.answer_key;
    });
    // An extended key arrives as two characters, a zero and the scan code: F3 is 61, which is '='.
    // The length 2 must be given, because a string built from the bare literal would end at the
    // zero.
    EXPECT_EQ(answer, key == "{Esc}" ? std::string("\x1B") : key == "s" ? std::string("s") : std::string("\0=", 2));
    EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), blanks(80));
  }
}

TEST(MessageTable, NoticesStay) {
  const std::vector<Message> notices = {
      {"announce_initialising", common::announce_initialising, "Est\xA0 inicializando, Favor de esperar..."},
      {"announce_calculating", common::announce_calculating, "Est\xA0 calculando, Favor de esperar..."},
      {"announce_printing", common::announce_printing, "Est\xA0 imprimiendo, Favor de esperar...  P=parar "},
      {"announce_computing_statistics", common::announce_computing_statistics,
       "Calculando estad\xA1stica, Favor de esperar..."},
      {"announce_sorting", common::announce_sorting, "Est\xA0 ordenando, Favor de esperar..."},
  };
  for (const auto& m : notices) {
    SCOPED_TRACE(m.name);
    Rig rig;
    std::string message;
    // With an empty script a notice that waited for a key would fail in Rig::run.
    rig.run("", [&](Probe& p) {
      m.routine(p);
      message = p.status_message;
    });
    EXPECT_EQ(message, pad(m.text, 43));
    // Read from the live page after the program has ended, which shows that a notice is left
    // standing for the caller to replace.
    EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), " " + pad(m.text, 79));
    EXPECT_TRUE(attrs_are(rig.st.page(), 23, 1, 80, kBlackOnWhite));
    EXPECT_EQ(rig.st.count_events("beep"), 0);
    EXPECT_EQ(rig.attr_after, kNormal);
    EXPECT_TRUE(rig.keys.seen.empty());
  }
  // The printing notice is the one longer than 43 characters.
  Rig rig;
  std::string message;
  rig.run("", [&](Probe& p) {
    common::announce_printing(p);
    message = p.status_message;
  });
  // Of the 47 characters the last is a blank, which must be kept. Padding to 43 neither adds to
  // this text nor trims it.
  EXPECT_EQ(message.size(), 47u);
}

TEST(MessageTable, TimedMessagesShowThenClear) {
  const std::vector<Message> timed = {
      {"tell_printing_finished", common::tell_printing_finished, "La impresi\xA2n termin\xA2, Gracias..."},
      {"tell_printing_cancelled", common::tell_printing_cancelled, "La impresi\xA2n fu\x82 cancelada..."},
      {"tell_process_finished", common::tell_process_finished, "El proceso termin\xA2, Gracias..."},
  };
  for (const auto& m : timed) {
    SCOPED_TRACE(m.name);
    Rig rig;
    fill_pattern(rig.st.page());
    std::string message;
    rig.run("", [&](Probe& p) {
      m.routine(p);
      message = p.status_message;
    });
    EXPECT_EQ(message, pad(m.text, 43));
    EXPECT_EQ(rig.st.count_events("beep"), 1);
    EXPECT_TRUE(rig.keys.seen.empty()) << "a timed message waits for no key";
    // Exactly one sleep per message. That single shot is the only view of the text, since the row
    // is already cleared when the routine returns.
    ASSERT_EQ(rig.clock.shots.size(), 1u);
    const auto& shown = rig.clock.shots[0];
    EXPECT_EQ(text_at(shown, 23, 1, 80), " " + pad(m.text, 79));
    EXPECT_TRUE(attrs_are(shown, 23, 1, 80, kBlackOnWhite));
    EXPECT_EQ(shown.cursor.row, 23);
    EXPECT_EQ(shown.cursor.col, 78);
    // The requested time is checked as a range, so the pause may be tuned between one and two
    // seconds without touching the test.
    EXPECT_GE(rig.clock.slept_ms, 1000);
    EXPECT_LE(rig.clock.slept_ms, 2000);
    EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), blanks(80));
    // Unlike a warning, which leaves row 23 grey, a timed message leaves it in the normal colours.
    EXPECT_TRUE(attrs_are(rig.st.page(), 23, 1, 80, kNormal));
    EXPECT_EQ(rig.attr_after, kNormal);
  }
}

TEST(StatusLine, HelpLine) {
  Rig rig;
  fill_pattern(rig.st.page());
  rig.run("", [](Probe& p) {
    // The routine takes its text from help_text, so the caller must set that before the call.
    p.help_text = "Teclee la clave del concepto, F8 = buscar";
    common::show_help_line(p);
  });
  EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), " " + pad("Teclee la clave del concepto, F8 = buscar", 79));
  EXPECT_TRUE(attrs_are(rig.st.page(), 23, 1, 80, kWhiteOnGrey));
  EXPECT_EQ(rig.attr_after, kNormal);
  EXPECT_EQ(rig.st.count_events("beep"), 0);
}

// --- one-key prompts ---

TEST(OneKeyPrompts, AsShownAndAnswered) {
  struct Prompt {
    const char* name;
    Routine routine;
    std::string text;
    // Given for each prompt because the gap differs. The first text has 50 characters and ends in
    // column 51, with the key cell at 53 after a blank; the second has 57, ends in column 58, and
    // its cell follows directly at 59.
    int key_col;
  };
  const std::vector<Prompt> prompts = {
      {"ask_continue_cancel_back", common::ask_continue_cancel_back,
       " <Enter> continuar   <C> cancelar   <ESC> regresar", 53},
      {"ask_save_cancel_back", common::ask_save_cancel_back,
       " <1> para grabar  <C> para cancelar  <ESC> para regresar ", 59},
  };
  for (const auto& pr : prompts) {
    // The prompts do not filter. Even "1" for the first and Enter for the second, which their
    // texts do not offer, come back as the answer, so the caller must decide what an unlisted key
    // means.
    for (const std::string key : {"1", "C", "{Esc}", "{Enter}"}) {
      SCOPED_TRACE(std::string(pr.name) + " " + key);
      Rig rig;
      std::string answer;
      rig.run(key, [&](Probe& p) {
        pr.routine(p);
        answer = p.answer_key;
      });
      const std::string expected = key == "{Esc}" ? "\x1B" : key == "{Enter}" ? "\r" : key;
      EXPECT_EQ(answer, expected);
      const auto& shown = rig.keys.seen.at(0);
      EXPECT_EQ(text_at(shown, 23, 2, int(pr.text.size())), pr.text);
      EXPECT_TRUE(attrs_are(shown, 23, 1, pr.key_col - 1, kBlackOnWhite));
      EXPECT_TRUE(attrs_are(shown, 23, pr.key_col, pr.key_col, kWhiteOnBlue));
      EXPECT_EQ(shown.cursor.col, pr.key_col);
      EXPECT_EQ(shown.cursor.row, 23);
      EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), blanks(80));
      EXPECT_TRUE(attrs_are(rig.st.page(), 23, 1, 80, kWhiteOnGrey));
    }
  }
}

// --- the pause key of the printing programs ---

// The program first waits for one key so that the typeahead holds what the test typed "during
// the printing"; then it polls as the printing loop does.
struct PauseRun {
  // 3 means that printing goes on without a pause, 2 that it resumes after one, and 1 that it was
  // cancelled. The starting 0 is none of these, so a body that never got as far as the copy is
  // noticed.
  double result = 0;
  bool left_over = false;  // a key was still waiting after the poll
};

// In "-P|C" the '-' satisfies the first wait, the P is then found by the poll, and the C answers
// the pause prompt.
PauseRun run_pause(Rig& rig, const std::string& script) {
  PauseRun r;
  rig.run(script, [&](Probe& p) {
    p.rt.keyboard.wait();
    common::poll_pause_key(p);
    r.result = p.pause_result;
    // This second poll must find nothing: poll_pause_key has to take the key it saw even when that
    // key does not pause, or the key would be left for a later prompt.
    r.left_over = p.rt.keyboard.poll().has_value();
  });
  return r;
}

TEST(PauseKey, OnlyCapitalPPauses) {
  struct Case {
    const char* what;
    std::string script;
    double result;
  };
  // Case counts for pausing but not for cancelling: a small p is swallowed, while both C and c
  // cancel at the prompt.
  const std::vector<Case> cases = {
      {"no key waiting", "-", 3},
      {"small p does not pause", "-p", 3},
      {"another key is swallowed", "-x", 3},
      {"an extended key is swallowed", "-{F1}", 3},
      {"P then C cancels", "-P|C", 1},
      {"P then c cancels", "-P|c", 1},
      {"P then Enter resumes", "-P|{Enter}", 2},
      {"P then any other key resumes", "-P|x", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    PauseRun r = run_pause(rig, c.script);
    EXPECT_EQ(r.result, c.result);
    EXPECT_FALSE(r.left_over);
  }
}

TEST(PauseKey, PausePromptThenPrintingNoticeComesBack) {
  Rig rig;
  PauseRun r = run_pause(rig, "-P|{Enter}");
  EXPECT_EQ(r.result, 2);
  ASSERT_EQ(rig.keys.seen.size(), 2u);
  // The first page seen belongs to run_pause's own wait; the prompt is the second.
  const auto& prompt = rig.keys.seen[1];
  EXPECT_EQ(text_at(prompt, 23, 1, 80), " " + pad("<CR> para continuar    <C > para cancelar ", 79));
  EXPECT_TRUE(attrs_are(prompt, 23, 1, 43, kBlackOnWhite));
  // The prompt's 42 characters fill columns 2 to 43, which puts the key cell at 44.
  EXPECT_TRUE(attrs_are(prompt, 23, 44, 44, kWhiteOnBlue));
  EXPECT_EQ(prompt.cursor.col, 44);
  EXPECT_EQ(text_at(rig.st.page(), 23, 2, 47), "Est\xA0 imprimiendo, Favor de esperar...  P=parar ");
  EXPECT_TRUE(attrs_are(rig.st.page(), 23, 1, 80, kBlackOnWhite));
}

TEST(PauseKey, CancelShowsTheCancelMessage) {
  Rig rig;
  PauseRun r = run_pause(rig, "-P|C");
  EXPECT_EQ(r.result, 1);
  ASSERT_EQ(rig.clock.shots.size(), 1u);
  EXPECT_EQ(text_at(rig.clock.shots[0], 23, 2, 29), "La impresi\xA2n fu\x82 cancelada...");
  // After a cancel the printing notice does not come back; the row stays empty, unlike after a
  // resume.
  EXPECT_EQ(text_at(rig.st.page(), 23, 1, 80), blanks(80));
}

// --- the printing confirmation ---

TEST(PrinterReady, BoxAsShown) {
  Rig rig;
  fill_pattern(rig.st.page());
  rig.run("1", [](Probe& p) { common::ask_printer_ready(p); });
  ASSERT_EQ(rig.keys.seen.size(), 1u);
  const auto& box = rig.keys.seen[0];

  // Eight rows, 14 to 21, each 37 characters wide: 35 inside and two borders, in columns 42 to 78.
  // Character i of a row is in column 42 + i, so the "1" at index 5 stands in column 47 and the
  // "C" at index 20 in column 62.
  const std::vector<std::string> rows = {
      testsupport::box_top(35),
      "\xB3 Antes de imprimir, verifique que: \xB3",
      "\xB3" + blanks(35) + "\xB3",
      "\xB3 1. La impresora est\x82 encendida.   \xB3",
      "\xB3 2. Tenga el papel adecuado.       \xB3",
      "\xB3" + blanks(35) + "\xB3",
      "\xB3    1 = imprimir,  C = cancelar    \xB3",  // the "x" is under the empty field
      testsupport::box_bottom(35),
  };
  for (int i = 0; i < 8; ++i) {
    const int r = 14 + i;
    EXPECT_EQ(text_at(box, r, 42, 37), rows[size_t(i)]) << "row " << r;
    // The right side is dark from row 15 down; the top right corner keeps the light colour of the
    // top edge.
    if (r > 14) {
      EXPECT_TRUE(attrs_are(box, r, 78, 78, kBlackOnGrey));
    }
    // Row 20 holds the field and the red letters and row 21 is the dark bottom edge, so both are
    // checked piece by piece below.
    if (r < 21 && r != 20) {
      EXPECT_TRUE(attrs_are(box, r, 42, 77, kWhiteOnGrey));
    }
    // Around the box the screen is as it was.
    EXPECT_EQ(box.at(r, 41), rig.st.page().at(r, 41));
    // The page compared with is the one left after the box has closed. This works because
    // ask_printer_ready restores the screen, which the next test checks against a copy made
    // beforehand.
    EXPECT_EQ(box.at(r, 79), rig.st.page().at(r, 79));
  }
  // Raised: light top and left edges (all three light corners), dark right side and bottom.
  EXPECT_TRUE(attrs_are(box, 14, 42, 78, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(box, 21, 42, 42, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(box, 21, 43, 78, kBlackOnGrey));
  EXPECT_TRUE(attrs_are(box, 20, 42, 43, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(box, 20, 44, 44, kWhiteOnBlue));  // the field
  EXPECT_TRUE(attrs_are(box, 20, 45, 46, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(box, 20, 47, 47, kRedOnGrey));    // "1"
  EXPECT_TRUE(attrs_are(box, 20, 48, 61, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(box, 20, 62, 62, kRedOnGrey));    // "C"
  EXPECT_TRUE(attrs_are(box, 20, 63, 77, kWhiteOnGrey));
  EXPECT_EQ(box.cursor.row, 20);
  EXPECT_EQ(box.cursor.col, 44);
  EXPECT_FALSE(box.cursor.block());
  // The status line is cleared grey while the box is up.
  EXPECT_EQ(text_at(box, 23, 1, 80), blanks(80));
  EXPECT_TRUE(attrs_are(box, 23, 1, 80, kWhiteOnGrey));
  EXPECT_EQ(box.at(13, 50), rig.st.page().at(13, 50));
}

TEST(PrinterReady, AnswersAndTheScreenComesBack) {
  struct Case {
    std::string script;
    std::string answer;
    double exit;
  };
  // One typed character fills the field and ends it with code 13, without Enter in the script. Esc
  // and F1 leave the answer empty and are told apart by the exit code, 27 or the scan code 59; a
  // bare Enter gives an empty answer with 13.
  const std::vector<Case> cases = {
      {"1", "1", 13}, {"C", "C", 13}, {"c", "c", 13}, {"{Esc}", "", 27}, {"{Enter}", "", 13}, {"{F1}", "", 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Rig rig;
    fill_pattern(rig.st.page());
    const plat::VideoPage before = rig.st.page();
    std::string answer;
    double exit = -1;
    rig.run(c.script, [&](Probe& p) {
      common::ask_printer_ready(p);
      answer = p.answer_key;
      exit = p.field_exit_key;
    });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(exit, c.exit);
    // Only the cells are compared, row 23 included, so the status line cleared for the dialog must
    // come back too. The cursor is not part of this check.
    EXPECT_EQ(rig.st.page().cells, before.cells);
    // The screen is restored but the colours are not set back to normal, so a caller that prints
    // next must choose its own.
    EXPECT_EQ(rig.attr_after, kBlackOnGrey);
  }
}

// --- the progress box ---

TEST(ProgressBox, ShowPlaceAndErase) {
  Rig rig;
  fill_pattern(rig.st.page());
  const plat::VideoPage before = rig.st.page();
  plat::VideoPage shown, erased;
  uint8_t attr_shown = 0, attr_place = 0, attr_erased = 0;
  plat::CursorState place;
  rig.run("", [&](Probe& p) {
    common::show_progress_box(p);
    attr_shown = p.rt.screen.attribute();
    // Sets the colours and puts the cursor at row 19, column 70, but prints nothing; the caller
    // prints the number itself. The seven characters of " 45.50%" then fill columns 70 to 76,
    // leaving a blank before the border at 78.
    common::place_progress_percent(p);
    attr_place = p.rt.screen.attribute();
    place = rig.st.page().cursor;
    p.rt.screen.print(plat::format_using("###.##%", {45.5}));
    shown = rig.st.page();
    common::erase_progress_box(p);
    attr_erased = p.rt.screen.attribute();
    erased = rig.st.page();
  });
  const std::vector<std::string> rows = {
      testsupport::box_top(24),
      "\xB3" + blanks(24) + "\xB3",
      "\xB3 Imprimiendo...  45.50% \xB3",
      "\xB3" + blanks(24) + "\xB3",
      testsupport::box_bottom(24),
  };
  for (int i = 0; i < 5; ++i) {
    const int r = 17 + i;
    EXPECT_EQ(text_at(shown, r, 53, 26), rows[size_t(i)]) << "row " << r;
    if (r > 17 && r < 21) {
      EXPECT_TRUE(attrs_are(shown, r, 53, 77, kWhiteOnGrey));
      EXPECT_TRUE(attrs_are(shown, r, 78, 78, kBlackOnGrey));
    }
    EXPECT_EQ(shown.at(r, 52), before.at(r, 52));
    EXPECT_EQ(shown.at(r, 79), before.at(r, 79));
    // Erasing leaves a grey blank area and does not bring back what was under the box, unlike the
    // printer dialog.
    EXPECT_EQ(text_at(erased, r, 53, 26), blanks(26));
    EXPECT_TRUE(attrs_are(erased, r, 53, 78, kWhiteOnGrey));
  }
  EXPECT_TRUE(attrs_are(shown, 17, 53, 78, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(shown, 21, 53, 53, kWhiteOnGrey));
  EXPECT_TRUE(attrs_are(shown, 21, 54, 78, kBlackOnGrey));
  EXPECT_EQ(attr_shown, kBlackOnGrey);
  EXPECT_EQ(attr_place, kWhiteOnGrey);
  EXPECT_EQ(place.row, 19);
  EXPECT_EQ(place.col, 70);
  EXPECT_EQ(attr_erased, kBlackOnGrey);
}

// --- screen save and restore ---

TEST(ScreenBuffer, RestoreBringsBackEveryCellOfAllRows) {
  Rig rig;
  fill_pattern(rig.st.page());
  const plat::VideoPage before = rig.st.page();
  plat::ScreenBuffer copy{};
  rig.run("", [&](Probe& p) {
    common::save_screen(p, 1, p.screen_buffer);
    // The context lives only while the program runs, so the buffer is copied out for the byte
    // checks that follow.
    copy = p.screen_buffer;
    p.rt.screen.color(14, 4);
    p.rt.screen.cls();  // the pop-up covers everything, row 25 included
    p.rt.screen.locate(25, 80);
    p.rt.screen.print("Z");
    common::restore_screen(p, 1, p.screen_buffer);
  });
  EXPECT_EQ(rig.st.page().cells, before.cells);
  // The buffer is the 4000-byte text page: character, then attribute, row by row.
  for (int r = 1; r <= plat::kRows; ++r)
    for (int c = 1; c <= plat::kCols; ++c) {
      // Two bytes per cell, counted from zero: row 2, column 1 starts at byte 160, and row 25,
      // column 80 at 3998, with its attribute in the last byte, 3999.
      const size_t i = size_t(((r - 1) * plat::kCols + (c - 1)) * 2);
      ASSERT_EQ(copy[i], before.at(r, c).ch) << r << "," << c;
      ASSERT_EQ(copy[i + 1], before.at(r, c).attr) << r << "," << c;
    }
}

// The buffer has no depth. Saving again into the same one overwrites the first screen, so nested
// pop-ups that must both be undone need a buffer each.
TEST(ScreenBuffer, SecondSaveKeepsOnlyTheSecondScreen) {
  Rig rig;
  fill_pattern(rig.st.page());
  plat::VideoPage second;
  rig.run("", [&](Probe& p) {
    common::save_screen(p, 1, p.screen_buffer);
    p.rt.screen.color(15, 1);
    p.rt.screen.locate(12, 30);
    p.rt.screen.print("segunda pantalla");
    second = rig.st.page();
    common::save_screen(p, 1, p.screen_buffer);
    p.rt.screen.cls();
    common::restore_screen(p, 1, p.screen_buffer);
  });
  EXPECT_EQ(rig.st.page().cells, second.cells);
}

}  // namespace

// Formatted again only when it would change, the progress text must still be, at every step,
// the text its picture gives the value: across passes of every length, near the halves that
// round up, and for values a 4-byte real holds exactly (whose shortest decimal the picture
// takes).
TEST(ProgressText, AlwaysTheTextOfItsPicture) {
  // The third picture ends in blanks, which must appear in the result like any other literal text.
  for (const char* picture : {"###.##%", "###.#%", "###.##%   "}) {
    // With 20000 steps the value moves by 0.005, so every other step falls on a half of the second
    // decimal. With 333 or 30001 most values have no finite decimal form, and with 1 the pass is a
    // single jump to 100.
    for (double n : {1.0, 3.0, 7.0, 8.0, 200.0, 333.0, 1000.0, 20000.0, 30001.0, 65536.0}) {
      // One object serves a whole pass because its text depends on what it kept from the step
      // before; a new one for each value would never test the reuse.
      common::ProgressText progress(picture);
      for (double i = 1; i <= n; ++i)
        ASSERT_EQ(progress.text(i * 100 / n), plat::format_using(picture, {i * 100 / n})) << picture << " " << i << "/" << n;
    }
    // One object again, now with values that jump up and down. The pairs around 12.345 and 12.355
    // sit at rounding limits, 99.95 and 99.995 are where rounding up carries into 100, and 1e9
    // does not fit three places. The closing 0.125 repeats the first value after others have
    // replaced it.
    common::ProgressText progress(picture);
    for (double v : {0.125, 0.135, 12.345, 12.355, 99.995, 99.95, 12.3449999, 12.3450001, double(12.345f), 100.0, 0.0,
                     1e9, -1.5, 0.125})
      ASSERT_EQ(progress.text(v), plat::format_using(picture, {v})) << picture << " " << v;
  }
}
