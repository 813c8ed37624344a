// The one-line field editor (EDLGRL). Kept in a translation unit of its own: a program that
// never asks for typed input does not link it.
#pragma once
#include <string>

#include "common/context.hpp"

namespace common {

// The caller sets field_col, field_row, field_width, field_text and field_kind (1 codes,
// digits and dates; 2 amounts; 3 free text), chooses the colours of the field, and passes the
// first four of those variables and an exit-key variable of its own.
//
// The editor draws only on the field's row. The proposed text loses its trailing blanks (and,
// for kinds 1 and 2, one leading blank) before the edit; on return `text` holds the edited text
// as typed, blanks typed at its end included, and `exit_key` and cx.field_exit_key the key that
// ended the edit (13 Enter, 27 Esc, 72 Up, 80 Down, 59-68 F1-F10; 13 also when the field filled
// up), and cx.field_touched 0/1/2 (no key handled / any key but Enter / ended with Enter). The
// field is left drawn in 16 on 15 and those stay the current colours.
void edit_field(Context& cx, double& col, double& row, double& width, std::string& text, double& exit_key);

}  // namespace common
