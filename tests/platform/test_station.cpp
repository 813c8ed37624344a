// The test station: a child run is a nested call that finds its starter's screen and leaves
// its files open, a replacement unwinds to the next program of the chain, and a wait on an
// exhausted key script ends the run instead of hanging. Also the Runtime's error trap.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plat/errors.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using plat::Runtime;
using plat::TrapAction;
using plat::testing::Station;
using testsupport::TempDir;
using testsupport::write_file;
using Events = std::vector<std::string>;

// The directory is declared before the station, so it exists when the station is built on its path
// and is removed only after the station is gone.
struct StationFixture {
  TempDir root;
  Station st{root.path()};
  StationFixture() { std::filesystem::create_directories(st.data_dir()); }
};

// The event order shows the nesting: HIJO starts and ends between the start and end of PADRE. The
// strings are captured by reference and checked after the run.
TEST(Station, AChildFindsTheScreenAndTheParentKeepsItsFiles) {
  StationFixture f;
  write_file(f.st.data_dir() / "DATOS.DAT", "ABCDEFGH");
  std::string child_saw, parent_read;
  f.st.add_program("HIJO", [&](Runtime& rt) {
    child_saw = rt.screen.row_text(1).substr(0, 5);
    rt.screen.locate(2, 1);
    rt.screen.print("HIJO");
    EXPECT_FALSE(rt.files.is_open(1));  // a program has only its own files
  });
  f.st.add_program("PADRE", [&](Runtime& rt) {
    rt.screen.print("PADRE");
    rt.files.open(1, "DATOS.DAT", 4);
    rt.run_child("HIJO");
    // Records count from 1 and are 4 bytes long here, so record 2 is bytes 5 to 8, "EFGH".
    rt.files.get(1, 2);  // still open after the child
    parent_read = std::string(rt.files.buffer(1).begin(), rt.files.buffer(1).end());
    rt.screen.locate(3, 1);
    rt.screen.print("DE VUELTA");
  });
  auto out = f.st.run("PADRE");
  EXPECT_FALSE(out.script_exhausted);
  EXPECT_FALSE(out.error);
  EXPECT_EQ(child_saw, "PADRE");
  EXPECT_EQ(parent_read, "EFGH");
  EXPECT_EQ(f.st.text_at(2, 1, 4), "HIJO");
  EXPECT_EQ(f.st.text_at(3, 1, 9), "DE VUELTA");
  EXPECT_EQ(out.started, (Events{"PADRE", "HIJO"}));
  EXPECT_EQ(f.st.events(), (Events{"start PADRE", "start HIJO", "end HIJO", "end PADRE"}));
}

// A replacement does not nest. The request is logged, the asking program ends, and only then does
// the next one start, so nothing after replace() is executed.
TEST(Station, AReplacementChainRunsEachProgramInTurn) {
  StationFixture f;
  bool after_replace = false;
  std::vector<bool> open_in_next;
  f.st.add_program("PORTAL", [&](Runtime& rt) {
    rt.files.open(1, "ARCKMN.KMN", 8);
    rt.replace("MENUPR");
    after_replace = true;
  });
  f.st.add_program("MENUPR", [&](Runtime& rt) {
    // PORTAL left number 1 open when it was replaced; the next program must find that number free.
    open_in_next.push_back(rt.files.is_open(1));
    rt.screen.print("MENU");
    rt.replace("QUIRN2");
  });
  testsupport::add_outside_stand_ins(f.st);
  auto out = f.st.run("PORTAL");
  EXPECT_FALSE(after_replace);
  EXPECT_EQ(open_in_next, (std::vector<bool>{false}));
  EXPECT_EQ(out.started, (Events{"PORTAL", "MENUPR", "QUIRN2"}));
  EXPECT_EQ(f.st.events(), (Events{"start PORTAL", "replace PORTAL -> MENUPR", "end PORTAL", "start MENUPR",
                                   "replace MENUPR -> QUIRN2", "end MENUPR", "start QUIRN2", "end QUIRN2"}));
  EXPECT_EQ(f.st.text_at(1, 1, 4), "MENU");
}

// The call returns to the caller as if the child had run, and the log keeps the path just as it
// was given.
TEST(Station, AMissingProgramIsALoggedNoOp) {
  StationFixture f;
  bool back = false;
  f.st.add_program("MENUPR", [&](Runtime& rt) {
    rt.run_child("\\ZIVEDI2\\KARINV");  // not installed on this station
    back = true;
  });
  auto out = f.st.run("MENUPR");
  EXPECT_TRUE(back);
  EXPECT_FALSE(out.error);
  EXPECT_EQ(f.st.events(), (Events{"start MENUPR", "missing \\ZIVEDI2\\KARINV", "end MENUPR"}));
}

TEST(Station, ChunksAreReleasedOnlyToAWaitAndTypeaheadCrossesPrograms) {
  StationFixture f;
  std::vector<std::string> got;
  f.st.add_program("HIJO", [&](Runtime& rt) {
    got.push_back("hijo:" + rt.keyboard.inkey());  // the parent's typed-ahead key
    got.push_back("hijo:" + rt.keyboard.inkey());  // nothing left: the next chunk waits
  });
  f.st.add_program("PADRE", [&](Runtime& rt) {
    got.push_back(rt.keyboard.wait_key());
    rt.run_child("HIJO");
    got.push_back(rt.keyboard.wait_key());
    got.push_back(rt.keyboard.inkey());
  });
  // The bar divides the script into chunks. The first wait releases "a{F2}" and takes a; the
  // child's first inkey takes F2, and its second finds nothing, because inkey does not release a
  // chunk. The parent's next wait then brings Enter.
  f.st.keys("a{F2}|{Enter}");
  auto out = f.st.run("PADRE");
  EXPECT_FALSE(out.script_exhausted);
  // F2 is a zero byte followed by its scan code, so the length is given; otherwise the string
  // would end at the zero.
  EXPECT_EQ(got, (std::vector<std::string>{"a", "hijo:" + std::string("\0<", 2), "hijo:", "\r", ""}));
}

TEST(Station, AWaitOnAnExhaustedScriptEndsTheRun) {
  StationFixture f;
  int waits = 0;
  bool child_back = false;
  f.st.add_program("HIJO", [&](Runtime& rt) {
    // Nothing in the loop leaves it. The third wait, after x and y are used up, has to unwind
    // through this program and through the parent's run_child.
    for (;;) {
      rt.keyboard.wait_key();
      ++waits;
    }
  });
  f.st.add_program("PADRE", [&](Runtime& rt) {
    rt.run_child("HIJO");
    child_back = true;
  });
  f.st.keys("x|y");
  auto out = f.st.run("PADRE");
  EXPECT_TRUE(out.script_exhausted);
  EXPECT_FALSE(child_back);  // the whole run ends, not just the program that waited
  EXPECT_EQ(waits, 2);
  EXPECT_TRUE(f.st.key_source().exhausted());
}

TEST(Station, WithoutATrapAnErrorEndsTheChainWithItsNumberAndPlace) {
  StationFixture f;
  int line = 0;
  bool next_started = false;
  f.st.add_program("CAPVTA", [&](Runtime& rt) {
    // The error's place is the source line of the failing call, so this assignment must stay
    // directly above it.
    line = __LINE__ + 1;
    rt.files.open(2, "NOHAY.DAT", 8, plat::OpenMode::Existing);
    rt.replace("OTRO");
  });
  f.st.add_program("OTRO", [&](Runtime&) { next_started = true; });
  auto out = f.st.run("CAPVTA");
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, plat::err::kFileNotFound);
  EXPECT_EQ(out.error->place, line);
  EXPECT_FALSE(next_started);
  EXPECT_EQ(f.st.events(), (Events{"start CAPVTA", "error 53 line " + std::to_string(line) + " in CAPVTA",
                                   "end CAPVTA by error 53"}));
}

// Retry repeats the failed access itself, so the program goes on after open() as if nothing had
// happened. End stops the program without leaving an error in the outcome, unlike an error with no
// trap set.
TEST(Station, TheTrapRetriesTheFailingAccessOrEndsTheProgram) {
  StationFixture f;
  std::vector<std::pair<int, int>> trapped;
  bool after_end = false;
  int open_line = 0, fail_line = 0;
  f.st.add_program("CAPVTA", [&](Runtime& rt) {
    rt.set_trap([&](int code, int place) {
      trapped.push_back({code, place});
      if (code == plat::err::kFileNotFound) {
        // The file must exist before Retry is returned, or the repeated open would fail and call
        // the trap again. Its eight bytes make exactly one record.
        write_file(f.st.data_dir() / "LLEGA.DAT", "12345678");  // someone puts the file there
        return TrapAction::Retry;
      }
      return TrapAction::End;
    });
    open_line = __LINE__ + 1;
    rt.files.open(1, "LLEGA.DAT", 8, plat::OpenMode::Existing);
    rt.files.get(1, 1);
    rt.screen.print(std::string(rt.files.buffer(1).begin(), rt.files.buffer(1).end()));
    fail_line = __LINE__ + 1;
    rt.fail(plat::err::kDeviceIo);  // a statement the trap cannot retry: the program ends
    after_end = true;
  });
  auto out = f.st.run("CAPVTA");
  EXPECT_FALSE(out.error);
  EXPECT_FALSE(after_end);
  EXPECT_EQ(f.st.text_at(1, 1, 8), "12345678");
  // Two entries in all: the retried open succeeded at the first repeat.
  EXPECT_EQ(trapped, (std::vector<std::pair<int, int>>{{plat::err::kFileNotFound, open_line},
                                                       {plat::err::kDeviceIo, fail_line}}));
}

// Number 8 is not open, so the first get calls the trap; the get on number 9 then fails inside it.
// That second error ends the run with an error in the outcome, and the Retry below it is not
// reached.
TEST(Station, AnErrorInsideTheTrapIsNotTrappedAgain) {
  StationFixture f;
  int trap_calls = 0;
  f.st.add_program("CAPVTA", [&](Runtime& rt) {
    rt.set_trap([&](int, int) {
      ++trap_calls;
      rt.files.get(9, 1);  // the trap itself fails: no endless loop
      return TrapAction::Retry;
    });
    rt.files.get(8, 1);
  });
  auto out = f.st.run("CAPVTA");
  EXPECT_EQ(trap_calls, 1);
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, plat::err::kBadFileNumber);
}

TEST(Station, TheClockAndTheKeyScriptNames) {
  StationFixture f;
  f.st.clock().date = "12-31-1999";
  std::string date;
  std::vector<std::string> keys;
  f.st.add_program("P", [&](Runtime& rt) {
    date = rt.date_text();
    // The count must match the nine keys of the script, since a tenth wait would end the run.
    for (int i = 0; i < 9; ++i) keys.push_back(rt.keyboard.wait_key());
  });
  // {#130} gives the byte with that value, 0x82, while {|} and {{} stand for the two characters
  // that otherwise have a meaning in the script.
  f.st.keys("{Esc}{F10}{ShiftF1}{CtrlF5}{AltF10}{Del}{#130}{|}{{}");
  f.st.run("P");
  EXPECT_EQ(date, "12-31-1999");
  using namespace std::string_literals;
  EXPECT_EQ(keys, (std::vector<std::string>{"\x1b", "\0D"s, "\0T"s, "\0b"s, "\0q"s, "\0S"s, "\x82", "|", "{"}));
  // Bad names are refused when the script is set, before any program runs. 999 does not fit in a
  // byte, and the last number is too large for a 32-bit int, yet it must be reported as the same
  // kind of exception.
  EXPECT_THROW(f.st.keys("{NoSuchKey}"), std::invalid_argument);
  EXPECT_THROW(f.st.keys("{#999}"), std::invalid_argument);
  EXPECT_THROW(f.st.keys("{F99999999999}"), std::invalid_argument);
}

}  // namespace
