// The main menu and its screen kit: the screens as the user sees them (text, colours, the key
// bar down to row 25 column 80), the keys of the menus (digits, arrows, Home/End, F1-F8 and
// the modified F-keys that act as other keys), the children started and the screen restored
// after them, the start-over after a function key, the ways out and the three builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "menu/menu_builds.hpp"
#include "menu/menu_kit.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/screen_matchers.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

using plat::testing::text_at;
using testsupport::open_files;
using plat::testing::WatchingKeys;

namespace {

using namespace testsupport::attr;

uint8_t attr(const plat::VideoPage& p, int row, int col) { return p.at(row, col).attr; }

// Rows of a menu box whose entries are lit (15 on 1 at the first entry column).
std::vector<int> lit_rows(const plat::VideoPage& p, int first_row, int count, int col) {
  std::vector<int> rows;
  for (int r = first_row; r < first_row + count; ++r)
    if (attr(p, r, col) == kWhiteOnBlue) rows.push_back(r);
  return rows;
}

// The working programs the menu starts: those with an access password of their own.
Strings working_programs() {
  Strings r;
  for (const auto& p : common::kPrograms)
    if (p.password_record != 0 && p.password_record != common::pswrec::kMenu) r.emplace_back(p.name);
  return r;
}
const Strings kWorkingPrograms = working_programs();

std::string folder(const std::string& p) { return "\\PORTAL2\\" + p; }
const std::string kAvisok = "\\VRNKMN2\\AVISOK";

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    testsupport::add_outside_stand_ins(st);
    st.add_program(folder("MENUPR"), [](plat::Runtime& rt) { menu::run(rt, menu::menupr_build()); });
    st.add_program(folder("MENUPR2"), [](plat::Runtime& rt) { menu::run(rt, menu::menupr2_build()); });
    st.add_program(folder("MENUPR4"), [](plat::Runtime& rt) { menu::run(rt, menu::menupr4_build()); });
    // Each working program notes how it found the screen and then paints all of it, so that a
    // menu that did not restore its screen would show the child's paint.
    for (const auto& p : kWorkingPrograms) {
      st.add_program(folder(p), [this, p](plat::Runtime& rt) {
        child_cursor.push_back(rt.screen.cursor());
        flag_seen.push_back(flag());
        rt.log("ran " + p);
        rt.screen.color(14, 4);
        rt.screen.cls();
        rt.screen.print("PROGRAMA " + p);
      });
    }
    install();
  }

  void install(const testsupport::FixtureOptions& o = {}) { testsupport::write_fixture_install(st.data_dir(), o); }
  void set_menu_password(const std::string& pw) {
    testsupport::FixtureOptions o;
    o.access_passwords[common::pswrec::kMenu] = pw;
    install(o);
  }
  std::string flag() const { return testsupport::read_file(st.data_dir() / "SISTEMA.KMN"); }

  // Runs a build with the keys; the programs started after it, in order.
  Strings run_menu(const std::string& keys, const std::string& build = "MENUPR") {
    st.keys(keys);
    auto out = st.run(folder(build));
    EXPECT_FALSE(out.script_exhausted) << "the menu waited for more keys than " << keys;
    EXPECT_FALSE(out.error) << "error " << (out.error ? out.error->code : 0);
    EXPECT_TRUE(st.key_source().exhausted()) << "keys left over of " << keys;
    Strings started(out.started.begin() + 1, out.started.end());
    return started;
  }

  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  WatchingKeys watch{st};
  std::vector<plat::CursorState> child_cursor;
  Strings flag_seen;
};

// ---- the screen ----

TEST_F(MenuTest, MainMenuScreenAsTheUserSeesIt) {
  run_menu("{Esc}");
  ASSERT_EQ(watch.seen.size(), 1u);
  const auto& p = watch.seen[0];

  // Header box and body box, raised: light top and left edges, dark bottom and right ones.
  EXPECT_EQ(text_at(p, 1, 1, 2), "\xDA\xC4");
  EXPECT_EQ(attr(p, 1, 1), kWhiteOnGrey);
  EXPECT_EQ(text_at(p, 1, 80, 1), "\xBF");
  EXPECT_EQ(attr(p, 2, 1), kWhiteOnGrey);
  EXPECT_EQ(text_at(p, 2, 80, 1), "\xB3");
  EXPECT_EQ(attr(p, 2, 80), kBlackOnGrey);
  EXPECT_EQ(text_at(p, 4, 1, 2), "\xC0\xC4");
  EXPECT_EQ(attr(p, 4, 1), kWhiteOnGrey);
  EXPECT_EQ(attr(p, 4, 2), kBlackOnGrey);
  EXPECT_EQ(text_at(p, 21, 80, 1), "\xD9");
  EXPECT_EQ(attr(p, 21, 80), kBlackOnGrey);
  EXPECT_EQ(text_at(p, 5, 1, 1), "\xDA");
  EXPECT_EQ(attr(p, 18, 60), kGreyOnGrey);  // the body's grey inside

  // The common header with the menu's titles.
  EXPECT_EQ(text_at(p, 2, 27, 26), "PLANEACION DE COCINA Y BAR");
  EXPECT_EQ(attr(p, 2, 27), kWhiteOnGrey);
  EXPECT_EQ(text_at(p, 3, 3, 14), "Men\xA3 Principal");
  EXPECT_EQ(text_at(p, 2, 3, 11), "07-May-1999");

  // The main menu's box from column 10 to 34, entry 1 lit, the entries padded to 23 columns.
  EXPECT_EQ(text_at(p, 8, 10, 25), testsupport::box_top(23));
  EXPECT_EQ(attr(p, 8, 10), kWhiteOnGrey);
  EXPECT_EQ(text_at(p, 9, 11, 23), " 1) Iniciar CDC        ");
  EXPECT_EQ(attr(p, 9, 11), kWhiteOnBlue);
  EXPECT_EQ(attr(p, 9, 33), kWhiteOnBlue);
  EXPECT_EQ(text_at(p, 10, 11, 23), " 2) Capturar ventas    ");
  EXPECT_EQ(attr(p, 10, 11), kWhiteOnGrey);
  EXPECT_EQ(text_at(p, 11, 11, 23), " 3) Cuantificar insumos");
  EXPECT_EQ(text_at(p, 12, 11, 12), " 4) Reportes");
  EXPECT_EQ(text_at(p, 13, 11, 17), " 5) Mantenimiento");
  EXPECT_EQ(text_at(p, 9, 34, 1), "\xB3");
  EXPECT_EQ(attr(p, 9, 34), kBlackOnGrey);
  EXPECT_EQ(text_at(p, 14, 10, 2), "\xC0\xC4");
  EXPECT_EQ(attr(p, 14, 10), kWhiteOnGrey);
  EXPECT_EQ(attr(p, 14, 11), kBlackOnGrey);
  EXPECT_EQ(lit_rows(p, 9, 5, 11), std::vector<int>{9});

  // The key bar on rows 22-25: labels split at their comma and centred in their cells.
  EXPECT_EQ(text_at(p, 22, 1, 11), "\xDA\xC4\xC4" "F1" "\xC4\xC4\xC4\xC4\xC2\xDA");
  EXPECT_EQ(text_at(p, 22, 80, 1), "\xBF");
  EXPECT_EQ(text_at(p, 23, 1, 11), "\xB3" "Iniciar" " \xB3\xB3");
  EXPECT_EQ(text_at(p, 24, 1, 7), "\xB3  CDC ");
  EXPECT_EQ(text_at(p, 23, 12, 8), "Capturar");
  EXPECT_EQ(text_at(p, 24, 12, 6), "Ventas");
  EXPECT_EQ(text_at(p, 23, 21, 9), "Cuantific");  // nine characters cover the cell's left edge
  EXPECT_EQ(text_at(p, 23, 42, 8), "Consumos");
  EXPECT_EQ(text_at(p, 24, 41, 9), "x Almacen");
  EXPECT_EQ(text_at(p, 23, 61, 9), "Par\xA0metro");
  EXPECT_EQ(text_at(p, 22, 74, 2), "F8");
  EXPECT_EQ(text_at(p, 23, 71, 9), "Salir del");
  EXPECT_EQ(text_at(p, 24, 72, 7), "Sistema");
  EXPECT_EQ(attr(p, 23, 12), kWhiteOnGrey);
  // The dark edges of the bar: column 80 of rows 23-24 and row 25 from column 2 to 80; the
  // cell corners of row 25 are covered, only column 1 stays light.
  EXPECT_EQ(attr(p, 23, 80), kBlackOnGrey);
  EXPECT_EQ(attr(p, 24, 80), kBlackOnGrey);
  EXPECT_EQ(text_at(p, 25, 1, 1), "\xC0");
  EXPECT_EQ(attr(p, 25, 1), kWhiteOnGrey);
  EXPECT_EQ(text_at(p, 25, 2, 79), std::string(78, '\xC4') + "\xD9");
  for (int c = 2; c <= 80; ++c) ASSERT_EQ(attr(p, 25, c), kBlackOnGrey) << "column " << c;
  // Writing row 25 up to column 80 did not scroll: row 1 is still the header's top edge and
  // row 24 still the bar's second inner row.
  EXPECT_EQ(text_at(p, 1, 2, 78), std::string(78, '\xC4'));
  EXPECT_EQ(text_at(p, 24, 12, 6), "Ventas");
  // The cursor is parked out of the way.
  EXPECT_EQ(p.cursor.row, 25);
  EXPECT_EQ(p.cursor.col, 79);
}

TEST_F(MenuTest, SubMenusDrawnOverTheMainMenu) {
  run_menu("4{Esc}5{Down}{Esc}{Esc}");
  ASSERT_EQ(watch.seen.size(), 6u);
  const auto& reports = watch.seen[1];
  EXPECT_EQ(text_at(reports, 13, 31, 35), testsupport::box_top(33));
  EXPECT_EQ(text_at(reports, 14, 32, 33), " 1) Ventas por centro de consumo ");
  EXPECT_EQ(attr(reports, 14, 32), kWhiteOnBlue);
  EXPECT_EQ(text_at(reports, 15, 32, 33), " 2) Consumos por almacen" + std::string(9, ' '));
  EXPECT_EQ(text_at(reports, 16, 32, 33), " 3) Forma para captura de ventas ");
  EXPECT_EQ(attr(reports, 16, 32), kWhiteOnGrey);
  EXPECT_EQ(text_at(reports, 17, 31, 2), "\xC0\xC4");
  EXPECT_EQ(attr(reports, 17, 32), kBlackOnGrey);
  // The main menu stays beneath it with "4) Reportes" lit.
  EXPECT_EQ(lit_rows(reports, 9, 4, 11), std::vector<int>{12});

  // Esc: the sub-menu is gone, the main menu stands as it was.
  const auto& back = watch.seen[2];
  EXPECT_EQ(attr(back, 14, 50), kGreyOnGrey);
  EXPECT_EQ(text_at(back, 14, 50, 5), "     ");
  EXPECT_EQ(lit_rows(back, 9, 5, 11), std::vector<int>{12});

  // The maintenance sub-menu, 38 columns wide; Down moved its light to entry 2.
  const auto& maint = watch.seen[4];
  EXPECT_EQ(text_at(maint, 14, 32, 36), " 1) Registrar movimientos de cardex ");
  EXPECT_EQ(text_at(maint, 15, 32, 36), " 2) Par\xA0metros" + std::string(22, ' '));
  EXPECT_EQ(lit_rows(maint, 14, 2, 32), std::vector<int>{15});
  EXPECT_EQ(text_at(maint, 16, 31, 1), "\xC0");
  EXPECT_EQ(text_at(maint, 16, 68, 1), "\xD9");
}

// ---- keys and programs ----

TEST_F(MenuTest, EveryWayToStartAProgram) {
  struct Case {
    const char* keys;
    Strings started;
  };
  const Strings leave = {kAvisok, "QUIRN2"};
  auto then_leave = [&](Strings s) {
    s.insert(s.end(), leave.begin(), leave.end());
    return s;
  };
  const std::vector<Case> cases = {
      {"{Esc}", leave},
      {"{F8}", leave},
      {"{CtrlF5}", leave},  // Ctrl+F5 (0, 98) acts as F8 (0, 66)
      {"{Enter}{Esc}", then_leave({folder("INICDC")})},
      {"{Down}{Enter}{Esc}", then_leave({folder("CAPVTA")})},
      {"2{Esc}", then_leave({folder("CAPVTA")})},
      {"3{Esc}", then_leave({folder("CUAINS")})},
      {"{Up}{Up}{Up}{Enter}{Esc}", then_leave({folder("CUAINS")})},
      {"{End}{Up}{Enter}{Enter}{Esc}{Esc}", then_leave({folder("VTACDC")})},
      {"42{Esc}{Esc}", then_leave({folder("CONALM")})},
      {"4{Home}{Up}{Enter}{Esc}{Esc}", then_leave({folder("FORCAP")})},
      {"51{Esc}{Esc}", then_leave({folder("REGKDX")})},
      {"5{Down}{Enter}{Esc}{Esc}", then_leave({folder("PARAMS")})},
      // Function keys start their program from any menu, then the menu starts over.
      {"{F1}{Esc}", then_leave({folder("INICDC")})},
      {"{F2}{Esc}", then_leave({folder("CAPVTA")})},
      {"{F3}{Esc}", then_leave({folder("CUAINS")})},
      {"5{F4}{Esc}", then_leave({folder("VTACDC")})},
      {"4{F5}{Esc}", then_leave({folder("CONALM")})},
      {"{F6}{Esc}", then_leave({folder("FORCAP")})},
      {"{F7}{Esc}", then_leave({folder("PARAMS")})},
      {"{CtrlF4}{Esc}", then_leave({folder("PARAMS")})},  // Ctrl+F4 (0, 97) acts as F7
      {"4{F8}", leave},
      {"5{F8}", leave},
      // Keys that do nothing in a menu.
      {"0 6a{F9}{F10}{PgUp}{PgDn}{ShiftF1}{CtrlF1}{AltF2}{Left}{Right}{Esc}", leave},
      // Modified F-keys whose code is a lower-case letter act as the upper-case code.
      {"{AltF1}{Enter}{Esc}{Esc}", then_leave({})},         // Alt+F1 = Up: entry 5, sub-menu
      {"{AltF9}{Enter}{Esc}", then_leave({folder("CAPVTA")})},  // Alt+F9 = Down
      {"{AltF8}{Up}{Up}{Enter}{Esc}", then_leave({folder("CUAINS")})},  // Alt+F8 = End
      {"{End}{CtrlF10}{Enter}{Esc}", then_leave({folder("INICDC")})},   // Ctrl+F10 = Home
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testsupport::TempDir d;
    plat::testing::Station station(d.path());
    testsupport::add_outside_stand_ins(station);
    station.add_program(folder("MENUPR"), [](plat::Runtime& rt) { menu::run(rt, menu::menupr_build()); });
    for (const auto& p : kWorkingPrograms) station.add_program(folder(p), [](plat::Runtime&) {});
    testsupport::write_fixture_install(station.data_dir());
    station.keys(c.keys);
    auto out = station.run(folder("MENUPR"));
    EXPECT_FALSE(out.script_exhausted);
    EXPECT_TRUE(station.key_source().exhausted());
    EXPECT_EQ(Strings(out.started.begin() + 1, out.started.end()), c.started);
  }
}

TEST_F(MenuTest, AfterAProgramTheMenuComesBackOnTheEntryChosen) {
  auto started = run_menu("{Down}{Enter}42{Esc}{Esc}");
  EXPECT_EQ(started, (Strings{folder("CAPVTA"), folder("CONALM"), kAvisok, "QUIRN2"}));
  ASSERT_EQ(watch.seen.size(), 6u);

  // CAPVTA ended: the main menu is drawn again with "2) Capturar ventas" lit, and nothing of
  // the child's paint is left.
  const auto& after_capvta = watch.seen[2];
  EXPECT_EQ(lit_rows(after_capvta, 9, 5, 11), std::vector<int>{10});
  EXPECT_EQ(text_at(after_capvta, 10, 11, 19), " 2) Capturar ventas");
  EXPECT_EQ(text_at(after_capvta, 1, 1, 1), "\xDA");
  EXPECT_EQ(text_at(after_capvta, 23, 12, 8), "Capturar");
  EXPECT_EQ(attr(after_capvta, 25, 80), kBlackOnGrey);

  // CONALM ended: the reports sub-menu is back with "2) Consumos por almacen" lit.
  const auto& after_conalm = watch.seen[4];
  EXPECT_EQ(lit_rows(after_conalm, 14, 3, 32), std::vector<int>{15});
  EXPECT_EQ(text_at(after_conalm, 15, 32, 24), " 2) Consumos por almacen");
  // Esc then shows the main menu with "4) Reportes" lit and the sub-menu gone.
  const auto& main_again = watch.seen[5];
  EXPECT_EQ(lit_rows(main_again, 9, 5, 11), std::vector<int>{12});
  EXPECT_EQ(text_at(main_again, 15, 40, 10), std::string(10, ' '));
  EXPECT_EQ(attr(main_again, 15, 40), kGreyOnGrey);

  // The children found the cursor visible at the start of row 2.
  ASSERT_EQ(child_cursor.size(), 2u);
  for (const auto& c : child_cursor) {
    EXPECT_EQ(c.row, 2);
    EXPECT_EQ(c.col, 1);
    EXPECT_TRUE(c.visible);
  }
}

TEST_F(MenuTest, SubMenuReopensOnItsLastEntryUntilAFunctionKeyStartsOver) {
  run_menu("4{Down}{Down}{Esc}4{Esc}{F1}4{Esc}{Esc}");
  ASSERT_EQ(watch.seen.size(), 10u);
  // Opened again after Esc: the entry last lit in it.
  EXPECT_EQ(lit_rows(watch.seen[5], 14, 3, 32), std::vector<int>{16});
  // After F1 every menu opens on its first entry.
  EXPECT_EQ(lit_rows(watch.seen[7], 9, 5, 11), std::vector<int>{9});
  EXPECT_EQ(lit_rows(watch.seen[8], 14, 3, 32), std::vector<int>{14});
}

TEST_F(MenuTest, FunctionKeyStartsOverAndAsksThePasswordAgain) {
  set_menu_password("CLAVE");
  // Admitted, then F4 in the maintenance sub-menu; at the start-over a wrong password leaves
  // to the interface program without the leaving program.
  auto started = run_menu("CLAVE5{F4}XXXXX");
  EXPECT_EQ(started, (Strings{folder("VTACDC"), "QUIRN2"}));
  EXPECT_EQ(flag(), "1");
  // The password box was shown at the start and again at the start-over.
  int boxes = 0;
  for (const auto& p : watch.seen) boxes += text_at(p, 8, 59, 16) == "Clave de acceso:";
  EXPECT_EQ(boxes, 10);
}

TEST_F(MenuTest, LeavingSetsTheFlagAndRunsTheLeavingProgramFirst) {
  auto started = run_menu("{Esc}");
  EXPECT_EQ(started, (Strings{kAvisok, "QUIRN2"}));
  EXPECT_EQ(flag(), "1");
  const auto& ev = st.events();
  EXPECT_NE(std::find(ev.begin(), ev.end(), "replace \\PORTAL2\\MENUPR -> QUIRN2"), ev.end());
}

TEST_F(MenuTest, RefusedPasswordLeavesBeforeAnyMenuWithoutTheLeavingProgram) {
  set_menu_password("CLAVE");
  auto started = run_menu("clave");  // case counts
  EXPECT_EQ(started, Strings{"QUIRN2"});
  EXPECT_EQ(flag(), "1");
  ASSERT_EQ(watch.seen.size(), 5u);
  // No menu was drawn: the screen holds no key bar and no menu box.
  EXPECT_NE(text_at(st.page(), 22, 4, 2), "F1");
  EXPECT_NE(text_at(st.page(), 8, 10, 1), "\xDA");
}

TEST_F(MenuTest, RightPasswordShowsTheMenu) {
  set_menu_password("CLAVE");
  auto started = run_menu("CLAVE{Esc}");
  EXPECT_EQ(started, (Strings{kAvisok, "QUIRN2"}));
  ASSERT_EQ(watch.seen.size(), 6u);
  EXPECT_EQ(text_at(watch.seen[5], 22, 4, 2), "F1");
}

TEST_F(MenuTest, DataFilesStayOpenWhileAChildRunsAndAreClosedBeforeLeaving) {
  const std::set<std::string> data_files = {"ARINSRST.DAT", "ARPARRST.DAT", "ARSR4RST.DAT",
                                            "ARCONRST.DAT", "ARQUIRST.DAT", "ARSR5RST.DAT"};
  std::vector<std::set<std::string>> at_child, at_leaving;
  Strings flag_at_leaving;
  st.add_program(folder("CAPVTA"), [&](plat::Runtime&) { at_child.push_back(open_files(st.data_dir())); });
  st.add_program(kAvisok, [&](plat::Runtime&) {
    at_leaving.push_back(open_files(st.data_dir()));
    flag_at_leaving.push_back(flag());
  });
  EXPECT_EQ(run_menu("2{F2}{Esc}"), (Strings{folder("CAPVTA"), folder("CAPVTA"), kAvisok, "QUIRN2"}));
  // From a menu entry and from a function key, the child runs beside the menu's open data
  // files (and nothing else of the menu's); the leaving program finds them closed and the
  // flag already "1".
  EXPECT_EQ(at_child, (std::vector<std::set<std::string>>{data_files, data_files}));
  EXPECT_EQ(at_leaving, (std::vector<std::set<std::string>>{{}}));
  EXPECT_EQ(flag_at_leaving, Strings{"1"});
}

TEST_F(MenuTest, WorkingProgramsRunWhileTheFlagSaysWorking) {
  run_menu("2{F3}{Esc}");
  // Only the way out writes the flag; while the children ran it stayed "0".
  EXPECT_EQ(flag_seen, (Strings{"0", "0"}));
  EXPECT_EQ(flag(), "1");
}

TEST_F(MenuTest, BuildsLeaveToTheirInterfaceProgram) {
  struct Case {
    const char* build;
    const char* keys;
    const char* pw;
    Strings started;
  };
  for (const Case& c : {Case{"MENUPR4", "{Esc}", "", {kAvisok, "QUIRN4"}},
                        Case{"MENUPR4", "XXXXX", "CLAVE", {"QUIRN4"}},
                        Case{"MENUPR4", "{F2}{F8}", "", {folder("CAPVTA"), kAvisok, "QUIRN4"}},
                        Case{"MENUPR2", "{Esc}", "", {kAvisok, "QUIRN2"}},
                        Case{"MENUPR2", "XXXXX", "CLAVE", {"QUIRN2"}}}) {
    SCOPED_TRACE(std::string(c.build) + " " + c.keys);
    if (*c.pw)
      set_menu_password(c.pw);
    else
      install();
    EXPECT_EQ(run_menu(c.keys, c.build), c.started);
    EXPECT_EQ(flag(), "1");
  }
}

TEST_F(MenuTest, MissingPasswordFileIsAnErrorAndIsNotCreated) {
  fs::remove(st.data_dir() / "PSWACC.KMN");
  auto out = st.run(folder("MENUPR"));
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, 53);
  EXPECT_FALSE(fs::exists(st.data_dir() / "PSWACC.KMN"));
  EXPECT_EQ(flag(), "0");
}

// ---- the kit on its own ----

class KitTest : public ::testing::Test {
 protected:
  // Runs `body` as a program of the station.
  void run(const std::string& keys, const std::function<void(plat::Runtime&)>& body) {
    st.keys(keys);
    st.add_program("KIT", body);
    auto out = st.run("KIT");
    EXPECT_FALSE(out.script_exhausted);
    EXPECT_FALSE(out.error);
  }
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  WatchingKeys watch{st};
};

TEST_F(KitTest, LabelPartsCentredHalvesToTheEvenColumn) {
  const std::array<int, 10> offset_by_length{5, 4, 3, 3, 3, 2, 1, 1, 1, 0};  // lengths 0..9
  for (int c = 1; c <= 71; c += 10)
    for (int len = 0; len <= 9; ++len)
      EXPECT_EQ(menu::label_start_column(c, len), c + offset_by_length[size_t(len)]) << c << " " << len;
  // A longer part starts left of its cell.
  EXPECT_EQ(menu::label_start_column(11, 11), 10);
}

TEST_F(KitTest, LabelSplitAtItsLastComma) {
  run("", [](plat::Runtime& rt) {
    menu::draw_function_key_bar(rt, 22, {"a,b,c", "solo", "", "", "", "", "", ""});
  });
  EXPECT_EQ(st.text_at(23, 4, 3), "a,b");
  EXPECT_EQ(st.text_at(24, 5, 1), "c");
  EXPECT_EQ(st.text_at(23, 14, 4), "solo");
  EXPECT_EQ(st.text_at(24, 12, 8), std::string(8, ' '));
  // Without the menu box the bar is all light; written to row 25 column 80 without scrolling.
  EXPECT_EQ(st.text_at(25, 80, 1), "\xD9");
  EXPECT_EQ(st.attr_at(25, 80), kWhiteOnGrey);
  EXPECT_EQ(st.text_at(25, 11, 1), "\xC0");
  EXPECT_EQ(st.text_at(22, 1, 1), "\xDA");
}

TEST_F(KitTest, HighlightWrapsAndExactlyOneEntryIsLit) {
  struct Case {
    const char* keys;
    int selection;
  };
  for (const Case& c : {Case{"{Down}{Down}{Enter}", 1}, Case{"{Up}{Up}{Enter}", 3}, Case{"{Up}{Up}{Up}{Up}{Enter}", 1},
                        Case{"{End}{Enter}", 3}, Case{"{Home}{Enter}", 1}, Case{"{Down}{Home}{Up}{Enter}", 3},
                        Case{"2", 2}, Case{"x0{Down}3", 3}, Case{"{F1}", 101}, Case{"{F8}", 108},
                        Case{"{CtrlF4}", 107}}) {
    SCOPED_TRACE(c.keys);
    int selection = 2, result = -1;
    std::vector<std::vector<int>> lit;
    watch.seen.clear();
    run(c.keys, [&](plat::Runtime& rt) {
      menu::MenuItems items{"", "1) Uno", "2) Dos", "3) Tres"};
      int top = 4;
      menu::choose_menu_item(rt, items, top, 10, 8, 30, 3, menu::kStyleSingle, selection, 0, result);
    });
    watch.seen.push_back(st.page());
    for (const auto& p : watch.seen) lit.push_back(lit_rows(p, 5, 3, 11));
    for (const auto& l : lit) EXPECT_EQ(l.size(), 1u);
    EXPECT_EQ(selection, c.selection);
    EXPECT_EQ(result, 0);
    if (c.selection <= 3) {
      EXPECT_EQ(lit.back(), std::vector<int>{4 + c.selection});
    }
  }
}

TEST_F(KitTest, EscKeepsTheLitEntryAndFunctionKeyLeavesTheScreenAlone) {
  int selection = 1, result = 0, top = 4;
  menu::MenuItems items{"", "1) Uno", "2) Dos"};
  run("{Down}{Esc}", [&](plat::Runtime& rt) {
    menu::choose_menu_item(rt, items, top, 10, 7, 30, 2, menu::kStyleSingle, selection, 0, result);
  });
  EXPECT_EQ(result, menu::kResultEsc);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(top, 5);  // the working row of the lit entry
  EXPECT_EQ(items[1], " 1) Uno" + std::string(12, ' '));
  EXPECT_EQ(items[1].size(), 19u);

  watch.seen.clear();
  run("{F3}", [&](plat::Runtime& rt) {
    menu::MenuItems again{"", "1) Uno", "2) Dos"};
    int t = 4;
    menu::choose_menu_item(rt, again, t, 10, 7, 30, 2, menu::kStyleSingle, selection, 0, result);
  });
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].cells, st.page().cells);
  EXPECT_EQ(selection, 103);
}

TEST_F(KitTest, DrawnMenuOnlyLightsItsSelection) {
  int selection = 2, result = 0, top = 4;
  run("{Enter}", [&](plat::Runtime& rt) {
    rt.screen.color(2, 0);
    rt.screen.cls();
    menu::MenuItems items{"", "1) Uno", "2) Dos"};
    menu::choose_menu_item(rt, items, top, 10, 7, 30, 2, menu::kStyleSingle, selection, 1, result);
  });
  EXPECT_EQ(st.text_at(4, 10, 1), " ");  // no box
  EXPECT_EQ(st.text_at(5, 11, 7), "       ");  // entry 1 not drawn
  EXPECT_EQ(st.text_at(6, 11, 19), " 2) Dos" + std::string(12, ' '));
  EXPECT_EQ(st.attr_at(6, 11), kWhiteOnBlue);
  EXPECT_EQ(st.attr_at(25, 40), 0x02);  // the key bar's edges left alone too
}

TEST_F(KitTest, BoxStyles) {
  struct Case {
    int style;
    std::string top, middle, bottom;
  };
  for (const Case& c : {Case{256, "\xD5\xCD\xCD\xBF", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
                        Case{257, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
                        Case{258, "\xC9\xCD\xCD\xBB", "\xB3  \xB3", "\xC8\xCD\xCD\xBC"},
                        Case{259, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
                        Case{177, "\xB1\xB1\xB1\xB1", "\xB1  \xB1", "\xB1\xB1\xB1\xB1"}}) {
    SCOPED_TRACE(c.style);
    run("", [&](plat::Runtime& rt) { menu::draw_menu_box(rt, 3, 5, 5, 8, c.style); });
    EXPECT_EQ(st.text_at(3, 5, 4), c.top);
    EXPECT_EQ(st.text_at(4, 5, 4), c.middle);
    EXPECT_EQ(st.text_at(5, 5, 4), c.bottom);
    EXPECT_EQ(st.attr_at(3, 8), kWhiteOnGrey);
    EXPECT_EQ(st.attr_at(4, 8), kBlackOnGrey);
    EXPECT_EQ(st.attr_at(5, 5), kWhiteOnGrey);
    EXPECT_EQ(st.attr_at(5, 6), kBlackOnGrey);
    // The key bar's right edge takes the style's vertical character.
    EXPECT_EQ(st.text_at(23, 80, 1), c.middle.substr(0, 1));
    EXPECT_EQ(st.text_at(25, 2, 79), std::string(78, '\xC4') + "\xD9");
  }
}

// ---- the builds ----

// The second and fourth builds carry no field editor; the first one does.
TEST(MenuBuilds, OnlyMenuprLinksTheFieldEditor) {
  auto links_editor = [](const std::string& exe) -> int {
    std::string path = std::string(VRN_BIN_DIR) + "/" + exe;
    if (!fs::exists(path)) return -1;
    std::string cmd = "nm -C '" + path + "' 2>/dev/null | grep -c 'common::edit_field'";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return -1;
    int n = -1;
    if (std::fscanf(f, "%d", &n) != 1) n = -1;
    pclose(f);
    return n;
  };
  int menupr = links_editor("MENUPR");
  if (menupr < 0) GTEST_SKIP() << "no nm or no executables";
  EXPECT_GT(menupr, 0);
  EXPECT_EQ(links_editor("MENUPR2"), 0);
  EXPECT_EQ(links_editor("MENUPR4"), 0);
}

}  // namespace
