// The process flags shared with the inventory module: record 1 of "VRNCRT.GRL", 104 characters,
// flag n being character n ("0" or "1"). The file is opened as file 11 around each single
// operation and closed again. The caller sets cx.process_flag_slot (1-104) first; a slot
// outside the record is error 5 (illegal function call) and nothing is written.
#pragma once
#include "common/context.hpp"

namespace common {

// Character process_flag_slot becomes "0"; record 1 is written back, all else as read.
void clear_process_flag(Context& cx);
// The same with "1".
void set_process_flag(Context& cx);
// process_flag_slot is replaced by the numeric value of its character.
void read_process_flag(Context& cx);

}  // namespace common
