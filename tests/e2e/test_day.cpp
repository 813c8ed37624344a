// A whole working day on the test station: the entry program, the menu, the sales capture and
// the quantification, started by their DOS names as they start one another, on the sample
// restaurant. The screens are read as the user saw them each time a program waited for a key;
// the files, the printed report and the CSV export are checked afterwards byte for byte, and a
// second start of the entry program takes the quick re-entry into the menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "capture/capvta/capvta.hpp"
#include "menu/menu_builds.hpp"
#include "platform/testing/station.hpp"
#include "tests/e2e/day.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

using Strings = std::vector<std::string>;
using namespace e2e_day;

constexpr const char* kLaterDate = "05-12-1999";
using namespace testsupport::attr;

// What the user saw each time a program waited for a key, and which program waited.
struct Seen {
  std::string program;
  plat::VideoPage page;
  std::string text(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len; ++c) s += char(page.at(row, c).ch);
    return s;
  }
  std::string row(int r) const { return text(r, 1, 80); }
  uint8_t attr(int row, int col) const { return page.at(row, col).attr; }
};

class WatchingKeys : public plat::KeySource {
 public:
  explicit WatchingKeys(plat::testing::Station& st) : st_(st) { st.machine().keys = this; }
  std::optional<plat::Key> poll() override { return st_.key_source().poll(); }
  plat::Key wait() override {
    seen.push_back(Seen{running(), st_.page()});
    return st_.key_source().wait();
  }
  // The n-th (from 0) wait of a program whose cursor stood at (row, col); null when none.
  const Seen* at(const std::string& program, int row, int col, int n = 0) const {
    for (const auto& s : seen)
      if (s.program == program && s.page.cursor.row == row && s.page.cursor.col == col && n-- == 0) return &s;
    return nullptr;
  }
  const Seen* first(const std::string& program) const {
    for (const auto& s : seen)
      if (s.program == program) return &s;
    return nullptr;
  }
  const Seen* last(const std::string& program) const {
    const Seen* r = nullptr;
    for (const auto& s : seen)
      if (s.program == program) r = &s;
    return r;
  }
  std::vector<Seen> seen;

 private:
  // The innermost program running, from the station's start and end events.
  std::string running() const {
    Strings stack;
    for (const auto& e : st_.events()) {
      if (e.rfind("start ", 0) == 0) stack.push_back(e.substr(6));
      if (e.rfind("end ", 0) == 0 && !stack.empty()) stack.pop_back();
    }
    return stack.empty() ? "" : stack.back();
  }
  plat::testing::Station& st_;
};

const std::string kPortal = "\\PORTAL2\\PORTAL", kMenu = "\\PORTAL2\\MENUPR", kCapvta = "\\PORTAL2\\CAPVTA",
                  kCuains = "\\PORTAL2\\CUAINS", kKarinv = "\\ZIVEDI2\\KARINV", kPuente = "\\VRNKMN2\\PUENTE",
                  kAvisok = "\\VRNKMN2\\AVISOK";

class Day : public ::testing::Test {
 protected:
  Day() {
    sample::write_installation(dir.path());
    before = read_files(st.data_dir());
    st.clock().date = kClockDate;
    testsupport::add_outside_stand_ins(st);
    testsupport::add_system_programs(st);
    st.add_program(kMenu, [this](plat::Runtime& rt) {
      menu_found.push_back(st.page());
      menu::run(rt, menu::menupr_build());
    });
    // Midnight passes after the sign-on: the capture still takes the date of the hand-off
    // record, the quantification the computer's.
    st.add_program(kCapvta, [this](plat::Runtime& rt) {
      st.clock().date = kLaterDate;
      capvta::run(rt);
    });
  }

  plat::testing::RunOutcome run_day() {
    st.keys(day_keys());
    return st.run(kPortal);
  }

  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  WatchingKeys keys{st};
  Files before;
  std::vector<plat::VideoPage> menu_found;  // the page each time the menu started
};

TEST_F(Day, SignOnCaptureQuantifyAndLeave) {
  const auto out = run_day();
  ASSERT_FALSE(out.script_exhausted) << st.screen_utf8();
  ASSERT_FALSE(out.error) << out.error->code << "\n" << st.screen_utf8();
  EXPECT_TRUE(st.key_source().exhausted()) << "keys left over\n" << st.screen_utf8();
  EXPECT_EQ(out.started, (Strings{kPortal, kPuente, kMenu, kCapvta, kKarinv, kCuains, kKarinv, kAvisok, "QUIRN2"}));

  // The sign-on: the password cell, then the date prompt offering "aammdd".
  const Seen* pw = keys.first(kPortal);
  ASSERT_TRUE(pw);
  EXPECT_EQ(pw->text(3, 2, 17), "CLAVE DEL SISTEMA");
  EXPECT_EQ(pw->attr(3, 2), kBlackOnGrey);
  EXPECT_EQ(pw->text(3, 27, 33), "RESTAURANTE BAR LA HACIENDA, S.A.");
  EXPECT_EQ(pw->attr(3, 27), kWhiteOnGrey);
  EXPECT_EQ(pw->attr(3, 21), kWhiteOnBlue);
  const Seen* date = keys.last(kPortal);
  ASSERT_TRUE(date);
  EXPECT_EQ(date->text(6, 2, 17), "FECHA DE HOY     ");
  EXPECT_EQ(date->text(6, 21, 6), "aammdd");
  EXPECT_EQ(date->attr(6, 21), kWhiteOnBlue);
  EXPECT_EQ(date->text(2, 60, 14), std::string(14, ' '));  // no "CLAVE INVALIDA": the first try passed

  // The menu, with the date of the day that was confirmed.
  const Seen* m = keys.first(kMenu);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text(2, 3, 11), "10-May-1999");
  EXPECT_EQ(m->text(3, 3, 14), "Men\xA3 Principal");
  EXPECT_NE(m->row(10).find("2) Capturar ventas"), std::string::npos) << m->row(10);

  // The capture: the centre list beside the first prompt, then the beer's data over the grid.
  const Seen* centre = keys.first(kCapvta);
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->text(6, 3, 3), "Cdc");
  EXPECT_EQ(centre->text(7, 56, 13), "1 RESTAURANTE");
  EXPECT_EQ(centre->text(15, 56, 19), "9 COMEDOR EMPLEADOS");
  // The capture clears nothing itself: it draws on the page the inventory program left, which
  // that program cleared as it ended, so the menu's key bar is gone.
  EXPECT_NE(m->row(24).find("Sistema"), std::string::npos) << m->row(24);
  EXPECT_EQ(centre->row(24), std::string(80, ' ')) << centre->row(24);
  const Seen* grid_row2 = keys.at(kCapvta, 13, 7);
  ASSERT_TRUE(grid_row2);
  EXPECT_EQ(grid_row2->text(6, 12, 1), "0");
  EXPECT_EQ(grid_row2->text(6, 22, 13), "Todos los CDC");
  EXPECT_EQ(grid_row2->text(6, 49, 6), kToday);
  EXPECT_EQ(grid_row2->text(6, 57, 9), "10-May-99");
  EXPECT_EQ(grid_row2->text(8, 12, 7), kBeer);
  EXPECT_EQ(grid_row2->text(8, 22, 14), "CERVEZA OSCURA");
  EXPECT_EQ(grid_row2->attr(8, 22), kWhiteOnGrey);
  EXPECT_EQ(grid_row2->text(12, 26, 5), record(before.lcc, 941, slot(dims_of(before.control), kBeer)).substr(0, 5));
  EXPECT_EQ(grid_row2->text(12, 60, 3), "PZA");
  // At the next capture of the beer, for the terrace alone, the stored quantities are shown.
  const Seen* terrace = keys.at(kCapvta, 14, 7, 2);  // after row 3 of the beer and of the margarita
  ASSERT_TRUE(terrace);
  EXPECT_EQ(terrace->text(6, 12, 1), "3");
  EXPECT_EQ(terrace->text(6, 22, 7), "TERRAZA");
  EXPECT_EQ(terrace->text(13, 7, 11), "      10   ");
  EXPECT_EQ(terrace->text(18, 7, 11), "       4   ");

  // The quantification: its warning box, then its end message.
  const Seen* warn = keys.first(kCuains);
  ASSERT_TRUE(warn);
  EXPECT_EQ(warn->text(10, 15, 44), " CUIDADO!!!... ESTE PROCESO ES MUY DELICADO ");
  EXPECT_EQ(warn->attr(10, 15), kBlackOnWhite);
  const Seen* end = keys.last(kCuains);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->text(23, 2, 21), "Fin de proceso...    ");
  EXPECT_EQ(end->attr(23, 2), kBlackOnWhite);

  // Beeps: the two title screens that ran out (no Enter was typed ahead), the three stores of
  // the capture, the report's "printing finished" and the end of the quantification; no
  // refusal anywhere.
  EXPECT_EQ(st.count_events("beep"), 7) << [&] {
    std::string s;
    for (const auto& e : st.events()) s += e + "\n";
    return s;
  }();

  // The menu started over after each function key; the last wait was the menu's.
  EXPECT_EQ(keys.seen.back().program, kMenu);

  check_day(before, read_files(st.data_dir()), st.printed(), "12-May-99");
}

TEST_F(Day, TheNextStartAfterLeavingEntersTheMenuAtOnce) {
  const auto day = run_day();
  ASSERT_FALSE(day.script_exhausted) << st.screen_utf8();
  const Files after_day = read_files(st.data_dir());
  ASSERT_EQ(after_day.system_state, "1");
  const plat::VideoPage left = st.page();
  const size_t waits = keys.seen.size();
  const int beeps = st.count_events("beep");
  menu_found.clear();

  // The computer's date has moved on; the quick re-entry takes the date of FECHQRN.KMN anyway.
  st.clock().date = "05-11-1999";
  st.keys("{Esc}");
  const auto out = st.run(kPortal);
  ASSERT_FALSE(out.script_exhausted) << st.screen_utf8();
  EXPECT_EQ(out.started, (Strings{kPortal, kMenu, kAvisok, "QUIRN2"}));
  // Nothing drawn, nothing beeped and no key read before the menu started.
  ASSERT_EQ(menu_found.size(), 1u);
  EXPECT_TRUE(menu_found[0].cells == left.cells);
  ASSERT_EQ(keys.seen.size(), waits + 1);
  EXPECT_EQ(keys.seen.back().program, kMenu);
  EXPECT_EQ(keys.seen.back().text(2, 3, 11), "07-May-1999");
  EXPECT_EQ(st.count_events("beep"), beeps);

  const Files after = read_files(st.data_dir());
  const std::string& f = before.fechqrn;
  EXPECT_EQ(after.hand_off, expected_hand_off(after_day, f.substr(6, 2), f.substr(8, 3), f.substr(11, 2), f.substr(0, 6)));
  EXPECT_EQ(after.system_state, "1");
  // The data of the day stay as the day left them.
  EXPECT_EQ(after.lcc, after_day.lcc);
  EXPECT_EQ(after.lci, after_day.lci);
  EXPECT_EQ(after.control, after_day.control);
}

}  // namespace
