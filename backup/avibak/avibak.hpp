// AVIBAK, the backup reminder: the days since the last backup of the data, and a warning
// screen when they are three or more.
#pragma once
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "plat/runtime.hpp"

namespace avibak {

// The program's entry.
void run(plat::Runtime& rt);

// The day number of a valid yymmdd date (six digits, month 01-12), 1 January 1972 being day 1;
// years 00-50 are 2000-2050, 51-99 are 1951-1999. A month outside 1-12 is a caller's slip and
// is refused with std::out_of_range.
double compute_day_number(std::string_view date);

// What stands where the count of days goes: the four positions of "####", or all the digits
// once the count has five.
std::string days_text(double days);

class Avibak : public common::Context {
 public:
  explicit Avibak(plat::Runtime& runtime) : Context(runtime) {}

  void remind_backup();

 private:
  void validate_date_ranges();
  void read_last_backup_date();
  // date_text checked; when it fails, the fallback date takes its place. Then the month's
  // abbreviation is looked up.
  void take_checked_date();
  void draw_warning_screen(double days);
  void draw_reminder_frame();
  void draw_reminder_title_bar();
  void draw_reminder_rights_notice();
  void shade_area();

  std::string backup_date, backup_time;
  // The two dates as day-month abbreviation-two-digit year, for the screen.
  std::string today_shown_, backup_shown_;
};

}  // namespace avibak
