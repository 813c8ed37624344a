// REGKDX: program start, the check of the last sales date, the warning and confirmation, the
// exchange of the shared data files for the inventory module's files, the registration loop
// over the titled warehouses, the stock reports, the process flags and the end.
#include "kardex/regkdx/regkdx.hpp"

#include <cmath>

#include "common/codes.hpp"
#include "common/dates.hpp"
#include "common/process_flags.hpp"
#include "common/records.hpp"
#include "common/records_inventory.hpp"
#include "common/records_quantify.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"

namespace regkdx {

using common::fileno::kConsumption;
using common::fileno::kDataFileList;
using common::fileno::kIngredients;
using common::fileno::kParameters;
using common::fileno::kTitles;

namespace {

constexpr int kStatusRow = 23;
constexpr int kProgressCol = 63;

// The process flags of "VRNCRT.GRL" that a registration clears for the inventory module.
constexpr int kClearedFlags[] = {97, 100, 101};

constexpr std::string_view kMonthNames[12] = {"ENERO     ", "FEBRERO   ", "MARZO     ", "ABRIL     ",
                                              "MAYO      ", "JUNIO     ", "JULIO     ", "AGOSTO    ",
                                              "SEPTIEMBRE", "OCTUBRE   ", "NOVIEMBRE ", "DICIEMBRE "};

// The shared data files that the registration closes before it opens the inventory's.
constexpr int kSharedDataFiles[] = {common::fileno::kIngredients, common::fileno::kParameters,
                                    common::fileno::kType4,       common::fileno::kConcepts,
                                    common::fileno::kFifth,       common::fileno::kType5};

// Names 1, 2, 8 and 9 of the list are opened and closed again without use.
constexpr int kUnusedInventoryFiles[] = {1, 2, 8, 9};

}  // namespace

double purchase_quantity(double consumption, double conversion_factor) {
  const double f = conversion_factor == 0 ? 1 : conversion_factor;
  // 0.5 - 3 x 2^-28: just under one half, so that an exact half rounds down.
  constexpr double kHalfBelow = 0.5 - 3.0 / 268435456.0;
  return std::floor(consumption * 100 / f + kHalfBelow) / 100;
}

std::string exit_document_reference(std::string_view date) {
  return "VD" + std::string(date.substr(2, 2)) + std::string(date.substr(4, 2));
}

void run(plat::Runtime& rt) {
  Regkdx program(rt);
  program.run_kardex_registration();
}

Regkdx::Regkdx(plat::Runtime& runtime) : Context(runtime), frame_(*this, [this] { print_stock_header(); }) {}

void Regkdx::run_kardex_registration() {
  common::install_trap_error(*this);
  access_password_record = common::pswrec::kRegkdx;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);

  common::take_date_of_the_day(*this);
  rt.printer.set_width(common::kPrinterLineWidth);
  common::read_data_file_list(*this);
  common::open_data_files(*this);
  read_parameters();
  rt.files.close(kDataFileList);
  common::end_when_dimensions_unaddressable(*this);
  check_sales_date();

  document_written = 0;
  register_kardex();
  if (document_written == 1) clear_process_flags();
  status_message = "Fin de proceso...    ";
  common::end_run_with_message(*this);
}

void Regkdx::read_parameters() {
  rt.files.get(kParameters, 1);
  const common::ControlRecord c{rt.files.buffer(kParameters)};
  const std::string name = c.company_name();
  // An all-blank name stays as it is: the header centres its 35 blanks.
  company_name = plat::rtrim(name).empty() ? name : plat::rtrim(name);
  dimensions = c.dimensions();
  warehouse_print_flags_ = c.warehouse_print_flags();
  for (int k = 1; k <= 9; ++k) warehouse_groups_[size_t(k - 1)] = c.warehouse_groups(k);
  n_ing_ = common::ingredient_slot_count(dimensions);
}

// The last sales date of the control record as it stands now; a date that is not valid ends the
// run before anything is written (the reason stays on the screen until a key).
void Regkdx::check_sales_date() {
  rt.files.get(kParameters, 1);
  last_sales_date_ = common::ControlRecord{rt.files.buffer(kParameters)}.last_sales_date();
  date_text = last_sales_date_;
  common::validate_date(*this);
  if (check_failed != 0) common::end_at_invalid_sales_date(*this, last_sales_date_);
  sales_month = int(plat::text_value(last_sales_date_.substr(2, 2)));
  sales_month_name = std::string(kMonthNames[sales_month - 1]);
  common::get_month_abbreviation(*this);
  sales_day_ = date_day;
  sales_month_abbreviation_ = date_month;
  sales_year_ = date_year;
}

void Regkdx::clear_process_flags() {
  for (int slot : kClearedFlags) {
    process_flag_slot = slot;
    common::clear_process_flag(*this);
  }
}

void Regkdx::stop_run(const std::string& message) {
  // The documents written so far stay, and the inventory module is told of them as after a
  // whole run.
  if (document_written == 1) clear_process_flags();
  status_message = message;
  common::end_run_with_message(*this);
}

std::string Regkdx::warehouse_title(int k) {
  rt.files.get(kTitles, uint32_t(common::TitRecord::kCentreBase + k));
  return common::TitRecord{rt.files.buffer(kTitles)}.title();
}

namespace {
// A title of blanks (or a record past the end of the file, read as zero bytes) names no
// warehouse.
bool titled(std::string_view title) {
  return !plat::bytes_blank(plat::ConstBytes(reinterpret_cast<const uint8_t*>(title.data()), title.size()));
}
}  // namespace

void Regkdx::register_kardex() {
  common::run_inventory_program(*this);
  header_title = "PLANEACION DE COCINA Y BAR";
  centre_width = 79;
  header_subtitle = "Registra cardex";
  common::draw_screen_header(*this);
  rt.screen.color(7, 0);
  // Read anew: the inventory program ran meanwhile. Its checks are those of the start.
  check_sales_date();
  draw_warning_box();
  common::confirm_run_or_cancel(*this);
  exchange_files();
  register_warehouses();
  print_stock_reports();
}

void Regkdx::draw_warning_box() {
  plat::Screen& s = rt.screen;
  s.color(15, 7);
  common::draw_raised_box(s, 9, 10, 55,
                          {"      CUIDADO!!!... PUEDE DUPLICAR LA INFORMACION      ",
                           " El sistema registrar\xA0 todos los movimientos de salida ",
                           " en el cardex y en todos los almacenes de consumo !!!  ",
                           " Se recomienda obtener un respaldo, como seguridad...  ",
                           " !!! Si lo hace 2 veces, duplicar\xA0 la informaci\xA2n !!!  ",
                           " Si no est\xA0 seguro, presione la tecla C.               "});
  s.print_at(10, 17, " CUIDADO!!!... PUEDE DUPLICAR LA INFORMACION ", 16, 15);
  s.print_at(14, 12, "!!! Si lo hace 2 veces, duplicar\xA0 la informaci\xA2n !!!", 4, 7);
  s.print_at(18, 12, "Fecha de venta", 0, 7);
  s.print_at(18, 27, "      ", 16, 15);
  s.print_at(18, 27, last_sales_date_, 16, 15);
  s.print_at(18, 34, sales_day_ + "-" + sales_month_abbreviation_ + "-" + sales_year_, 15, 7);
}

void Regkdx::exchange_files() {
  auto& f = rt.files;
  for (int n : kSharedDataFiles) f.close(n);
  // The inventory module's files belong to it and exist where it is installed: a list or a
  // file that is missing is an error of the installation, never a reason to create one.
  f.open(common::fileno::kInventoryList, common::kInventoryFileListName, common::InventoryFileListRecord::kLength,
         plat::OpenMode::Existing);
  f.get(common::fileno::kInventoryList, 1);
  std::array<std::string, common::InventoryFileListRecord::kNames> names;
  {
    const common::InventoryFileListRecord list{f.buffer(common::fileno::kInventoryList)};
    for (int j = 1; j <= common::InventoryFileListRecord::kNames; ++j) names[size_t(j - 1)] = list.inventory_file_names(j);
  }
  for (int j = 1; j <= common::InventoryFileListRecord::kNames; ++j)
    f.open(common::fileno::kInventoryBase + j, names[size_t(j - 1)], common::inventory_file_record_length(j),
           plat::OpenMode::Existing);
  for (int j : kUnusedInventoryFiles) f.close(common::fileno::kInventoryBase + j);

  f.get(common::fileno::kInventoryControl, 1);
  carried_value_ = common::InventoryControlRecord{f.buffer(common::fileno::kInventoryControl)}.carried_value();

  // The four files named after name 1.
  ingredient_file_name = names[0];
  open_ins_file();
  open_inventory_titles_file();
  open_inventory_lci_file();
  open_cdx_file();
}

void Regkdx::open_ins_file() {
  rt.files.open(kIngredients, common::ins_file_name(ingredient_file_name), common::IngredientRecord::kLength,
                plat::OpenMode::Existing);
  ins_records_ = rt.files.record_count(kIngredients);
}

void Regkdx::open_inventory_titles_file() {
  rt.files.open(kTitles, common::inventory_tit_file_name(ingredient_file_name), common::TitRecord::kLength);
}

void Regkdx::open_inventory_lci_file() {
  rt.files.open(kConsumption, common::inventory_lci_file_name(ingredient_file_name), common::LciRecord::kLength);
  // The run walks the whole consumption file: held to the end, so that a quantification on
  // another station waits ("pd...") instead of zeroing and refilling it under the registration,
  // and a second registration waits for this one instead of reading along with it. The
  // inventory's files keep their record locks: the inventory module works on them meanwhile.
  rt.files.lock_file(kConsumption);
}

void Regkdx::open_cdx_file() {
  // A new inventory has no kardex lines yet: the file is created empty.
  rt.files.open(common::fileno::kCdx, common::cdx_file_name(ingredient_file_name), common::CdxRecord::kLength);
}

void Regkdx::register_warehouses() {
  common::show_run_status(*this, "Creando cardex en inventarios, favor de esperar...");
  next_document_line = 1;
  for (int k = 1; k <= 9; ++k) {
    current_warehouse = k;
    if (!titled(warehouse_title(k))) continue;
    register_warehouse();
  }
}

void Regkdx::register_warehouse() {
  clear_document_lines();
  for (double i = 1; i <= n_ing_; ++i) {
    rt.screen.print_at(kStatusRow, kProgressCol,
                       plat::format_using("ALM #  ###.##%", {double(current_warehouse), i * 100 / n_ing_}), 16, 15);
    take_document_line(i);
    if (next_document_line == kDocumentLines + 1) write_exit_document();
  }
  if (next_document_line != 1) write_exit_document();
}

void Regkdx::take_document_line(double i) {
  auto& f = rt.files;
  // A slot past the end of the INS file holds no ingredient: its zero bytes would otherwise
  // give a line without a code.
  if (i > ins_records_) return;
  f.get(kIngredients, uint32_t(i));
  const common::IngredientRecord ins{f.buffer(kIngredients)};
  if (ins.empty_slot()) return;
  f.get(kConsumption, uint32_t(i));
  const double c = common::LciRecord{f.buffer(kConsumption)}.warehouse_consumption(current_warehouse);
  const double q = purchase_quantity(c, ins.conversion_factor());
  if (q == 0) return;
  DocumentLine& line = document_lines[size_t(next_document_line - 1)];
  line.document_line_code = ins.key_code();
  line.document_line_cost = ins.purchase_unit_cost();
  line.document_line_quantity = q;
  ++next_document_line;
}

void Regkdx::print_stock_reports() {
  common::show_run_status(*this, "Imprimiendo existencias por almacen, favor de esperar...");
  for (int k = 1; k <= 9; ++k) {
    current_warehouse = k;
    stock_title_ = warehouse_title(k);
    if (titled(stock_title_) && warehouse_print_flags_.size() >= size_t(k) && warehouse_print_flags_[size_t(k - 1)] == '1')
      print_warehouse_stock();
  }
  common::erase_progress_box(*this);
}

}  // namespace regkdx
