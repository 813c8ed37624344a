// Start-up of a working program and its error trap.
#include "common/startup.hpp"

#include <algorithm>

#include "common/records.hpp"
#include "common/screen_buffer.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"

namespace common {

namespace {

using plat::OpenMode;

constexpr std::string_view kInventoryProgram = "\\ZIVEDI2\\KARINV";

// Colours as the status line and the boxes use them.
void status_colours(plat::Screen& s) { s.color(16, 15); }

// The trap writes over the status line while the program is in the middle of a statement; the
// program's colour and cursor are put back before the statement is tried again, so that what it
// draws next lands where and how it meant to draw it.
class KeepDrawingState {
 public:
  explicit KeepDrawingState(plat::Screen& s) : s_(s), attr_(s.attribute()), row_(s.cursor().row), col_(s.cursor().col) {}
  ~KeepDrawingState() {
    s_.set_attribute(attr_);
    s_.locate(row_, col_);
  }
  KeepDrawingState(const KeepDrawingState&) = delete;
  KeepDrawingState& operator=(const KeepDrawingState&) = delete;

 private:
  plat::Screen& s_;
  uint8_t attr_;
  int row_, col_;
};

// The access-password box: 22 columns at rows 6-10 from column 57, raised like every box, and
// its key cell (row 8, column 76) white on blue with the cursor in it.
void draw_password_box(Context& cx) {
  plat::Screen& s = cx.rt.screen;
  s.color(15, 7);
  draw_raised_box(s, 6, 57, 20, {"", " Clave de acceso:   ", ""});
  s.color(15, 1);
  s.locate(8, 76);
  s.print(" ");
  s.locate(8, 76);
}

}  // namespace

void open_data_files(Context& cx) {
  // The data files belong to the suite and exist before the system runs: a name that finds no
  // file is an error of the installation, never a reason to create an empty catalogue.
  auto& f = cx.rt.files;
  f.open(fileno::kIngredients, cx.ingredient_file_name, IngredientRecord::kLength, OpenMode::Existing);
  f.open(fileno::kParameters, cx.parameters_file_name, ControlRecord::kLength, OpenMode::Existing);
  f.open(fileno::kType4, cx.type4_file_name, SubRecipeRecord::kLength, OpenMode::Existing);
  f.open(fileno::kConcepts, cx.concept_file_name, ConceptRecord::kLength, OpenMode::Existing);
  f.open(fileno::kFifth, cx.fifth_file_name, FifthFileRecord::kLength, OpenMode::Existing);
  f.open(fileno::kType5, cx.type5_file_name, SubRecipeRecord::kLength, OpenMode::Existing);
}

void read_data_file_list(Context& cx) {
  auto& f = cx.rt.files;
  f.open(fileno::kDataFileList, kDataFileListName, DataFileListRecord::kLength, OpenMode::Existing);
  f.get(fileno::kDataFileList, 1);
  const DataFileListRecord list{f.buffer(fileno::kDataFileList)};
  cx.ingredient_file_name = list.ingredient_file_name();
  cx.parameters_file_name = list.parameters_file_name();
  cx.type4_file_name = list.type4_file_name();
  cx.concept_file_name = list.concept_file_name();
  cx.fifth_file_name = list.fifth_file_name();
  cx.type5_file_name = list.type5_file_name();
}

void read_company_and_dimensions(Context& cx) {
  auto& f = cx.rt.files;
  f.get(fileno::kParameters, 1);
  const ControlRecord c{f.buffer(fileno::kParameters)};
  const std::string name = c.company_name();
  // An all-blank name stays as it is: the header centres its 35 blanks.
  cx.company_name = plat::rtrim(name).empty() ? name : plat::rtrim(name);
  cx.dimensions = c.dimensions();
}

namespace {

// The fields of the hand-off record that stand for one variable of the context each, by kind.
struct HandOffInteger {
  double Context::*var;
  int16_t (HandOffRecord::*get)() const;
  void (HandOffRecord::*set)(int16_t);
};
struct HandOffText {
  std::string Context::*var;
  std::string (HandOffRecord::*get)() const;
  void (HandOffRecord::*set)(std::string_view);
};

constexpr HandOffInteger kHandOffIntegers[] = {
    {&Context::parameters_record_number, &HandOffRecord::parameters_record_number,
     &HandOffRecord::set_parameters_record_number},
    {&Context::company_name_length, &HandOffRecord::company_name_length, &HandOffRecord::set_company_name_length},
    {&Context::spare_integer, &HandOffRecord::spare_integer, &HandOffRecord::set_spare_integer},
};

// The company name is not among them: it is read as far as its length says.
constexpr HandOffText kHandOffTexts[] = {
    {&Context::today_day, &HandOffRecord::today_day, &HandOffRecord::set_today_day},
    {&Context::today_month_name, &HandOffRecord::today_month_name, &HandOffRecord::set_today_month_name},
    {&Context::today_year, &HandOffRecord::today_year, &HandOffRecord::set_today_year},
    {&Context::ingredient_file_name, &HandOffRecord::ingredient_file_name, &HandOffRecord::set_ingredient_file_name},
    {&Context::parameters_file_name, &HandOffRecord::parameters_file_name, &HandOffRecord::set_parameters_file_name},
    {&Context::type4_file_name, &HandOffRecord::type4_file_name, &HandOffRecord::set_type4_file_name},
    {&Context::concept_file_name, &HandOffRecord::concept_file_name, &HandOffRecord::set_concept_file_name},
    {&Context::fifth_file_name, &HandOffRecord::fifth_file_name, &HandOffRecord::set_fifth_file_name},
    {&Context::type5_file_name, &HandOffRecord::type5_file_name, &HandOffRecord::set_type5_file_name},
    {&Context::spare_switch, &HandOffRecord::spare_switch, &HandOffRecord::set_spare_switch},
    {&Context::short_description_switch, &HandOffRecord::short_description_switch,
     &HandOffRecord::set_short_description_switch},
    {&Context::recipe_costing_switch, &HandOffRecord::recipe_costing_switch, &HandOffRecord::set_recipe_costing_switch},
    {&Context::colour_settings, &HandOffRecord::colour_settings, &HandOffRecord::set_colour_settings},
    {&Context::today_date, &HandOffRecord::today_date, &HandOffRecord::set_today_date},
};

// The value written over the start of the old text of a field, so that the bytes behind a
// shorter value keep what the record held.
std::string overlay(std::string old, std::string_view value) {
  size_t n = std::min(old.size(), value.size());
  std::copy_n(value.begin(), n, old.begin());
  return old;
}

}  // namespace

void read_hand_off(const HandOffRecord& r, Context& cx) {
  for (const auto& f : kHandOffIntegers) cx.*f.var = (r.*f.get)();
  // The entry program replaces only the first company_name_length characters, so the bytes
  // behind them may still hold the tail of a longer name handed over before.
  std::string name = r.company_name();
  name.resize(size_t(std::clamp(int(cx.company_name_length), 0, int(name.size()))));
  cx.company_name = name;
  cx.dimensions = r.dimensions();
  for (const auto& f : kHandOffTexts) cx.*f.var = (r.*f.get)();
  cx.uh_pct = r.uh_pct();
  cx.ind_pct = r.ind_pct();
  cx.iva_pct = r.iva_pct();
  cx.spare_single = r.spare_single();
}

void write_hand_off(const Context& cx, const PercentageBytes& percentages, HandOffRecord& r) {
  for (const auto& f : kHandOffIntegers) (r.*f.set)(int16_t(cx.*f.var));
  r.set_company_name(overlay(r.company_name(), cx.company_name));
  r.set_dimensions(cx.dimensions);
  for (const auto& f : kHandOffTexts) (r.*f.set)(overlay((r.*f.get)(), cx.*f.var));
  r.set_percentage_bytes(percentages);
  r.set_spare_single(float(cx.spare_single));
  r.set_filler(std::string(30, ' '));
}

void load_hand_off_and_open_files(Context& cx) {
  auto& f = cx.rt.files;
  f.open(fileno::kHandOff, kHandOffName, HandOffRecord::kLength);
  f.get(fileno::kHandOff, 1);
  {
    read_hand_off(HandOffRecord{f.buffer(fileno::kHandOff)}, cx);
  }
  f.close(fileno::kHandOff);
  open_data_files(cx);
  cx.rt.printer.set_width(kPrinterLineWidth);
}

void check_access_password(Context& cx) {
  auto& s = cx.rt.screen;
  auto& f = cx.rt.files;
  const int cursor_row = s.cursor().row, cursor_col = s.cursor().col;
  save_screen(cx, 1, cx.screen_buffer);
  // An empty or missing password file would let everybody in: it must be the installation's.
  f.open(fileno::kAccessPasswords, kAccessPasswordsName, AccessPasswordRecord::kLength, OpenMode::Existing);
  f.get(fileno::kAccessPasswords, uint32_t(cx.access_password_record));
  std::string password = AccessPasswordRecord{f.buffer(fileno::kAccessPasswords)}.access_password();
  if (password == "     ") {
    cx.access_refused = 0;
  } else {
    draw_password_box(cx);
    // Five keystrokes, whatever they are (Enter too), never echoed. An extended key gives its
    // two-character text and so can never match a stored password of five characters.
    std::string typed;
    for (int i = 0; i < 5; ++i) typed += cx.rt.keyboard.wait_key();
    s.color(7, 0);
    cx.access_refused = typed == password ? 0 : 1;
    std::fill(typed.begin(), typed.end(), '\0');
  }
  std::fill(password.begin(), password.end(), '\0');
  std::ranges::fill(f.buffer(fileno::kAccessPasswords), uint8_t{0});
  f.close(fileno::kAccessPasswords);
  restore_screen(cx, 1, cx.screen_buffer);
  // The cursor goes back too, so that nothing of the box is left for the caller to notice.
  s.locate(cursor_row, cursor_col);
}

void end_when_access_refused(Context& cx) {
  if (cx.access_refused != 1) return;
  // The system-state flag stays as it was: setting it to "1" here would let whoever failed the
  // password sign on next time without the system password.
  cx.rt.files.close_all();
  cx.rt.seq.close_all();
  cx.rt.end_program();
}

void write_system_state(Context& cx, char state) {
  auto& f = cx.rt.files;
  f.open(fileno::kControlFiles, kSystemStateName, SystemStateRecord::kLength);
  f.get(fileno::kControlFiles, 1);
  SystemStateRecord{f.buffer(fileno::kControlFiles)}.set_system_state(uint8_t(state));
  f.put(fileno::kControlFiles, 1);
  f.close(fileno::kControlFiles);
}

void set_system_state_left(Context& cx) { write_system_state(cx, '1'); }

void run_inventory_program(Context& cx) { cx.rt.run_child(kInventoryProgram); }

plat::TrapAction trap_error(Context& cx, int code, int place) {
  auto& s = cx.rt.screen;
  switch (code) {
    case plat::err::kPermissionDenied: {
      // Another station holds the file or record: say so and try again, as long as it takes.
      KeepDrawingState keep(s);
      s.locate(23, 1);
      status_colours(s);
      s.print("pd...");
      return plat::TrapAction::Retry;
    }
    case plat::err::kPrinterNotReady:
    case plat::err::kPrinterFault:
    case plat::err::kOutOfPaper: {
      KeepDrawingState keep(s);
      warn_check_printer(cx);
      return plat::TrapAction::Retry;
    }
    default:
      break;
  }
  s.locate(23, 1);
  status_colours(s);
  s.print("Error en los datos " + plat::number_with_blanks(code) + " Linea " + plat::number_with_blanks(place) +
          ". Llame a VORENA.");
  cx.rt.keyboard.wait_key();
  cx.rt.files.close_all();
  cx.rt.seq.close_all();
  return plat::TrapAction::End;
}

void install_trap_error(Context& cx) {
  cx.rt.set_trap([&cx](int code, int place) { return trap_error(cx, code, place); });
}

}  // namespace common
