// Program CAPVTA, the sales capture: per concept, the quantity sold in each of the nine
// consumption centres goes into the concept's record of the centre sales file, and the capture
// date into the control record as the last sales date.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "plat/fields.hpp"
#include "plat/runtime.hpp"

namespace capvta {

// The grid's bounds: what the 11-character cell can show ("########.##", a minus sign taking
// one of the eight digit positions).
constexpr double kLargestQuantity = 99999999.99;
constexpr double kSmallestQuantity = -9999999.99;

// Reads a typed quantity: blanks are skipped, then an optional sign, digits and at most one
// decimal point; reading stops at the first other character and text that does not begin with
// a number gives 0. A number written in exponent form ("1E5", "2.5D-3") is refused: its value
// would not come back in plain form within the field. Returns false when refused.
bool read_quantity(std::string_view text, double& value);

// The text proposed at a row for a stored slot (8 bytes): empty for a slot of blanks or NULs
// and for 0; otherwise the value in plain decimal form, when that fits the 11-character field
// and reads back as the same value. A stored value that cannot be offered that way (a damaged
// or foreign value) is proposed empty, so that Enter keeps it as it is.
std::string default_quantity_text(plat::ConstBytes slot);

// The 11 characters of a grid cell for a stored slot.
std::string quantity_cell_text(plat::ConstBytes slot);

class CaptureProgram : public common::Context {
 public:
  explicit CaptureProgram(plat::Runtime& runtime) : common::Context(runtime) {}

  void capture_sales();

  // --- the program's state ---
  double capture_centre = 0;          // 0 = all nine centres, 1-9 = one centre
  std::string capture_date_text;      // what was last typed at the date prompt
  std::string capture_date;           // the capture date last accepted, yymmdd
  std::string capture_concept_code = std::string(7, ' ');
  std::string quantities_work = std::string(72, ' ');  // the concept's nine 8-byte reals
  double quantity_stored = 0;
  // Which slots of quantities_work the user set in this pass over the grid: only those are
  // put into the record, which is read again just before it is written, so that a capture made
  // meanwhile by another station for the other centres is kept.
  std::array<bool, 9> quantity_set{};
  // The date this run last put into the control record.
  std::optional<std::string> last_sales_date_written;

 private:
  void show_capture_screen();
  void draw_capture_form();
  void clear_capture_form();
  bool ask_capture_centre();
  bool ask_capture_date();
  void capture_concept_quantities();
  bool ask_quantity_rows();
  void store_centre_quantities();
  void write_last_sales_date();
  void blank_concept_areas();
  void show_concept_data();
  void show_centre_quantities();
  void show_centre_quantity(int n);
  double edit(int row, int col, int width, int kind, const std::string& text);
  plat::Bytes work_slot(int n);
};

// The program's entry: a fresh program object per run.
void run(plat::Runtime& rt);

}  // namespace capvta
