// Rounding and text form of amounts, month names, the date check, centring and the header of
// every screen.
#include "common/dates.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/numfmt.hpp"

namespace common {
namespace {

// The rounding constants are the stored reals of the old programs, bit for bit: just under a
// half, so that a value sitting exactly on a half (or a hair above it) is cut, not raised.
const double kHalfForHundredths = std::bit_cast<double>(uint64_t{0x3FDFFFFFF4000000});
const double kHalfForTenThousandths = std::bit_cast<double>(uint64_t{0x3FDFFFFFF2700000});

constexpr std::string_view kMonthNames = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
constexpr int kScreenCentreWidth = 79;

double round_scaled(double amount, double scale, double half) {
  const double scaled = amount * scale;
  const double r = amount > 0 ? std::trunc(scaled + half) : std::trunc(scaled - half);
  return r + 0.0;  // a zero reached from below is a plain zero
}

// Characters pos..pos+len-1 (1-based) of s, as far as s has them.
std::string mid(const std::string& s, size_t pos, size_t len) {
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, len);
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text of a rounded, scaled amount: its digits with the point before the last `decimals`.
// Beyond sixteen digits an 8-byte real no longer holds every integer and its plain digits
// cannot be had; such an amount (and a damaged one) is shown in full behind "%", as the
// numeric pictures show a value that does not fit.
void format_scaled(Context& cx, double original, size_t decimals, std::string_view overflow_picture) {
  std::string digits = plat::number_text(std::fabs(cx.amount), false);
  if (!all_digits(digits)) {
    cx.amount_text = plat::format_using(overflow_picture, {original});
    return;
  }
  if (digits.size() < decimals) digits.insert(0, decimals - digits.size(), '0');
  const size_t whole = digits.size() - decimals;
  cx.amount_text = (cx.amount < 0 ? "-" : "") + digits.substr(0, whole) + "." + digits.substr(whole);
}

void print_centred(Context& cx, int row, const std::string& text) {
  cx.centre_text = text;
  cx.centre_width = kScreenCentreWidth;
  compute_centre_column(cx);
  cx.rt.screen.print_at(row, static_cast<int>(cx.centre_column), text);
}

}  // namespace

void round_to_hundredths(Context& cx) { cx.amount = round_scaled(cx.amount, 100, kHalfForHundredths); }

void round_to_ten_thousandths(Context& cx) { cx.amount = round_scaled(cx.amount, 10000, kHalfForTenThousandths); }

double to_ten_thousandths(double amount) { return round_scaled(amount, 10000, kHalfForTenThousandths) / 10000; }

void format_hundredths(Context& cx) {
  const double original = cx.amount;
  round_to_hundredths(cx);
  format_scaled(cx, original, 2, "#.##");
}

void format_ten_thousandths(Context& cx) {
  const double original = cx.amount;
  round_to_ten_thousandths(cx);
  format_scaled(cx, original, 4, "#.####");
}

std::string computer_date(plat::Runtime& rt) {
  const std::string d = rt.date_text();
  return d.size() >= 10 ? d.substr(8, 2) + d.substr(0, 2) + d.substr(3, 2) : d;
}

std::string month_abbreviation(int month) {
  // A number outside the list (an unchecked date) must not reach outside it.
  if (month < 1 || month > 12) return {};
  return std::string(kMonthNames.substr(size_t(3 * month - 3), 3));
}

void get_month_abbreviation(Context& cx) {
  const double m = plat::text_value(mid(cx.date_text, 3, 2));
  cx.date_month = m >= 1 && m <= 12 ? month_abbreviation(int(m)) : std::string();
}

void validate_date(Context& cx) {
  cx.check_failed = 1;
  if (cx.date_text.size() < 6 || !all_digits(std::string_view(cx.date_text).substr(0, 6))) return;
  cx.date_year = cx.date_text.substr(0, 2);
  cx.date_month = cx.date_text.substr(2, 2);
  cx.date_day = cx.date_text.substr(4, 2);
  if (cx.date_month < "01" || cx.date_month > "12") return;
  if (cx.date_day < "01" || cx.date_day > "31") return;
  cx.check_failed = 0;
}

void compute_centre_column(Context& cx) {
  cx.centre_column = std::floor((cx.centre_width - static_cast<double>(cx.centre_text.size())) / 2) + 1;
}

void take_date_of_the_day(Context& cx) {
  cx.date_text = computer_date(cx.rt);
  validate_date(cx);
  if (cx.check_failed == 0) {
    get_month_abbreviation(cx);
    cx.today_day = cx.date_day;
    cx.today_month_name = cx.date_month;
    cx.today_year = cx.date_year;
  } else {
    cx.today_day = "01";
    cx.today_month_name = "Jun";
    cx.today_year = "93";
  }
}

void draw_screen_header(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  if (cx.today_year.size() == 2) cx.today_year = (cx.today_year < "80" ? "20" : "19") + cx.today_year;
  scr.color(15, 7);
  scr.print_at(2, 3, cx.today_day + "-" + cx.today_month_name + "-" + cx.today_year);
  print_centred(cx, 2, cx.header_title);
  scr.print_at(3, 3, cx.header_subtitle);
  print_centred(cx, 3, cx.company_name);
  draw_rights_notice(cx);
  scr.color(7, 0);
}

void draw_rights_notice(Context& cx) {
  plat::Screen& scr = cx.rt.screen;
  scr.print_at(2, 59, "Derechos reservados");
  scr.print_at(3, 61, "(C) VORENA");
}

}  // namespace common
