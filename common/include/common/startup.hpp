// Start-up of a working program: the hand-off record, the shared data files, the access
// password, the system-state flag, the inventory program and the error trap.
//
// The order of a program that reads the hand-off record:
//   install_trap_error(cx);             // first of all (the menu has no trap)
//   load_hand_off_and_open_files(cx);
//   cx.access_password_record = pswrec::kCapvta;
//   check_access_password(cx);
//   end_when_access_refused(cx);        // the menu takes its own way out instead
//   ... own files, then the first screen, which begins with run_inventory_program(cx).
#pragma once
#include "common/context.hpp"

namespace common {

// The printer line width every program sets before it prints.
constexpr int kPrinterLineWidth = 150;

// Opens "VORENA.KMN" (file 6, which must exist) and puts the six data-file names of its record
// 1 into the context. The file stays open: the caller closes it when it is done with it.
void read_data_file_list(Context& cx);

// The programs that read no hand-off record: record 1 of the parameters file (file 2, open)
// gives cx.company_name, its trailing blanks cut, and the twelve code dimensions. The record
// stays in the file's buffer for the caller's further fields.
void read_company_and_dimensions(Context& cx);

// The hand-off record and the context's variables, one mapping for both ways. Reading takes
// every field; the company name only as far as its length says. Writing is the entry
// program's: each text is written over the start of what the record held (the bytes behind a
// shorter value keep theirs), the percentages go as the bytes given (the control record's, as
// stored), the filler becomes blanks, and bytes 207-220 are left alone.
void read_hand_off(const HandOffRecord& r, Context& cx);
void write_hand_off(const Context& cx, const PercentageBytes& percentages, HandOffRecord& r);

// Reads "ARCKMN.KMN" (file 50) into the context, opens data files 1, 2, 3, 4, 5 and 7 under the
// names it holds and sets the printer line width to 150.
void load_hand_off_and_open_files(Context& cx);
// Opens data files 1, 2, 3, 4, 5 and 7 under the names of the context, with their record
// lengths, in this order; no record is read. Each must exist: a missing one is error 53.
void open_data_files(Context& cx);

// Needs cx.access_password_record (the program's record of "PSWACC.KMN"). Sets
// cx.access_refused: 0 admitted, 1 refused. The screen is the same after it as before.
void check_access_password(Context& cx);
// When cx.access_refused is 1: closes all files and ends the program. The system-state flag
// is left as it was.
void end_when_access_refused(Context& cx);

// Writes the flag of "SISTEMA.KMN" (file 11, created when missing): "0" the system is being
// worked in (the entry program), "1" the user left it (the menu).
void write_system_state(Context& cx, char state);
// "SISTEMA.KMN" becomes "1" (the menu, when the user leaves the system).
void set_system_state_left(Context& cx);

// Starts the inventory module's "\ZIVEDI2\KARINV" and waits for its end.
void run_inventory_program(Context& cx);

// The error trap's decision for one error; install_trap_error makes it the handler of every
// run-time error of the program.
//   70 (locked elsewhere): "pd..." on the status line, Retry.
//   24, 25, 27 (printer): the printer warning, one key, Retry (the printer sends the same line).
//   any other: the error message with the number and the place on the status line, one key,
//   all files closed, End.
plat::TrapAction trap_error(Context& cx, int code, int place);
void install_trap_error(Context& cx);

}  // namespace common
