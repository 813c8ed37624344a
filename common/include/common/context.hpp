// The program's context: the variables that the common routines and the program share. The
// common routines take the context and nothing else; a caller sets the named variables before a
// call and reads the named results after it. Each program's own state lives in its program
// class, which derives from Context, so every run starts with fresh values.
//
// Numbers of the context are reals, as the programs hold them; texts are CP437 byte strings.
#pragma once
#include <array>
#include <string>

#include "common/file_numbers.hpp"
#include "common/records.hpp"
#include "plat/runtime.hpp"
#include "plat/screen.hpp"

namespace common {

// The shared editor variables: one block shared by each program and the field editor.
struct EditorVars {
  double field_col = 0;
  double field_row = 0;
  double field_width = 0;
  std::string field_text;
  double field_kind = 0;  // 1 codes, digits and dates; 2 amounts; 3 free text
  double field_exit_key = 0;
  double field_touched = 0;
};

struct Context : EditorVars {
  explicit Context(plat::Runtime& runtime) : rt(runtime) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  virtual ~Context() = default;

  plat::Runtime& rt;

  // --- taken over from the hand-off record (or read from the control record) ---
  double parameters_record_number = 1;
  double company_name_length = 0;
  double spare_integer = 0;
  std::string company_name;
  CodeDimensions dimensions;  // the twelve code dimensions, as the records hold them
  std::string today_day, today_month_name, today_year;
  std::string ingredient_file_name, parameters_file_name, type4_file_name, concept_file_name, fifth_file_name,
      type5_file_name;
  double uh_pct = 0, ind_pct = 0, iva_pct = 0;
  std::string spare_switch, short_description_switch, recipe_costing_switch;
  std::string colour_settings;
  double spare_single = 0;
  std::string today_date;

  // --- start-up ---
  double access_password_record = 0;
  double access_refused = 0;

  // --- code checks and record lookups ---
  double check_failed = 0;
  std::string code_to_check;   // input of the validate_* routines
  std::string code_to_find;    // input of the find_* routines
  double ingredient_record_number = 0, subrecipe4_record_number = 0, concept_record_number = 0,
         subrecipe5_record_number = 0;

  // --- status line and dialogs ---
  std::string help_text;
  std::string status_message;
  std::string answer_key;
  double pause_result = 0;

  // --- dates, amounts and the screen header ---
  double amount = 0;
  std::string amount_text;
  std::string date_text, date_year, date_month, date_day;
  std::string centre_text;
  double centre_width = 0, centre_column = 0;
  std::string header_title, header_subtitle;

  // --- screen save and restore: the one screen buffer of the program ---
  plat::ScreenBuffer screen_buffer{};

  // --- concept lookup window ---
  double lookup_row = 0, lookup_col = 0, lookup_chosen = 0;
  std::string lookup_code;
  std::string lookup_filter = std::string(32, ' ');
  double index_built_unfiltered = 0, index_entry_count = 0, page_first = 0, page_last = 0, cursor_row = 0;
  std::string sort_parameters;
  int16_t sort_error_code = 0, sort_count = 0;

  // --- process flags ---
  double process_flag_slot = 0;
};

}  // namespace common
