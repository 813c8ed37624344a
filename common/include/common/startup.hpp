// Start-up of a working program: the hand-off record, the shared data files, the access
// password, the system-state flag, the inventory program and the error trap.
#pragma once
#include "common/context.hpp"

namespace common {

void load_hand_off_and_open_files(Context& cx);
void check_access_password(Context& cx);
void set_system_state_left(Context& cx);
void run_inventory_program(Context& cx);
// The error trap's decision for one error; install_trap_error makes it the handler of every
// run-time error of the program.
plat::TrapAction trap_error(Context& cx, int code, int place);
void install_trap_error(Context& cx);

}  // namespace common
