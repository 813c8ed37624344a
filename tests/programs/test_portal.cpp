// The entry program: title screens and their hold, the system password (two tries, never
// shown), the date of the day, the hand-off record byte for byte, the system-state flag, the
// quick re-entry that shows nothing, the files that must exist, and the menu taking over.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "menu/menu_builds.hpp"
#include "platform/testing/station.hpp"
#include "portal/portal.hpp"
#include "portal/title_screens.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using testsupport::read_file;
using testsupport::write_file;

using plat::testing::text_at;
using testsupport::open_files;

namespace {

using namespace testsupport::attr;
const std::string kMenu = "\\PORTAL2\\MENUPR";
const std::string kBridge = "\\VRNKMN2\\PUENTE";
const std::string kParametersFile = testsupport::fixture::kParametersFile;

// The page each time a program waits for a key, and at the first poll of each hold.
class WatchingKeys : public plat::testing::WatchingKeys {
 public:
  using plat::testing::WatchingKeys::WatchingKeys;
  std::optional<plat::Key> poll() override {
    if (polls_++ % portal::kHoldPolls == 0) at_hold.push_back(st_.page());
    return st_.key_source().poll();
  }
  std::vector<plat::VideoPage> at_hold;

 private:
  int polls_ = 0;
};

// Keys typed ahead: all of them are there from the start, so that a poll finds them too.
class TypedAhead : public plat::KeySource {
 public:
  TypedAhead(plat::testing::Station& st, std::string_view script) {
    std::string error;
    for (auto& chunk : plat::parse_key_script(script, error))
      for (auto k : chunk) keys_.push_back(k);
    st.machine().keys = this;
  }
  std::optional<plat::Key> poll() override {
    if (keys_.empty()) return std::nullopt;
    auto k = keys_.front();
    keys_.pop_front();
    return k;
  }
  plat::Key wait() override {
    if (keys_.empty()) throw plat::ScriptExhausted{};
    return *poll();
  }
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<plat::Key> keys_;
};

std::string page_text(const plat::VideoPage& p) {
  std::string s;
  for (int r = 1; r <= 25; ++r) s += text_at(p, r, 1, 80);
  return s;
}

// The files open each time a program waits for a key.
class FilesAtWaits : public plat::KeySource {
 public:
  explicit FilesAtWaits(plat::testing::Station& st) : st_(st) { st.machine().keys = this; }
  std::optional<plat::Key> poll() override { return st_.key_source().poll(); }
  plat::Key wait() override {
    seen.push_back(open_files(st_.data_dir()));
    return st_.key_source().wait();
  }
  std::vector<std::set<std::string>> seen;

 private:
  plat::testing::Station& st_;
};

using testsupport::bytes::i2;

// Where two records first differ, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return "byte " + std::to_string(i + 1);
  return a.size() == b.size() ? "none" : "length";
}

class PortalTest : public ::testing::Test {
 protected:
  PortalTest() {
    testsupport::add_outside_stand_ins(st);
    st.add_program("PORTAL", [](plat::Runtime& rt) { portal::run(rt); });
    // The menu's stand-in notes what the entry program left for it.
    st.add_program(kMenu, [this](plat::Runtime&) { flag_at_menu = flag(); });
    install();
  }

  void install(const testsupport::FixtureOptions& o = {}) { testsupport::write_fixture_install(st.data_dir(), o); }
  fs::path data(const std::string& name) const { return st.data_dir() / name; }
  std::string flag() const { return read_file(data("SISTEMA.KMN")); }
  std::string hand_off() const { return read_file(data("ARCKMN.KMN")); }

  // Bytes of the control record changed in place.
  void patch_control(int pos, const std::string& bytes) {
    std::string rec = read_file(data(kParametersFile));
    rec.replace(size_t(pos - 1), bytes.size(), bytes);
    write_file(data(kParametersFile), rec);
  }

  Strings run_portal(const std::string& keys) {
    if (!keys.empty()) st.keys(keys);
    auto out = st.run("PORTAL");
    EXPECT_FALSE(out.script_exhausted) << keys;
    EXPECT_FALSE(out.error) << "error " << (out.error ? out.error->code : 0);
    return Strings(out.started.begin() + 1, out.started.end());
  }

  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  std::string flag_at_menu;
};

// ---- the hand-off record ----

TEST_F(PortalTest, SignOnWritesTheHandOffRecordByteForByte) {
  testsupport::FixtureOptions o;
  o.company_name = "BAR LUNA";
  install(o);
  // The uh percentage of the control record is a slot of blanks: it is handed on as it is.
  patch_control(260, "    ");
  // What the record held before: a longer name, and bytes 207-220 that nobody writes.
  std::string old(256, '#');
  old.replace(6, 35, "RESTAURANTE EL FOGON DE LA ABUELA  ");
  old.replace(206, 14, "CONSERVAR ESTO");
  write_file(data("ARCKMN.KMN"), old);

  EXPECT_EQ(run_portal("1234{Enter}"), (Strings{kBridge, kMenu}));

  std::string want = old;
  auto put = [&](int pos, const std::string& v) { want.replace(size_t(pos - 1), v.size(), v); };
  put(1, i2(1));
  put(3, i2(8));
  put(5, i2(0));
  put(7, "BAR LUNA");  // bytes 15-41 keep the old name's tail
  std::string dims;
  for (int d : {2, 10, 1, 5, 1, 5, 1, 5, 2, 10, 1, 5}) dims += i2(d);
  put(42, dims);
  put(66, "07May99");
  put(73, "ARINSRST.DATARPARRST.DATARSR4RST.DATARCONRST.DATARQUIRST.DATARSR5RST.DAT");
  put(145, std::string("    ") + std::string("\x00\x00\xA0\x40", 4) + std::string("\x00\x00\x70\x41", 4));
  put(157, "  NOSI");
  put(163, "0701150715011600070015071501160007001507");
  put(203, std::string(4, '\0'));
  put(221, "990507");
  put(227, std::string(30, ' '));

  std::string got = hand_off();
  EXPECT_EQ(got, want) << "first difference at " << first_difference(got, want);
  EXPECT_EQ(got.substr(14, 27), "NTE EL FOGON DE LA ABUELA  ");
  EXPECT_EQ(flag(), "0");
  EXPECT_EQ(flag_at_menu, "0");
}

TEST_F(PortalTest, CompanyNameAndItsLength) {
  struct Case {
    std::string name;      // control record bytes 1-35
    std::string old;       // hand-off bytes 7-41 before
    int length;            // bytes 3-4 after
    std::string expected;  // bytes 7-41 after
  };
  const std::string fogon = "RESTAURANTE EL FOGON" + std::string(15, ' ');
  for (const Case& c : {Case{std::string(35, ' '), fogon, 1, std::string(35, ' ')},
                        Case{"BAR", fogon, 3, "BARTAURANTE EL FOGON" + std::string(15, ' ')},
                        Case{"  CAFE", fogon, 6, "  CAFERANTE EL FOGON" + std::string(15, ' ')},
                        Case{std::string(35, 'X'), fogon, 35, std::string(35, 'X')}}) {
    SCOPED_TRACE("[" + c.name + "]");
    testsupport::FixtureOptions o;
    o.company_name = c.name;
    install(o);
    std::string rec = hand_off();
    rec.replace(6, 35, c.old);
    write_file(data("ARCKMN.KMN"), rec);
    run_portal("1234{Enter}");
    std::string got = hand_off();
    EXPECT_EQ(got.substr(2, 2), i2(c.length));
    EXPECT_EQ(got.substr(6, 35), c.expected);
  }
}

TEST_F(PortalTest, FirstHandOffIntoAMissingFile) {
  fs::remove(data("ARCKMN.KMN"));
  run_portal("1234{Enter}");
  std::string got = hand_off();
  ASSERT_EQ(got.size(), 256u);
  // Nothing was there before: the untouched bytes read as zeros.
  EXPECT_EQ(got.substr(206, 14), std::string(14, '\0'));
  EXPECT_EQ(got.substr(6, 20), "RESTAURANTE EL FOGON");
  EXPECT_EQ(got.substr(220, 6), "990507");
}

// ---- the system password ----

TEST_F(PortalTest, SystemPasswordTwoTries) {
  struct Case {
    std::string password;  // control record bytes 60-63
    std::string keys;
    int wrong;             // wrong passwords typed
    bool admitted;
  };
  const std::vector<Case> cases = {
      {"1234", "1234{Enter}", 0, true},
      {"1234", "abcd1234{Enter}", 1, true},
      {"1234", "abcd123 ", 2, false},
      {"AB12", "ab12AB12{Enter}", 1, true},        // case counts
      {"12\r4", "12{Enter}4{Enter}", 0, true},     // Enter is a character like any other
      {"1234", "12{F3}41234{Enter}", 1, true},     // an extended key never matches
      {"1234", "1234", 0, true},                   // no Enter after the fourth key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testsupport::TempDir d;
    plat::testing::Station s(d.path());
    testsupport::add_outside_stand_ins(s);
    s.add_program("PORTAL", [](plat::Runtime& rt) { portal::run(rt); });
    s.add_program(kMenu, [](plat::Runtime&) {});
    testsupport::write_fixture_install(s.data_dir());
    std::string rec = read_file(s.data_dir() / kParametersFile);
    rec.replace(59, 4, c.password);
    write_file(s.data_dir() / kParametersFile, rec);
    const std::string hand_off_before = read_file(s.data_dir() / "ARCKMN.KMN");
    WatchingKeys watch(s);

    // "1234" alone ends at the date prompt with the script used up.
    s.keys(c.keys);
    auto out = s.run("PORTAL");
    Strings started(out.started.begin() + 1, out.started.end());
    EXPECT_EQ(s.count_events("beep"), 2 + c.wrong);  // the two holds ran out, then the refusals
    if (c.keys == "1234") {
      EXPECT_TRUE(out.script_exhausted);
      continue;
    }
    EXPECT_FALSE(out.script_exhausted);
    if (c.admitted) {
      EXPECT_EQ(started, (Strings{kBridge, kMenu}));
    } else {
      EXPECT_TRUE(started.empty());
      EXPECT_EQ(read_file(s.data_dir() / "ARCKMN.KMN"), hand_off_before);
      EXPECT_EQ(read_file(s.data_dir() / "SISTEMA.KMN"), "0");
    }
    if (c.wrong > 0) {
      // The message stays on the screen during the second try.
      const auto& second_try = watch.seen[4];
      EXPECT_EQ(text_at(second_try, 2, 60, 17), "CLAVE INVALIDA   ");
      EXPECT_EQ(second_try.at(2, 60).attr, kWhiteOnGrey);
    } else {
      EXPECT_NE(text_at(s.page(), 2, 60, 14), "CLAVE INVALIDA");
    }
    // What was typed never showed, and the password went nowhere.
    for (const auto& p : watch.seen) {
      EXPECT_EQ(p.at(3, 21).ch, ' ');
      EXPECT_EQ(page_text(p).find(c.password), std::string::npos);
    }
    for (const auto& e : s.events()) EXPECT_EQ(e.find(c.password), std::string::npos) << e;
    EXPECT_EQ(read_file(s.data_dir() / "ARCKMN.KMN").find(c.password), std::string::npos);
  }
}

TEST_F(PortalTest, SignOnScreenAsTheUserSeesIt) {
  WatchingKeys watch(st);
  run_portal("1234{Enter}");
  ASSERT_EQ(watch.seen.size(), 5u);
  const auto& pw = watch.seen[0];
  // The grey raised frame over rows 1-22.
  EXPECT_EQ(text_at(pw, 1, 1, 1), "\xDA");
  EXPECT_EQ(pw.at(1, 1).attr, kWhiteOnGrey);
  EXPECT_EQ(text_at(pw, 1, 80, 1), "\xBF");
  EXPECT_EQ(text_at(pw, 10, 80, 1), "\xB3");
  EXPECT_EQ(pw.at(10, 80).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(pw, 22, 1, 3), "\xC0\xC4\xC4");
  EXPECT_EQ(pw.at(22, 1).attr, kWhiteOnGrey);
  EXPECT_EQ(pw.at(22, 2).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(pw, 22, 80, 1), "\xD9");
  EXPECT_EQ(pw.at(15, 40).attr, kGreyOnGrey);
  EXPECT_EQ(pw.at(24, 40).attr, 0x07);
  // The prompt, the company, the raised password cell and the help line.
  EXPECT_EQ(text_at(pw, 3, 2, 17), "CLAVE DEL SISTEMA");
  EXPECT_EQ(pw.at(3, 2).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(pw, 3, 27, 20), "RESTAURANTE EL FOGON");
  EXPECT_EQ(pw.at(3, 27).attr, kWhiteOnGrey);
  EXPECT_EQ(text_at(pw, 2, 20, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(text_at(pw, 3, 20, 3), "\xB3 \xB3");
  EXPECT_EQ(text_at(pw, 4, 20, 3), "\xC0\xC4\xD9");
  EXPECT_EQ(pw.at(3, 20).attr, kWhiteOnGrey);
  EXPECT_EQ(pw.at(3, 22).attr, kBlackOnGrey);
  EXPECT_EQ(pw.at(4, 21).attr, kBlackOnGrey);
  EXPECT_EQ(pw.at(3, 21).attr, kWhiteOnBlue);
  EXPECT_EQ(pw.cursor.row, 3);
  EXPECT_EQ(pw.cursor.col, 21);
  EXPECT_TRUE(pw.cursor.visible);
  // Nothing of the notice screen is left: the frame cleared the screen first.
  EXPECT_EQ(text_at(pw, 5, 8, 2), "  ");
  EXPECT_EQ(text_at(pw, 16, 8, 2), "  ");
  const std::string help = " Indique su clave confidencial de acceso al sistema de inventarios.";
  EXPECT_EQ(text_at(pw, 23, 2, int(help.size())), help);
  EXPECT_EQ(pw.at(23, 2).attr, kWhiteOnGrey);

  const auto& date = watch.seen[4];
  EXPECT_EQ(text_at(date, 6, 2, 17), "FECHA DE HOY     ");
  EXPECT_EQ(date.at(6, 2).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(date, 5, 20, 8), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(text_at(date, 6, 20, 8), "\xB3" "aammdd" "\xB3");
  EXPECT_EQ(text_at(date, 7, 20, 8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(date.at(6, 21).attr, kWhiteOnBlue);
  EXPECT_EQ(date.at(6, 27).attr, kBlackOnGrey);
  EXPECT_EQ(date.at(7, 21).attr, kBlackOnGrey);
  EXPECT_EQ(date.at(7, 20).attr, kWhiteOnGrey);
  const std::string date_help = " aammdd, aa=a\xA4o, mm=mes, dd=dia.  Enter = fecha de la computadora.";
  EXPECT_EQ(text_at(date, 23, 2, int(date_help.size())), date_help);
  // Still shown: the company, the prompt above.
  EXPECT_EQ(text_at(date, 3, 2, 17), "CLAVE DEL SISTEMA");

  // After the bridge program row 23 is cleared for the menu.
  EXPECT_EQ(st.text_at(23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(st.attr_at(23, 40), 0x07);
}

// ---- the date of the day ----

TEST_F(PortalTest, DateOfTheDay) {
  struct Case {
    std::string clock;  // MM-DD-YYYY
    std::string keys;   // after the password
    std::string date;   // today_date handed over; "" = the program ended
    std::string shown;  // bytes 66-72
    int refused;
    size_t again = 0;   // the wait at which the prompt is back after the first refusal
  };
  const std::vector<Case> cases = {
      {"05-07-1999", "{Enter}", "990507", "07May99", 0},
      {"12-25-2003", "{Enter}", "031225", "25Dic03", 0},
      {"05-07-1999", "{Del}{Del}{Del}{Del}{Del}{Del}{Enter}", "990507", "07May99", 0},  // emptied field
      {"05-07-1999", "930231", "930231", "31Feb93", 0},  // the sixth digit ends the field
      {"05-07-1999", "{Down}", "990507", "07May99", 0},
      {"05-07-1999", "{F5}", "990507", "07May99", 0},
      {"05-07-1999", "aammdd", "990507", "07May99", 0},
      {"05-07-1999", "9302{Enter}{Enter}", "990507", "07May99", 1, 4 + 5},
      {"05-07-1999", "991301001232{Enter}", "990507", "07May99", 2, 4 + 6},  // month 13, day 32
      {"05-07-1999", "99 101990101", "990101", "01Ene99", 1, 4 + 6},
      {"05-07-1999", "{Esc}", "", "", 0},
      {"05-07-1999", "{Up}", "", "", 0},
      {"05-07-1999", "93{Esc}", "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    install();
    const std::string before = hand_off();
    st.clock().date = c.clock;
    WatchingKeys watch(st);
    int beeps_before = st.count_events("beep");
    Strings started = run_portal("1234" + c.keys);
    EXPECT_EQ(st.count_events("beep") - beeps_before, 2 + c.refused);
    if (c.date.empty()) {
      EXPECT_TRUE(started.empty());
      EXPECT_EQ(hand_off(), before);
      EXPECT_EQ(flag(), "0");
      continue;
    }
    EXPECT_EQ(started, (Strings{kBridge, kMenu}));
    EXPECT_EQ(hand_off().substr(220, 6), c.date);
    EXPECT_EQ(hand_off().substr(65, 7), c.shown);
    if (c.refused > 0) {
      // A refused date brings the prompt back with an empty field.
      ASSERT_GT(watch.seen.size(), c.again);
      EXPECT_EQ(text_at(watch.seen[c.again], 6, 21, 6), "      ");
    }
  }
}

// ---- title screens and their hold ----

TEST_F(PortalTest, TitleScreensAsTheUserSeesThem) {
  WatchingKeys watch(st);
  run_portal("1234{Enter}");
  ASSERT_GE(watch.at_hold.size(), 2u);
  const auto& banner = watch.at_hold[0];
  // The box from (4,3) to (18,79), raised inside the raised frame.
  EXPECT_EQ(text_at(banner, 4, 3, 2), "\xDA\xC4");
  EXPECT_EQ(banner.at(4, 3).attr, kWhiteOnGrey);
  EXPECT_EQ(text_at(banner, 4, 79, 1), "\xBF");
  EXPECT_EQ(text_at(banner, 10, 79, 1), "\xB3");
  EXPECT_EQ(banner.at(10, 79).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(banner, 18, 3, 1), "\xC0");
  EXPECT_EQ(banner.at(18, 3).attr, kWhiteOnGrey);
  EXPECT_EQ(text_at(banner, 18, 4, 76), std::string(75, '\xC4') + "\xD9");
  EXPECT_EQ(banner.at(18, 40).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(banner, 1, 1, 1), "\xDA");
  // No cursor blinks on a title screen (the hold writes below the frame).
  EXPECT_FALSE(banner.cursor.visible);
  // The picture is made of block characters only, and it is there.
  int blocks = 0;
  for (int r = 5; r <= 15; ++r)
    for (int col = 4; col <= 78; ++col) {
      uint8_t ch = banner.at(r, col).ch;
      ASSERT_TRUE(ch == ' ' || ch == 0xDB || ch == 0xDC || ch == 0xDF) << r << "," << col;
      blocks += ch != ' ';
      EXPECT_EQ(banner.at(r, col).attr, kWhiteOnGrey);
    }
  EXPECT_GT(blocks, 200);
  EXPECT_EQ(text_at(banner, 16, 4, 75), std::string(75, ' '));
  EXPECT_NE(text_at(banner, 17, 4, 75).find("Producci\xA2n y consumo"), std::string::npos);

  const auto& notice = watch.at_hold[1];
  EXPECT_EQ(text_at(notice, 5, 8, 2), "\xDA\xC4");
  EXPECT_EQ(text_at(notice, 5, 72, 1), "\xBF");
  EXPECT_EQ(notice.at(10, 72).attr, kBlackOnGrey);
  EXPECT_EQ(text_at(notice, 16, 9, 64), std::string(63, '\xC4') + "\xD9");
  EXPECT_EQ(notice.at(16, 9).attr, kBlackOnGrey);
  EXPECT_EQ(notice.at(16, 8).attr, kWhiteOnGrey);
  EXPECT_NE(text_at(notice, 6, 9, 63).find("A V I S O"), std::string::npos);
  EXPECT_EQ(text_at(notice, 7, 9, 63), std::string(63, ' '));
  EXPECT_NE(text_at(notice, 15, 9, 63).find("Oprima Enter para continuar."), std::string::npos);
  // Nothing of the banner is left: the frame cleared the screen first.
  EXPECT_EQ(text_at(notice, 4, 3, 2), "  ");
  EXPECT_FALSE(notice.cursor.visible);
}

TEST_F(PortalTest, HoldsThatRunOutBeepAndLast) {
  run_portal("1234{Enter}");
  EXPECT_EQ(st.count_events("beep"), 2);
  // Each poll pauses, so an untouched screen stays for a while.
  EXPECT_GE(st.clock().slept_ms, 2LL * portal::kHoldPolls * portal::kHoldPollMs);
}

TEST_F(PortalTest, EnterTypedAheadEndsEachHoldSilentlyAndOtherKeysAreLost) {
  // The "x" is dropped by the first hold; if it survived it would be part of the password.
  TypedAhead keys(st, "x{F1}{Enter}{Enter}1234{Enter}");
  auto out = st.run("PORTAL");
  EXPECT_FALSE(out.script_exhausted);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(st.count_events("beep"), 0);
  EXPECT_EQ(Strings(out.started.begin() + 1, out.started.end()), (Strings{kBridge, kMenu}));
}

// ---- the quick re-entry ----

TEST_F(PortalTest, QuickReEntryShowsNothingAndHandsOnTheStoredDate) {
  testsupport::FixtureOptions o;
  o.system_state = "1";
  install(o);
  // Not a valid date, and a month name that matches nothing: taken as stored.
  write_file(data("FECHQRN.KMN"), "991399" "13" "Xyz" "98");
  // Something on the screen, with the cursor somewhere.
  auto& page = st.page();
  for (int i = 0; i < plat::kCells; ++i) page.cells[size_t(i)] = plat::Cell{uint8_t('A' + i % 26), uint8_t(i % 256)};
  page.cursor = plat::CursorState{12, 34, false, 0, 8};
  const plat::VideoPage before = page;

  EXPECT_EQ(run_portal(""), Strings{kMenu});
  EXPECT_EQ(st.page().cells, before.cells);
  EXPECT_EQ(st.page().cursor, before.cursor);
  EXPECT_EQ(st.key_source().waits(), 0u);
  EXPECT_EQ(st.count_events("beep"), 0);

  std::string h = hand_off();
  EXPECT_EQ(h.substr(65, 7), "13Xyz98");
  EXPECT_EQ(h.substr(220, 6), "991399");
  EXPECT_EQ(h.substr(6, 20), "RESTAURANTE EL FOGON");
  EXPECT_EQ(h.substr(72, 12), "ARINSRST.DAT");
  EXPECT_EQ(flag(), "0");
  EXPECT_EQ(flag_at_menu, "0");
}

TEST_F(PortalTest, QuickReEntryWritesWhatTheSignOnWritesButTheDate) {
  // Signed on with the computer's date, then re-entered with the same date stored for the
  // quick path: every other field comes from the same files, so the records are the same.
  st.clock().date = "05-07-1999";
  run_portal("1234{Enter}");
  const std::string signed_on = hand_off();
  write_file(data("SISTEMA.KMN"), "1");
  write_file(data("FECHQRN.KMN"), "990507" "07" "May" "99");
  // Everything the program writes is spoilt; what it keeps (the tail behind the 20-character
  // company name, bytes 207-220) is as before.
  std::string old(256, '#');
  old.replace(26, 15, signed_on.substr(26, 15));
  old.replace(206, 14, signed_on.substr(206, 14));
  write_file(data("ARCKMN.KMN"), old);
  EXPECT_EQ(run_portal(""), Strings{kMenu});
  const std::string quick = hand_off();
  EXPECT_EQ(quick, signed_on) << "first difference at " << first_difference(quick, signed_on);
}

TEST_F(PortalTest, FilesOpenAtEachStep) {
  const std::set<std::string> data_files = {"ARINSRST.DAT", "ARPARRST.DAT", "ARSR4RST.DAT",
                                            "ARCONRST.DAT", "ARQUIRST.DAT", "ARSR5RST.DAT"};
  std::set<std::string> with_list = data_files;
  with_list.insert("VORENA.KMN");
  std::vector<std::set<std::string>> at_bridge, at_menu;
  st.add_program(kBridge, [&](plat::Runtime&) { at_bridge.push_back(open_files(st.data_dir())); });
  st.add_program(kMenu, [&](plat::Runtime&) { at_menu.push_back(open_files(st.data_dir())); });
  FilesAtWaits waits(st);

  run_portal("1234{Enter}");
  // The list of data files stays open until the date of the day is settled, beside the data
  // files; the bridge program runs with the data files open and the list closed; the menu
  // finds nothing open.
  ASSERT_EQ(waits.seen.size(), 5u);
  EXPECT_EQ(waits.seen[0], with_list);  // the password
  EXPECT_EQ(waits.seen[4], with_list);  // the date of the day
  ASSERT_EQ(at_bridge.size(), 1u);
  EXPECT_EQ(at_bridge[0], data_files);
  ASSERT_EQ(at_menu.size(), 1u);
  EXPECT_TRUE(at_menu[0].empty());

  write_file(data("SISTEMA.KMN"), "1");
  run_portal("");
  ASSERT_EQ(at_menu.size(), 2u);
  EXPECT_TRUE(at_menu[1].empty());
  EXPECT_TRUE(open_files(st.data_dir()).empty());
}

TEST_F(PortalTest, AnyFlagButOneSignsOn) {
  for (const char* state : {"0", " ", "2"}) {
    SCOPED_TRACE(state);
    testsupport::FixtureOptions o;
    o.system_state = state;
    install(o);
    EXPECT_EQ(run_portal("1234{Enter}"), (Strings{kBridge, kMenu}));
    EXPECT_EQ(flag(), "0");
  }
  // A missing flag file is created; it holds no "1", so the sign-on runs.
  fs::remove(data("SISTEMA.KMN"));
  EXPECT_EQ(run_portal("1234{Enter}"), (Strings{kBridge, kMenu}));
  EXPECT_EQ(flag(), "0");
}

// ---- files that exist before the system runs ----

TEST_F(PortalTest, MissingInstallationFileIsError53AndNothingIsCreated) {
  struct Case {
    std::string file;
    std::string state;
  };
  for (const Case& c : {Case{"COLORS.KMN", "0"}, Case{"COLORS.KMN", "1"}, Case{"VORENA.KMN", "1"},
                        Case{"FECHQRN.KMN", "1"}, Case{"ARINSRST.DAT", "1"}, Case{"ARPARRST.DAT", "1"},
                        Case{"ARQUIRST.DAT", "1"}, Case{"ARSR5RST.DAT", "1"}, Case{"VORENA.KMN", "0"}}) {
    SCOPED_TRACE(c.file + " flag " + c.state);
    testsupport::FixtureOptions o;
    o.system_state = c.state;
    install(o);
    const std::string before = hand_off();
    fs::remove(data(c.file));
    auto out = st.run("PORTAL");
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, 53);
    EXPECT_FALSE(fs::exists(data(c.file)));
    EXPECT_EQ(hand_off(), before);
    EXPECT_EQ(flag(), c.state);
  }
}

// ---- with the real menu ----

TEST_F(PortalTest, SignOnThenMenuThenQuickReEntry) {
  st.add_program(kMenu, [](plat::Runtime& rt) { menu::run(rt, menu::menupr_build()); });
  st.clock().date = "03-14-2001";
  EXPECT_EQ(run_portal("1234{Enter}{Esc}"), (Strings{kBridge, kMenu, "\\VRNKMN2\\AVISOK", "QUIRN2"}));
  EXPECT_EQ(flag(), "1");
  EXPECT_EQ(st.text_at(2, 3, 11), "14-Mar-2001");
  EXPECT_EQ(st.text_at(3, 30, 20), "RESTAURANTE EL FOGON");

  // Back from the interface program: straight into the menu, with the date it left.
  write_file(data("FECHQRN.KMN"), "010315" "15" "Mar" "01");
  EXPECT_EQ(run_portal("{Esc}"), (Strings{kMenu, "\\VRNKMN2\\AVISOK", "QUIRN2"}));
  EXPECT_EQ(st.text_at(2, 3, 11), "15-Mar-2001");
  EXPECT_EQ(flag(), "1");
}

}  // namespace
