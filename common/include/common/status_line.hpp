// Row 23, the status line: help texts, the message table, one-key prompts, and the two boxes
// of the printing programs. The texts of the message table are written here and nowhere else.
#pragma once
#include "common/context.hpp"

namespace common {

void show_help_line(Context& cx);
void show_warning(Context& cx);       // shows cx.status_message as a warning
void show_notice(Context& cx);        // shows cx.status_message as a notice
void show_timed_message(Context& cx); // shows cx.status_message as a timed message

void warn_check_printer(Context& cx);
void warn_no_space(Context& cx);
void warn_already_exists(Context& cx);
void warn_not_found(Context& cx);
void warn_invoice_cancelled(Context& cx);
void warn_invoice_written_off(Context& cx);
void warn_not_a_purchase(Context& cx);
void warn_invalid(Context& cx);
void warn_out_of_stock(Context& cx);
void warn_record_transmitted(Context& cx);
void warn_price_not_authorised(Context& cx);
void warn_date_out_of_period(Context& cx);
void warn_has_movements_in_year(Context& cx);
void warn_must_select_option(Context& cx);
void announce_initialising(Context& cx);
void announce_calculating(Context& cx);
void announce_printing(Context& cx);
void announce_computing_statistics(Context& cx);
void announce_sorting(Context& cx);
void tell_printing_finished(Context& cx);
void tell_printing_cancelled(Context& cx);
void tell_process_finished(Context& cx);

void ask_continue_cancel_back(Context& cx);
void ask_save_cancel_back(Context& cx);
void poll_pause_key(Context& cx);
void ask_printer_ready(Context& cx);
void show_progress_box(Context& cx);
void place_progress_percent(Context& cx);
void erase_progress_box(Context& cx);

}  // namespace common
