// The process flags shared with the inventory module ("VRNCRT.GRL").
#pragma once
#include "common/context.hpp"

namespace common {

void clear_process_flag(Context& cx);
void set_process_flag(Context& cx);
void read_process_flag(Context& cx);

}  // namespace common
