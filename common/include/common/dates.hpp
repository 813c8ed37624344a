// Dates, amounts and the screen header.
#pragma once
#include "common/context.hpp"

namespace common {

void round_to_hundredths(Context& cx);
void round_to_ten_thousandths(Context& cx);
void format_hundredths(Context& cx);
void format_ten_thousandths(Context& cx);
void get_month_abbreviation(Context& cx);
void validate_date(Context& cx);
void compute_centre_column(Context& cx);
void draw_screen_header(Context& cx);
void draw_rights_notice(Context& cx);

}  // namespace common
