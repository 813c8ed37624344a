// AVIBAK: the date of the day and the date of the last backup, the days between them, and the
// warning screen (frame, title band, shading, the red box with the backup's date and time and
// the count of days), three beeps and one key.
#include "backup/avibak/avibak.hpp"

#include <array>
#include <cmath>
#include <stdexcept>

#include "common/dates.hpp"
#include "common/records.hpp"
#include "plat/numfmt.hpp"

namespace avibak {

namespace {

using common::fileno::kDataFileList;
// The backup-date file takes the number that the data files leave free here.
constexpr int kBackupDateFile = 1;

// 1 January 1993, yymmdd: the date that stands in for one that fails the check.
constexpr std::string_view kFallbackDate = "930101";
constexpr int kDaysForWarning = 3;

constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr std::string_view kTitle = "PLANEACION DE COCINA Y BAR";
constexpr int kTitleWidth = 79;

constexpr std::string_view kRedBox[] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3                                                                       \xB3",
    "\xB3                                                                       \xB3",
    "\xB3                                                                       \xB3",
    "\xB3  AVISO IMPORTANTE:                      El \xA3ltimo respaldo que usted  \xB3",
    "\xB3  Respalde su informaci\xA2n!!!.            realiz\xA2 fu\x82 el:               \xB3",
    "\xB3  La falla de un equipo no es grave      \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF  \xB3",
    "\xB3  si tiene respaldados sus datos.        \xB3     xx-xxx-xx  hh:mm     \xB3  \xB3",
    "\xB3  Evite recapturar meses de trabajo.     \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9  \xB3",
    "\xB3                                                                       \xB3",
    "\xB3  Comuniquese con nosotros si tiene alguna duda de como respaldar....  \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
};
constexpr int kRedBoxTop = 7, kRedBoxLeft = 5;

std::string shown_date(const common::Context& cx) { return cx.date_day + "-" + cx.date_month + "-" + cx.date_year; }

}  // namespace

double compute_day_number(std::string_view date) {
  const double dd = plat::text_value(date.substr(4, 2));
  const double mm = plat::text_value(date.substr(2, 2));
  const double yy = plat::text_value(date.substr(0, 2));
  if (mm < 1 || mm > 12) throw std::out_of_range("month of a day number");
  const double yyyy = yy <= 50 ? yy + 2000 : yy + 1900;
  const double b = mm > 2 && std::fmod(yyyy, 4) == 0 ? 1 : 0;
  // 365.25 × yyyy is a whole number of quarters and stays exact in an 8-byte real, so the floor
  // is taken of the exact value.
  return std::floor(365.25 * yyyy - 720272.25) + kDaysBeforeMonth[size_t(mm) - 1] + dd + b;
}

std::string days_text(double days) {
  // Past 9999 days the count would not fit the four positions; all its digits are shown,
  // which the box has room for, rather than a sign of overflow in front of them.
  return plat::format_using(days >= 10000 ? "#####" : "####", {days});
}

void run(plat::Runtime& rt) {
  Avibak program(rt);
  program.remind_backup();
}

void Avibak::remind_backup() {
  date_text = common::computer_date(rt);
  take_checked_date();
  today_shown_ = shown_date(*this);
  const std::string today = date_text;

  read_last_backup_date();
  date_text = backup_date;
  take_checked_date();
  backup_shown_ = shown_date(*this);

  const double days = compute_day_number(today) - compute_day_number(date_text);
  if (days >= kDaysForWarning) {
    draw_warning_screen(days);
    rt.keyboard.wait_key();
    rt.screen.color(7, 0);
  }
  rt.files.close_all();
}

void Avibak::validate_date_ranges() {
  // The characters must be digits and the month 01-12 as well (the common date check): a
  // month such as "0A" would pass a comparison of characters and name no month at all.
  common::validate_date(*this);
}

void Avibak::take_checked_date() {
  validate_date_ranges();
  if (check_failed != 0) {
    date_text = std::string(kFallbackDate);
    validate_date_ranges();
  }
  common::get_month_abbreviation(*this);
}

void Avibak::read_last_backup_date() {
  // Nothing here may create a file: a missing data-file list or backup-date file, like an
  // empty one, means no backup is known, and the fallback date stands for it.
  backup_date.clear();
  backup_time.clear();
  auto& f = rt.files;
  if (!f.exists(common::kDataFileListName)) return;
  f.open(kDataFileList, common::kDataFileListName, common::DataFileListRecord::kLength, plat::OpenMode::Existing);
  if (f.record_count(kDataFileList) < 1) return;
  f.get(kDataFileList, 1);
  const std::string name =
      common::backup_date_file_name(common::DataFileListRecord{f.buffer(kDataFileList)}.ingredient_file_name());
  if (!f.exists(name)) return;
  f.open(kBackupDateFile, name, common::BackupDateRecord::kLength, plat::OpenMode::Existing);
  if (f.record_count(kBackupDateFile) < 1) return;
  f.get(kBackupDateFile, 1);
  const common::BackupDateRecord r{f.buffer(kBackupDateFile)};
  backup_date = r.backup_date();
  backup_time = r.backup_time();
}

void Avibak::draw_warning_screen(double days) {
  plat::Screen& s = rt.screen;
  s.color(7, 0);
  s.cls();
  draw_reminder_frame();
  draw_reminder_title_bar();
  shade_area();

  for (size_t i = 0; i < std::size(kRedBox); ++i) s.print_at(kRedBoxTop + int(i), kRedBoxLeft, kRedBox[i], 15, 4);
  s.print_at(14, 48, std::string(26, '\xDB'), 1, 4);
  s.print_at(14, 53, backup_shown_, 30, 1);
  s.print_at(14, 64, backup_time);
  s.print_at(9, 10, "La \xA3ltima fecha en que respald\xA2 sus archivos fu\x82 hace: " + days_text(days) + " DIAS");
  s.print_at(11, 8, "AVISO IMPORTANTE:", 14, 1);

  s.color(14, 4);
  for (int i = 0; i < 3; ++i) s.beep();
  s.print_at(23, 2, "ENTER para continuar ");
}

void Avibak::draw_reminder_frame() {
  plat::Screen& s = rt.screen;
  const std::string rule(78, '\xC4');
  s.color(14, 0);
  s.print_at(1, 1, "\xDA" + rule + "\xBF");
  for (int row = 2; row <= 21; ++row) {
    s.print_at(row, 1, "\xB3");
    s.print_at(row, 80, "\xB3");
  }
  s.print_at(22, 1, "\xC0" + rule + "\xD9");
  s.print_at(4, 1, "\xC3" + rule + "\xB4");
  // The title band: blue blocks on black, under the yellow-on-blue texts of the title bar.
  s.color(1, 0);
  s.print_at(2, 2, std::string(78, '\xDB'));
  s.print_at(3, 2, std::string(78, '\xDB'));
  s.color(7, 0);
}

void Avibak::draw_reminder_title_bar() {
  plat::Screen& s = rt.screen;
  s.print_at(2, 3, today_shown_, 14, 1);
  centre_text = std::string(kTitle);
  centre_width = kTitleWidth;
  common::compute_centre_column(*this);
  s.print_at(2, int(centre_column), kTitle);
  s.print_at(3, 3, "Fecha de \xA3ltimo respaldo");
  draw_reminder_rights_notice();
  s.color(7, 0);
}

void Avibak::draw_reminder_rights_notice() {
  rt.screen.color(14, 1);
  common::draw_rights_notice(*this);
}

void Avibak::shade_area() {
  plat::Screen& s = rt.screen;
  s.color(7, 0);
  for (int row = 5; row <= 21; ++row) s.print_at(row, 2, std::string(78, '\xB0'));
}

}  // namespace avibak
