// Program PARAMS, the parameters: one form over the module's parameters in the control record
// (the report unit, the waste switch, the IVA contained in PLU prices, the sale-price update
// and four report switches, and per warehouse a print flag and a selection group), a walk
// through its fields, and a save that writes only the parameters' bytes of the record.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "common/records.hpp"
#include "plat/runtime.hpp"

namespace params {

// The program's entry.
void run(plat::Runtime& rt);

constexpr int kWarehouses = 9;

// The working copies of the parameters, as the form edits them. Byte 295 and the report-flag
// positions that the form neither shows nor changes (5 and 7 to 10) travel in them as read, so
// that writing the copies back puts every byte of 284-327 that nobody edited back as it was.
struct ParameterCopies {
  uint8_t report_unit = '0';
  uint8_t include_waste = '0';
  std::string warehouse_print_flags = std::string(kWarehouses, ' ');
  uint8_t spare_byte = ' ';
  std::array<int16_t, kWarehouses + 1> warehouse_groups{};  // index 1..9
  float plu_iva_pct = 0;
  std::string report_flags = std::string(10, ' ');
};

ParameterCopies parameters_of(const common::ControlRecord& control);
// Bytes 284-327 of `control` from the copies; no other byte is touched.
void store_parameters(const ParameterCopies& copies, common::ControlRecord& control);

// The percentage in its five places at row 10: "##.##"; a value that picture cannot hold (100,
// which the field accepts, or a foreign value) with one decimal, "###.#", cut to five places
// when even that does not fit, so that the "%" behind it and the box stay where they are.
std::string percentage_text(double pct);

// The text proposed for a one-character field: empty for a blank, else the character.
std::string one_character_text(uint8_t copy);

// A one-character field's typed text judged against its allowed characters: an empty text
// counts as "0". Returns the accepted character, or 0 when refused.
uint8_t accepted_character(const std::string& typed, std::string_view allowed);

// The percentage's typed text: the number at its start (an empty text is 0). False when it
// lies outside 0 to 100.
bool accepted_percentage(const std::string& typed, double& value);

// A selection group's text as the field proposes it: empty for 0, else its digits.
std::string group_text(int16_t group);

// Where Esc or Up at warehouse k leads among the titled warehouses (titled[1..9]): the nearest
// titled one before k, or 0 when there is none.
int previous_titled(const std::array<bool, kWarehouses + 1>& titled, int k);

class ParametersProgram : public common::Context {
 public:
  explicit ParametersProgram(plat::Runtime& runtime) : common::Context(runtime) {}

  void edit_parameters();

  // --- the working copies, and the five one-character copies of the report flags ---
  ParameterCopies copies;
  uint8_t sales_by_centre_flag = '0';       // report-flag position 1
  uint8_t analysis_by_centre_flag = '0';    // position 2
  uint8_t analysis_by_location_flag = '0';  // position 3
  uint8_t sales_by_location_flag = '0';     // position 4
  uint8_t price_update = '0';               // position 6

  // --- the warehouse walks ---
  int k = 1;                     // the current warehouse
  int last_flag_warehouse = 0;   // the k of the last print flag asked (0: none since the load)
  int last_group_warehouse = 0;  // the k of the last group asked
  double g = 0;                  // the group being read

  // Where the dialogue goes next.
  enum class Step {
    report_unit,
    include_waste,
    plu_iva_pct,
    price_update,
    sales_by_centre,
    analysis_by_centre,
    sales_by_location,
    analysis_by_location,
    print_flags,  // the print-flag walk at k
    groups,       // the group walk at k
    question,
    save,
    reload,
    end,
  };

 private:
  // --- the program and its form ---
  void show_parameters_screen();
  void draw_parameters_form();
  void clear_parameter_values();
  void load_parameters();
  Step run_step(Step step);

  // --- the eight fields ---
  struct OneCharacterField;
  Step ask_report_unit();
  Step ask_include_waste();
  Step ask_plu_iva_pct();
  Step ask_price_update();
  Step ask_sales_by_centre_flag();
  Step ask_analysis_by_centre_flag();
  Step ask_sales_by_location_flag();
  Step ask_analysis_by_location_flag();
  Step ask_one_character(const OneCharacterField& field, uint8_t& copy);
  void show_report_unit();
  void show_include_waste();
  void show_plu_iva_pct();
  void show_price_update();
  void show_sales_by_centre_flag();
  void show_analysis_by_centre_flag();
  void show_sales_by_location_flag();
  void show_analysis_by_location_flag();
  // The help line, then the field editor at (row, col) in 15 on 1 over `text`; returns the exit
  // key, the edited text is in field_text.
  double edit_at(int row, int col, int width, int kind, std::string_view help, const std::string& text);

  // --- the warehouse table ---
  Step ask_warehouse_print_flags();
  Step ask_warehouse_groups();
  void show_warehouse_group();
  void show_parameters_group_list();
  bool warehouse_titled(int warehouse);
  std::array<bool, kWarehouses + 1> titled_warehouses();

  Step confirm_parameters();
  void save_parameters();
  void open_parameters_sub_file();
};

}  // namespace params
