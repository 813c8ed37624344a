// Program AVIBAK: the day number against the calendar, the days between the date of the day
// and the backup date with the fallback date for a date that fails the check (a missing, empty
// or damaged backup-date file, a missing data-file list, an invalid computer date), nothing
// shown below three days, no file created or written, and the warning screen cell by cell with
// its colours, its three beeps and its one key.
#include "backup/avibak/avibak.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;
using namespace testsupport::attr;

namespace {

// The data-file list naming an ingredient file whose extension gives "FECHA.ALM".
std::string data_file_list() {
  std::string r(72, ' ');
  common::DataFileListRecord v{{reinterpret_cast<uint8_t*>(r.data()), r.size()}};
  v.set_ingredient_file_name("C:INS001.ALM");
  v.set_concept_file_name("C:REC001.ALM");
  return r;
}

std::string backup_record(const std::string& date, const std::string& time) {
  std::string r(11, ' ');
  common::BackupDateRecord v{{reinterpret_cast<uint8_t*>(r.data()), r.size()}};
  v.set_backup_date(date);
  v.set_backup_time(time);
  return r;
}

struct AvibakStation {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  // backup: the bytes of FECHA.ALM, none for no file; list: VORENA.KMN likewise.
  AvibakStation(const std::string& today, std::optional<std::string> backup,
                std::optional<std::string> list = data_file_list()) {
    fs::create_directories(st.data_dir());
    if (list) write_file(st.data_dir() / "VORENA.KMN", *list);
    if (backup) write_file(st.data_dir() / "FECHA.ALM", *backup);
    st.clock().date = today;
    st.add_program("AVIBAK", [](plat::Runtime& rt) { avibak::run(rt); });
  }
  plat::testing::RunOutcome run(const std::string& keys = "") {
    if (!keys.empty()) st.keys(keys);
    return st.run("AVIBAK");
  }
  // What stands where the count of days goes (row 9, columns 65-69).
  std::string count() const { return st.text_at(9, 65, 5); }
};

std::chrono::sys_days calendar_day(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

std::string yymmdd(int y, unsigned m, unsigned d) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d%02u%02u", y % 100, m, d);
  return b;
}

}  // namespace

TEST(AvibakDayNumber, ExamplesAndTheCalendarFrom1951To2050) {
  EXPECT_EQ(avibak::compute_day_number("720101"), 1);
  EXPECT_EQ(avibak::compute_day_number("000301"), 10288);
  EXPECT_EQ(avibak::compute_day_number("930915"), 7929);
  // Every day of the hundred years, month ends, year ends and leap days among them: the day
  // number is the calendar's count of days from 31 December 1971.
  const auto origin = calendar_day(1971, 12, 31);
  int checked = 0;
  for (int y = 1951; y <= 2050; ++y)
    for (unsigned m = 1; m <= 12; ++m) {
      const auto last = std::chrono::year_month_day_last{std::chrono::year{y} / std::chrono::month{m} / std::chrono::last};
      for (unsigned d = 1; d <= unsigned(last.day()); ++d, ++checked)
        ASSERT_EQ(avibak::compute_day_number(yymmdd(y, m, d)), (calendar_day(y, m, d) - origin).count())
            << yymmdd(y, m, d);
    }
  EXPECT_EQ(checked, 36525);
  EXPECT_THROW(avibak::compute_day_number("991305"), std::out_of_range);
}

TEST(AvibakDays, WhenTheWarningShowsAndWhatItCounts) {
  struct Case {
    const char* what;
    const char* today;                  // the computer's date, MM-DD-YYYY
    std::optional<std::string> backup;  // FECHA.ALM's bytes; none: no file
    const char* count;                  // the count shown; "" for no warning
    const char* backup_shown;           // the backup date in the box
  };
  const Case cases[] = {
      {"two days", "05-07-1999", backup_record("990505", "18:30"), "", ""},
      {"three days", "05-07-1999", backup_record("990504", "18:30"), "   3 ", "04-May-99"},
      {"same day", "05-07-1999", backup_record("990507", "08:00"), "", ""},
      {"after today", "05-07-1999", backup_record("990601", "08:00"), "", ""},
      {"August into September", "09-03-1999", backup_record("990831", "23:59"), "   3 ", "31-Ago-99"},
      {"over the year 2000", "01-03-2000", backup_record("991231", "23:59"), "   3 ", "31-Dic-99"},
      {"over a leap day", "03-01-2000", backup_record("000227", "10:00"), "   3 ", "27-Feb-00"},
      // The fallback date, 1 January 1993, for a backup date that fails the check.
      {"no backup-date file", "01-04-1993", std::nullopt, "   3 ", "01-Ene-93"},
      {"an empty backup-date file", "01-04-1993", std::string(), "   3 ", "01-Ene-93"},
      {"month 0A", "01-04-1993", backup_record("990A05", "12:00"), "   3 ", "01-Ene-93"},
      {"month 13", "01-04-1993", backup_record("991305", "12:00"), "   3 ", "01-Ene-93"},
      {"four characters", "01-04-1993", backup_record("9905", "12:00"), "   3 ", "01-Ene-93"},
      {"day 00", "01-04-1993", backup_record("990500", "12:00"), "   3 ", "01-Ene-93"},
      // Past 9999 days all the digits are shown.
      {"ten thousand days", "05-19-2020", std::nullopt, "10000", "01-Ene-93"},
      {"9999 days", "05-18-2020", std::nullopt, "9999 ", "01-Ene-93"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AvibakStation r(c.today, c.backup);
    const bool warns = *c.count != '\0';
    const auto out = r.run(warns ? "{Enter}" : "");
    ASSERT_FALSE(out.script_exhausted) << r.st.screen_utf8();
    ASSERT_FALSE(out.error);
    EXPECT_EQ(r.st.count_events("beep"), warns ? 3 : 0);
    if (warns) {
      EXPECT_EQ(r.count(), c.count);
      EXPECT_EQ(r.st.text_at(14, 53, 9), c.backup_shown);
    } else {
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.st.row(row), std::string(80, ' ')) << "row " << row;
    }
    // Nothing written, nothing created.
    EXPECT_EQ(fs::exists(r.st.data_dir() / "FECHA.ALM"), c.backup.has_value());
    if (c.backup) {
      EXPECT_EQ(read_file(r.st.data_dir() / "FECHA.ALM"), *c.backup);
    }
    EXPECT_EQ(read_file(r.st.data_dir() / "VORENA.KMN"), data_file_list());
  }
}

TEST(AvibakDays, MissingOrEmptyDataFileListAndAnInvalidComputerDate) {
  {
    // No data-file list: no backup is known; nothing is created.
    AvibakStation r("01-04-1993", backup_record("930103", "10:00"), std::nullopt);
    ASSERT_FALSE(r.run("{Enter}").script_exhausted);
    EXPECT_EQ(r.st.text_at(14, 53, 9), "01-Ene-93");
    EXPECT_FALSE(fs::exists(r.st.data_dir() / "VORENA.KMN"));
  }
  {
    AvibakStation r("01-04-1993", backup_record("930103", "10:00"), std::string());
    ASSERT_FALSE(r.run("{Enter}").script_exhausted);
    EXPECT_EQ(r.st.text_at(14, 53, 9), "01-Ene-93");
    EXPECT_EQ(read_file(r.st.data_dir() / "VORENA.KMN"), "");
  }
  {
    // An invalid computer date becomes 1 January 1993 too, shown in the title bar.
    AvibakStation r("13-45-1999", backup_record("921225", "10:00"));
    ASSERT_FALSE(r.run("{Enter}").script_exhausted);
    EXPECT_EQ(r.st.text_at(2, 3, 9), "01-Ene-93");
    EXPECT_EQ(r.count(), "   7 ");
  }
}

TEST(AvibakScreen, TheWarningCellByCell) {
  AvibakStation r("05-10-1999", backup_record("990503", "19:45"));
  plat::testing::WatchingKeys keys(r.st);
  ASSERT_FALSE(r.run("x").script_exhausted);
  EXPECT_TRUE(r.st.key_source().exhausted());  // one key, whatever it is
  ASSERT_EQ(keys.seen.size(), 1u);
  const plat::VideoPage& page = keys.seen[0];

  // The expected page, painted as the user must see it.
  std::vector<std::string> ch(25, std::string(80, ' '));
  std::vector<std::vector<uint8_t>> at(25, std::vector<uint8_t>(80, 0x07));
  auto paint = [&](int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      ch[size_t(row - 1)][size_t(col - 1) + i] = text[i];
      at[size_t(row - 1)][size_t(col - 1) + i] = attr;
    }
  };
  const std::string rule(78, '\xC4');
  paint(1, 1, "\xDA" + rule + "\xBF", kYellowOnBlack);
  for (int row = 2; row <= 21; ++row) {
    paint(row, 1, "\xB3", kYellowOnBlack);
    paint(row, 80, "\xB3", kYellowOnBlack);
  }
  paint(22, 1, "\xC0" + rule + "\xD9", kYellowOnBlack);
  paint(4, 1, "\xC3" + rule + "\xB4", kYellowOnBlack);
  paint(2, 2, std::string(78, '\xDB'), kBlueOnBlack);
  paint(3, 2, std::string(78, '\xDB'), kBlueOnBlack);
  paint(2, 3, "10-May-99", kYellowOnBlue);
  paint(2, 27, "PLANEACION DE COCINA Y BAR", kYellowOnBlue);
  paint(3, 3, "Fecha de \xA3ltimo respaldo", kYellowOnBlue);
  paint(2, 59, "Derechos reservados", kYellowOnBlue);
  paint(3, 61, "(C) VORENA", kYellowOnBlue);
  for (int row = 5; row <= 21; ++row) paint(row, 2, std::string(78, '\xB0'), kNormal);
  const std::string blank = "\xB3" + std::string(71, ' ') + "\xB3";
  const std::string inner_rule(26, '\xC4');
  const std::string box[] = {
      "\xDA" + std::string(71, '\xC4') + "\xBF",
      blank,
      blank,
      blank,
      "\xB3  AVISO IMPORTANTE:                      El \xA3ltimo respaldo que usted  \xB3",
      "\xB3  Respalde su informaci\xA2n!!!.            realiz\xA2 fu\x82 el:               \xB3",
      "\xB3  La falla de un equipo no es grave      \xDA" + inner_rule + "\xBF  \xB3",
      "\xB3  si tiene respaldados sus datos.        \xB3     xx-xxx-xx  hh:mm     \xB3  \xB3",
      "\xB3  Evite recapturar meses de trabajo.     \xC0" + inner_rule + "\xD9  \xB3",
      blank,
      "\xB3  Comuniquese con nosotros si tiene alguna duda de como respaldar....  \xB3",
      "\xC0" + std::string(71, '\xC4') + "\xD9",
  };
  for (int i = 0; i < 12; ++i) paint(7 + i, 5, box[i], kWhiteOnRed);
  paint(14, 48, std::string(26, '\xDB'), kBlueOnRed);
  paint(14, 53, "03-May-99", kBlinkingYellowOnBlue);
  paint(14, 64, "19:45", kBlinkingYellowOnBlue);
  paint(9, 10, "La \xA3ltima fecha en que respald\xA2 sus archivos fu\x82 hace:    7 DIAS", kBlinkingYellowOnBlue);
  paint(11, 8, "AVISO IMPORTANTE:", kYellowOnBlue);
  paint(23, 2, "ENTER para continuar ", kYellowOnRed);

  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const plat::Cell& cell = page.at(row, col);
      ASSERT_EQ(char(cell.ch), ch[size_t(row - 1)][size_t(col - 1)]) << "row " << row << ", column " << col;
      ASSERT_EQ(cell.attr, at[size_t(row - 1)][size_t(col - 1)]) << "row " << row << ", column " << col;
    }
  // The cursor waits, visible, behind the prompt; three beeps came before it.
  EXPECT_EQ(page.cursor.row, 23);
  EXPECT_EQ(page.cursor.col, 23);
  EXPECT_TRUE(page.cursor.visible);
  EXPECT_EQ(r.st.count_events("beep"), 3);
}
