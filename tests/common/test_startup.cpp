// Start-up of a working program: the hand-off record and the data files, the access password
// and its box, the refusal, the system-state flag, the inventory program and the error trap.
#include "common/startup.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "common/records.hpp"
#include "plat/record_file.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/program_rig.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using common::Context;
using testsupport::FixtureOptions;
using testsupport::read_file;

using plat::testing::text_at;
using plat::testing::WatchingKeys;

namespace {

struct Working : Context {
  using Context::Context;
};

// A clock whose sleeps between the retries of a locked access can run an action (the other
// station giving its lock up); it refuses to sleep for ever.
class HookClock : public plat::Clock {
 public:
  std::string date_text() override { return "05-07-1999"; }
  void sleep_ms(int) override {
    ++sleeps;
    if (sleeps == release_at && release) release();
    if (sleeps > 1000) throw std::runtime_error("the retry never ended");
  }
  int sleeps = 0;
  int release_at = 0;
  std::function<void()> release;
};

bool same_cells(const plat::VideoPage& a, const plat::VideoPage& b) { return a.cells == b.cells; }

class StartupTest : public ::testing::Test {
 protected:
  void install(const FixtureOptions& o = {}) { testsupport::write_fixture_install(st.data_dir(), o); }

  // Runs `body` as the program "PRUEBA"; `reached_end` tells whether it ran to its last line.
  plat::testing::RunOutcome run(const std::function<void(Working&)>& body) {
    return testsupport::run_as_program<Working>(st, body, &reached_end);
  }

  // Something on the screen, so that "the same as before" means something.
  static void draw_menu_like_screen(plat::Screen& s) {
    for (int r = 1; r <= 25; ++r) {
      s.color(r % 16, (r / 3) % 8);
      s.locate(r, 1);
      s.print(std::string(80, char('A' + r)));
    }
    s.locate(12, 34);
  }

  fs::path data(const std::string& name) const { return st.data_dir() / name; }

  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  bool reached_end = false;
};

// ---- hand-off record and data files ----

TEST_F(StartupTest, HandOffIsTakenIntoTheContextAndTheSixDataFilesOpened) {
  install();
  // The entry program handed over a shorter name than before: the old tail stays behind it.
  std::string rec = read_file(data("ARCKMN.KMN"));
  ASSERT_EQ(rec.size(), 256u);
  rec.replace(2, 2, std::string("\x08\x00", 2));        // company_name_length 8
  rec.replace(6, 35, "BAR LUNA" + std::string("NTE EL FOGON") + std::string(15, ' '));
  rec.replace(220, 6, "990612");                       // today_date
  testsupport::write_file(data("ARCKMN.KMN"), rec);

  std::vector<bool> open_after;
  int width = 0;
  run([&](Working& w) {
    common::load_hand_off_and_open_files(w);
    for (int n : {1, 2, 3, 4, 5, 7, 50}) open_after.push_back(w.rt.files.is_open(n));
    width = w.rt.printer.width();
    EXPECT_EQ(w.company_name, "BAR LUNA");
    EXPECT_EQ(w.company_name_length, 8);
    EXPECT_EQ(w.parameters_record_number, 1);
    EXPECT_EQ(w.dimensions.raw_material_groups, 2);
    EXPECT_EQ(w.dimensions.raw_material_per_group, 10);
    EXPECT_EQ(w.dimensions.concept_groups, 2);
    EXPECT_EQ(w.dimensions.concept_per_group, 10);
    EXPECT_EQ(w.dimensions.type5_per_group, 5);
    EXPECT_EQ(w.today_day + w.today_month_name + w.today_year, "07May99");
    EXPECT_EQ(w.today_date, "990612");
    EXPECT_EQ(w.ingredient_file_name, "ARINSRST.DAT");
    EXPECT_EQ(w.parameters_file_name, "ARPARRST.DAT");
    EXPECT_EQ(w.type4_file_name, "ARSR4RST.DAT");
    EXPECT_EQ(w.concept_file_name, "ARCONRST.DAT");
    EXPECT_EQ(w.fifth_file_name, "ARQUIRST.DAT");
    EXPECT_EQ(w.type5_file_name, "ARSR5RST.DAT");
    EXPECT_FLOAT_EQ(float(w.uh_pct), 10.0f);
    EXPECT_FLOAT_EQ(float(w.iva_pct), 15.0f);
    EXPECT_EQ(w.short_description_switch, "NO");
    EXPECT_EQ(w.recipe_costing_switch, "SI");
    // The concept file is open under its number with its own record length.
    w.rt.files.get(common::fileno::kConcepts, 2);
    EXPECT_EQ(common::ConceptRecord{w.rt.files.buffer(common::fileno::kConcepts)}.key_code(), "6010002");
  });
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(open_after, (std::vector<bool>{true, true, true, true, true, true, false}));
  EXPECT_EQ(width, 150);
}

// Readers show the company name cut at the handed-over length, and never more than the field:
// an all-blank name comes with length 1 and is read back as one blank.
TEST_F(StartupTest, CompanyNameIsCutAtItsHandedOverLength) {
  struct Case {
    int16_t length;
    std::string stored;  // bytes 7-41
    std::string shown;
  };
  const std::string full = "RESTAURANTE Y BAR LA CASA DEL FOGON";  // 35 characters
  const Case cases[] = {
      {1, std::string(35, ' '), " "},
      {35, full, full},
      {11, full, "RESTAURANTE"},
      {0, full, ""},
      {40, full, full},
      {-3, full, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_EQ(c.stored.size(), 35u);
    testsupport::TempDir d;
    plat::testing::Station station(d.path());
    testsupport::write_fixture_install(station.data_dir());
    std::string rec = read_file(station.data_dir() / "ARCKMN.KMN");
    rec[2] = char(uint16_t(c.length) & 0xFF);
    rec[3] = char(uint16_t(c.length) >> 8);
    rec.replace(6, 35, c.stored);
    testsupport::write_file(station.data_dir() / "ARCKMN.KMN", rec);
    std::string name = "unset";
    station.add_program("PRUEBA", [&](plat::Runtime& rt) {
      Working w(rt);
      common::load_hand_off_and_open_files(w);
      name = w.company_name;
    });
    station.run("PRUEBA");
    EXPECT_EQ(name, c.shown);
  }
}

// The files that exist before the system runs are never created: a missing one is error 53
// through the trap, with the message, one key, and the end of the program.
TEST_F(StartupTest, MissingInstallationFileIsError53AndNothingIsCreated) {
  struct Case {
    const char* file;
    bool password_check;
  };
  for (const Case& c : {Case{"ARCONRST.DAT", false}, Case{"ARQUIRST.DAT", false}, Case{"PSWACC.KMN", true}}) {
    SCOPED_TRACE(c.file);
    testsupport::TempDir d;
    plat::testing::Station station(d.path());
    testsupport::write_fixture_install(station.data_dir());
    fs::remove(station.data_dir() / c.file);
    bool ended = false;
    station.add_program("PRUEBA", [&](plat::Runtime& rt) {
      Working w(rt);
      common::install_trap_error(w);
      common::load_hand_off_and_open_files(w);
      w.access_password_record = common::pswrec::kCapvta;
      if (c.password_check) common::check_access_password(w);
      ended = true;
    });
    station.keys("{Enter}");
    auto out = station.run("PRUEBA");
    EXPECT_FALSE(out.script_exhausted);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(fs::exists(station.data_dir() / c.file));
    EXPECT_EQ(station.text_at(23, 1, 25), "Error en los datos  53  L");
    EXPECT_TRUE(station.key_source().exhausted());
  }
}

// ---- access password ----

TEST_F(StartupTest, BlankPasswordAdmitsWithoutBoxOrKey) {
  install();
  WatchingKeys keys(st);
  plat::VideoPage before, after;
  double refused = -1;
  run([&](Working& w) {
    draw_menu_like_screen(w.rt.screen);
    before = st.page();
    w.access_password_record = common::pswrec::kCapvta;
    common::check_access_password(w);
    refused = w.access_refused;
    after = st.page();
  });
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(keys.seen.empty());
  EXPECT_TRUE(same_cells(before, after));
  EXPECT_EQ(after.cursor, before.cursor);
}

TEST_F(StartupTest, PasswordFiveKeystrokesOneTry) {
  struct Case {
    const char* stored;
    const char* typed;
    double refused;
  };
  const Case cases[] = {
      {"ABC12", "ABC12", 0},
      {"ABC12", "abc12", 1},          // case counts
      {"ABCD ", "ABCD{Enter}", 1},    // four characters and Enter: the fifth is a carriage return
      {"ABCD\r", "ABCD{Enter}", 0},   // ... which a stored password may end with
      {"A B C", "A B C", 0},          // blanks count as characters
      {"ABC12", "ABC1{F1}", 1},       // an extended key never matches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
    testsupport::TempDir d;
    plat::testing::Station station(d.path());
    FixtureOptions o;
    o.access_passwords[common::pswrec::kConalm] = c.stored;
    testsupport::write_fixture_install(station.data_dir(), o);
    WatchingKeys keys(station);
    plat::VideoPage before, after;
    double refused = -1;
    uint8_t attr_after = 0;
    station.add_program("PRUEBA", [&](plat::Runtime& rt) {
      Working w(rt);
      draw_menu_like_screen(rt.screen);
      before = station.page();
      w.access_password_record = common::pswrec::kConalm;
      common::check_access_password(w);
      refused = w.access_refused;
      attr_after = rt.screen.attribute();
      after = station.page();
    });
    station.keys(std::string(c.typed) + "|X");  // one more key that must stay unread
    auto out = station.run("PRUEBA");
    EXPECT_FALSE(out.script_exhausted);
    EXPECT_EQ(refused, c.refused);
    ASSERT_EQ(keys.seen.size(), 5u);
    EXPECT_FALSE(station.key_source().exhausted());  // exactly five keystrokes, no second try
    EXPECT_TRUE(same_cells(before, after));
    EXPECT_EQ(after.cursor, before.cursor);
    EXPECT_EQ(attr_after, 0x07);
    // No echo: the page looks the same at every one of the five waits.
    for (const auto& p : keys.seen) EXPECT_TRUE(same_cells(p, keys.seen[0]));
    for (const auto& e : station.events()) EXPECT_EQ(e.find(c.stored), std::string::npos) << e;
  }
}

// The box as the user sees it while typing: raised, its key cell white on blue.
TEST_F(StartupTest, PasswordBoxAsTheUserSeesIt) {
  FixtureOptions o;
  o.access_passwords[common::pswrec::kCapvta] = "ABC12";
  install(o);
  WatchingKeys keys(st);
  st.keys("ABC12");
  run([&](Working& w) {
    draw_menu_like_screen(w.rt.screen);
    w.access_password_record = common::pswrec::kCapvta;
    common::check_access_password(w);
  });
  ASSERT_EQ(keys.seen.size(), 5u);
  const plat::VideoPage& p = keys.seen[0];
  EXPECT_EQ(text_at(p, 6, 57, 22), testsupport::box_top(20));
  EXPECT_EQ(text_at(p, 7, 57, 22), "\xB3" + std::string(20, ' ') + "\xB3");
  EXPECT_EQ(text_at(p, 8, 57, 22), "\xB3 Clave de acceso:   \xB3");
  EXPECT_EQ(text_at(p, 9, 57, 22), "\xB3" + std::string(20, ' ') + "\xB3");
  EXPECT_EQ(text_at(p, 10, 57, 22), testsupport::box_bottom(20));
  const uint8_t white_on_grey = plat::attr_of(15, 7), black_on_grey = plat::attr_of(0, 7);
  EXPECT_EQ(p.at(6, 57).attr, white_on_grey);
  EXPECT_EQ(p.at(6, 78).attr, white_on_grey);  // the top right corner is not redrawn
  EXPECT_EQ(p.at(7, 57).attr, white_on_grey);
  EXPECT_EQ(p.at(8, 60).attr, white_on_grey);
  EXPECT_EQ(p.at(10, 57).attr, white_on_grey);
  for (int r = 7; r <= 9; ++r) EXPECT_EQ(p.at(r, 78).attr, black_on_grey) << r;
  for (int c = 58; c <= 78; ++c) EXPECT_EQ(p.at(10, c).attr, black_on_grey) << c;
  EXPECT_EQ(p.at(8, 76).ch, ' ');
  EXPECT_EQ(p.at(8, 76).attr, plat::attr_of(15, 1));
  EXPECT_EQ(p.at(8, 75).attr, white_on_grey);
  EXPECT_EQ(p.cursor.row, 8);
  EXPECT_EQ(p.cursor.col, 76);
  // Outside the box the page is untouched.
  EXPECT_EQ(text_at(p, 5, 1, 80), std::string(80, char('A' + 5)));
  EXPECT_EQ(text_at(p, 8, 1, 56), std::string(56, char('A' + 8)));
}

// A working program that refuses its password closes its files and ends, and leaves the
// system-state flag as it found it.
TEST_F(StartupTest, RefusalEndsTheProgramAndLeavesTheSystemStateAlone) {
  for (const char* state : {"0", "1"}) {
    SCOPED_TRACE(state);
    testsupport::TempDir d;
    plat::testing::Station station(d.path());
    FixtureOptions o;
    o.system_state = state;
    o.access_passwords[common::pswrec::kVtacdc] = "SECRE";
    testsupport::write_fixture_install(station.data_dir(), o);
    bool after_check = false, after_refusal = false;
    station.add_program("PRUEBA", [&](plat::Runtime& rt) {
      Working w(rt);
      common::install_trap_error(w);
      common::load_hand_off_and_open_files(w);
      w.access_password_record = common::pswrec::kVtacdc;
      common::check_access_password(w);
      after_check = true;
      common::end_when_access_refused(w);
      after_refusal = true;
    });
    station.keys("SECRO");
    auto out = station.run("PRUEBA");
    EXPECT_FALSE(out.script_exhausted);
    EXPECT_FALSE(out.error.has_value());
    EXPECT_TRUE(after_check);
    EXPECT_FALSE(after_refusal);
    EXPECT_EQ(read_file(station.data_dir() / "SISTEMA.KMN"), state);
  }
}

TEST_F(StartupTest, AdmittedProgramGoesOn) {
  FixtureOptions o;
  o.access_passwords[common::pswrec::kVtacdc] = "SECRE";
  install(o);
  st.keys("SECRE");
  run([&](Working& w) {
    common::install_trap_error(w);
    common::load_hand_off_and_open_files(w);
    w.access_password_record = common::pswrec::kVtacdc;
    common::check_access_password(w);
    common::end_when_access_refused(w);
    EXPECT_TRUE(w.rt.files.is_open(common::fileno::kIngredients));
    EXPECT_FALSE(w.rt.files.is_open(common::fileno::kAccessPasswords));
  });
  EXPECT_TRUE(reached_end);
}

// ---- system-state flag and inventory program ----

TEST_F(StartupTest, SetSystemStateLeftWritesOneByte) {
  install();
  ASSERT_EQ(read_file(data("SISTEMA.KMN")), "0");
  run([](Working& w) {
    common::set_system_state_left(w);
    EXPECT_FALSE(w.rt.files.is_open(common::fileno::kControlFiles));
  });
  EXPECT_EQ(read_file(data("SISTEMA.KMN")), "1");

  // A missing flag file is created with the flag set.
  fs::remove(data("SISTEMA.KMN"));
  run([](Working& w) { common::set_system_state_left(w); });
  EXPECT_EQ(read_file(data("SISTEMA.KMN")), "1");
}

TEST_F(StartupTest, InventoryProgramRunsAsAChildAndTheProgramGoesOn) {
  install();
  testsupport::add_outside_stand_ins(st);
  auto out = run([](Working& w) { common::run_inventory_program(w); });
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(out.started, (std::vector<std::string>{"PRUEBA", "\\ZIVEDI2\\KARINV"}));
}

// ---- error trap ----

// Another station holds the control record: "pd..." and the same read again until the lock
// is given up; the program then reads its record and draws where and how it meant to.
TEST_F(StartupTest, LockedRecordIsRetriedUntilReleased) {
  install();
  std::unique_ptr<plat::RecordFile> other;
  ASSERT_EQ(plat::RecordFile::open(data("ARPARRST.DAT"), common::ControlRecord::kLength, plat::OpenMode::Existing,
                                   other),
            0);
  ASSERT_EQ(other->lock(1), 0);
  HookClock clock;
  clock.release_at = 3;
  clock.release = [&] { ASSERT_EQ(other->unlock(1), 0); };
  st.machine().clock = &clock;

  std::string name;
  run([&](Working& w) {
    common::install_trap_error(w);
    common::load_hand_off_and_open_files(w);
    w.rt.screen.color(14, 1);
    w.rt.screen.locate(5, 10);
    w.rt.files.get(common::fileno::kParameters, 1);
    name = plat::rtrim(common::ControlRecord{w.rt.files.buffer(common::fileno::kParameters)}.company_name());
    w.rt.screen.print("X");
  });
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(clock.sleeps, 3);
  EXPECT_EQ(name, "RESTAURANTE EL FOGON");
  EXPECT_EQ(st.text_at(23, 1, 6), "pd... ");
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(st.attr_at(23, c), 0xF0) << c;
  EXPECT_EQ(st.text_at(5, 10, 1), "X");
  EXPECT_EQ(st.attr_at(5, 10), plat::attr_of(14, 1));
  EXPECT_EQ(st.key_source().waits(), 0u);
}

// The printer refuses the line twice: the warning twice, one key each, and the line printed
// once when the printer takes it.
TEST_F(StartupTest, PrinterNotReadyWarnsAndPrintsTheLineOnce) {
  install();
  WatchingKeys keys(st);
  st.printer_port().fail_next = 2;
  st.printer_port().fail_code = plat::err::kOutOfPaper;
  st.keys("{Enter}|{Esc}");
  run([](Working& w) {
    common::install_trap_error(w);
    w.rt.screen.color(7, 0);
    w.rt.screen.locate(3, 3);
    w.rt.printer.print("LINEA UNO\r\n");
    w.rt.printer.print("LINEA DOS\r\n");
    w.rt.screen.print("Z");
  });
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(st.printed(), "LINEA UNO\r\nLINEA DOS\r\n");
  ASSERT_EQ(keys.seen.size(), 2u);
  for (const auto& p : keys.seen) EXPECT_EQ(text_at(p, 23, 2, 24), "Verifique el impresor...");
  EXPECT_EQ(st.count_events("beep"), 2);
  EXPECT_EQ(st.text_at(3, 3, 1), "Z");
  EXPECT_EQ(st.attr_at(3, 3), 0x07);
}

TEST_F(StartupTest, PrinterErrorNumbersAllRetry) {
  for (int code : {plat::err::kPrinterNotReady, plat::err::kPrinterFault, plat::err::kOutOfPaper}) {
    SCOPED_TRACE(code);
    testsupport::TempDir d;
    plat::testing::Station station(d.path());
    station.printer_port().fail_next = 1;
    station.printer_port().fail_code = code;
    station.keys("{Enter}");
    station.add_program("PRUEBA", [](plat::Runtime& rt) {
      Working w(rt);
      common::install_trap_error(w);
      rt.printer.print("L\r\n");
    });
    auto out = station.run("PRUEBA");
    EXPECT_FALSE(out.script_exhausted);
    EXPECT_EQ(station.printed(), "L\r\n");
  }
}

// Any other error: the message with the number and the place framed by blanks, one key, end.
TEST_F(StartupTest, OtherErrorShowsMessageWaitsOneKeyAndEnds) {
  install();
  WatchingKeys keys(st);
  st.keys("{Enter}|X");
  int line = 0;
  auto out = run([&](Working& w) {
    common::install_trap_error(w);
    common::load_hand_off_and_open_files(w);
    line = __LINE__ + 1;
    w.rt.fail(plat::err::kFileNotFound);
  });
  EXPECT_FALSE(reached_end);
  EXPECT_FALSE(out.error.has_value());
  const std::string text = "Error en los datos  53  Linea  " + std::to_string(line) + " . Llame a VORENA.";
  EXPECT_EQ(st.text_at(23, 1, int(text.size())), text);
  for (int c = 1; c <= int(text.size()); ++c) EXPECT_EQ(st.attr_at(23, c), 0xF0) << c;
  ASSERT_EQ(keys.seen.size(), 1u);
  EXPECT_EQ(text_at(keys.seen[0], 23, 1, int(text.size())), text);
  EXPECT_FALSE(st.key_source().exhausted());  // exactly one key read
}

// The message's numbers are those of the PRINT form, e.g. line 1200.
TEST_F(StartupTest, TrapMessageFramesEachNumberWithBlanks) {
  install();
  st.keys("{Enter}");
  plat::TrapAction action = plat::TrapAction::Retry;
  bool closed = false;
  run([&](Working& w) {
    common::load_hand_off_and_open_files(w);
    action = common::trap_error(w, 53, 1200);
    closed = !w.rt.files.is_open(common::fileno::kIngredients) && !w.rt.files.is_open(common::fileno::kType5);
  });
  EXPECT_EQ(action, plat::TrapAction::End);
  EXPECT_TRUE(closed);
  EXPECT_EQ(st.text_at(23, 1, 53), "Error en los datos  53  Linea  1200 . Llame a VORENA.");
}

}  // namespace
