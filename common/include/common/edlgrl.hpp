// The one-line field editor. Kept in a translation unit of its own: a program that never asks
// for typed input does not link it.
#pragma once
#include <string>

#include "common/context.hpp"

namespace common {

// The caller sets field_col, field_row, field_width, field_text and field_kind and passes the
// first four of them and its own exit-key variable.
void edit_field(Context& cx, double& col, double& row, double& width, std::string& text, double& exit_key);

}  // namespace common
