// Dates, amounts and the screen header.
#pragma once
#include "common/context.hpp"

namespace common {

// cx.amount becomes the rounded number of hundredths (ten-thousandths): the integer part,
// toward zero, of amount × 100 (× 10000) plus or minus a constant just under one half, so an
// exact half rounds toward zero and only a little more than a half rounds away from it.
void round_to_hundredths(Context& cx);
void round_to_ten_thousandths(Context& cx);
// The amount rounded as round_to_ten_thousandths rounds it, back in its own unit (1.23456 ->
// 1.2346): the step that the costing takes at every sum.
double to_ten_thousandths(double amount);

// cx.amount rounded as above (it keeps the scaled value), and cx.amount_text its digits with
// the point before the last two (four): 12.5 -> "12.50", .07 -> ".07", 0 -> ".00", 1.5 ->
// "1.5000". A negative amount has "-" in front ("-12.50", "-.07"). An amount too large for the
// digits of an 8-byte real is shown as the numeric pictures show a value that does not fit:
// "%" and the value in full.
void format_hundredths(Context& cx);
void format_ten_thousandths(Context& cx);

// The computer's date (the machine gives "MM-DD-YYYY") as "yymmdd"; a date text of another
// shape is returned as it is, for validate_date to refuse.
std::string computer_date(plat::Runtime& rt);

// The date of the day from the computer's date: cx.today_day, cx.today_month_name and
// cx.today_year (two digits). A computer date that is not a valid date gives 01-Jun-93.
void take_date_of_the_day(Context& cx);

// The three-letter name of month 1-12 ("Ene" ... "Dic"); empty for any other number.
std::string month_abbreviation(int month);

// cx.date_month = the month's three-letter name ("Ene" ... "Dic") for characters 3-4 of
// cx.date_text; empty for a month outside 1-12 (the caller checks the date first).
void get_month_abbreviation(Context& cx);

// cx.date_text "yymmdd": six digits, month 01-12, day 01-31 (not held against the month).
// cx.check_failed = 0 valid, 1 invalid; when the six are digits, cx.date_year, cx.date_month and
// cx.date_day hold characters 1-2, 3-4 and 5-6.
void validate_date(Context& cx);

// cx.centre_column = integer part (rounded down) of ((cx.centre_width - length of
// cx.centre_text) / 2) + 1; below 1 for a text longer than the width.
void compute_centre_column(Context& cx);

// Rows 2 and 3 in 15 on 7: the date of the day, header_title and company_name centred (width
// 79), header_subtitle, and the rights notice; a two-digit today_year becomes four digits
// ("20" below "80", else "19"). Draws over what is there; colours back to 7 on 0.
void draw_screen_header(Context& cx);
// The maker's notice at row 2, column 59 and row 3, column 61, in the current colours.
void draw_rights_notice(Context& cx);

}  // namespace common
