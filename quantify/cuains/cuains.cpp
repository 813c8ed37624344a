// CUAINS: program start, the warning and confirmation, the check of the last sales date, the
// export file with its header rows, the reset of the current consumption, and the end.
#include "quantify/cuains/cuains.hpp"

#include <algorithm>

#include "common/centre_files.hpp"
#include "common/dates.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"

namespace cuains {

using common::fileno::kConcepts;
using common::fileno::kConsumption;
using common::fileno::kDataFileList;
using common::fileno::kExport;
using common::fileno::kIngredients;
using common::fileno::kParameters;
using common::fileno::kPlu;
using common::fileno::kType4;
using common::fileno::kType5;

namespace {

// Beyond this many ingredient slots the consumption is not built in memory (18 reals a slot).
constexpr double kKeptConsumptionLimit = 200000;

}  // namespace

void run(plat::Runtime& rt) { run(rt, RunOptions{}); }

void run(plat::Runtime& rt, const RunOptions& options) {
  Cuains program(rt, options);
  program.quantify_ingredients();
}

Cuains::Cuains(plat::Runtime& runtime, const RunOptions& options)
    : Context(runtime), options_(options), frame_(*this, [this] { print_quantification_header(); }) {}

void Cuains::get(int file, long long recno) {
  rt.files.get(file, uint32_t(recno));
  count_read();
}

void Cuains::put(int file, long long recno) {
  rt.files.put(file, uint32_t(recno));
  if (!options_.counts) return;
  ++options_.counts->writes;
  ++options_.counts->accesses;
}

void Cuains::count_read() {
  if (!options_.counts) return;
  ++options_.counts->reads;
  ++options_.counts->accesses;
}

void Cuains::get(std::optional<plat::BlockReader>& pass, int file, long long recno) {
  if (pass)
    pass->get(uint32_t(recno));
  else
    get(file, recno);
}

void Cuains::count_pass(const std::optional<plat::BlockReader>& pass) {
  if (!options_.counts || !pass) return;
  options_.counts->reads += pass->records;
  options_.counts->accesses += pass->accesses;
}

void Cuains::count_pass(const plat::RewritePass& pass) {
  if (!options_.counts) return;
  options_.counts->reads += pass.records;
  options_.counts->writes += pass.records;
  options_.counts->accesses += pass.accesses;
}

void Cuains::quantify_ingredients() {
  common::install_trap_error(*this);
  access_password_record = common::pswrec::kCuains;
  common::check_access_password(*this);
  common::end_when_access_refused(*this);

  take_date_of_the_day();
  rt.printer.set_width(common::kPrinterLineWidth);
  open_files();
  read_parameters();
  rt.files.close(kDataFileList);
  common::end_when_dimensions_unaddressable(*this);

  run_quantification();
  if (run_stopped_) common::end_at_invalid_sales_date(*this, last_sales_date_);
  print_quantification_report();
  status_message = "Fin de proceso...    ";
  common::end_run_with_message(*this);
}

void Cuains::take_date_of_the_day() {
  common::take_date_of_the_day(*this);
  run_day_ = today_day;
  run_month_name_ = today_month_name;
  run_year_ = today_year;
}

void Cuains::open_files() {
  auto& f = rt.files;
  // The list of data-file names belongs to the installation: without it there is nothing to
  // quantify, and an empty list made up here would only name files that do not exist.
  common::read_data_file_list(*this);
  count_read();
  common::open_data_files(*this);
  common::open_centre_and_consumption_files(*this);
  f.open(kPlu, common::plc_file_name(concept_file_name), common::PlcRecord::kLength);
}

void Cuains::read_parameters() {
  common::read_company_and_dimensions(*this);
  count_read();
  const common::ControlRecord c{rt.files.buffer(kParameters)};
  report_unit_ = c.report_unit();
  include_waste_ = c.include_waste();
  n_ing_ = common::ingredient_slot_count(dimensions);
  n_con_ = common::concept_slot_count(dimensions);
}

void Cuains::draw_warning_box() {
  common::draw_run_warning(*this,
                           {"      CUIDADO!!!... ESTE PROCESO ES MUY DELICADO      ",
                            " El sistema cuantificar\xA0 todos los insumos requeridos ",
                            " en la venta capturada !!! Se crea archivo CUAxxx.CSV ",
                            " Se recomienda obtener un respaldo, como seguridad... ",
                            " !!!!! Ser\xA0 borrada la cuantificaci\xA2n anterior !!!!   ",
                            " Si no est\xA0 seguro, presione la tecla C.              "},
                           "!!!!! Ser\xA0 borrada la cuantificaci\xA2n anterior !!!!");
}

void Cuains::run_quantification() {
  common::run_inventory_program(*this);
  header_title = "PLANEACION DE COCINA Y BAR";
  centre_width = 79;
  header_subtitle = "Cuantificar insumos";
  common::draw_screen_header(*this);
  draw_warning_box();

  common::confirm_run_or_cancel(*this);
  // The run zeroes and then adds to every consumption record: held for the whole run, so that
  // a second run on another station waits ("pd...") until this one has ended instead of both
  // zeroing and both adding, and a report does not read a half-made file.
  rt.files.lock_file(kConsumption);

  get(kParameters, 1);
  last_sales_date_ = common::ControlRecord{rt.files.buffer(kParameters)}.last_sales_date();
  sales_month_ = int(plat::text_value(last_sales_date_.substr(2, 2)));
  date_text = last_sales_date_;
  common::validate_date(*this);
  if (check_failed != 0) {
    run_stopped_ = true;
    return;
  }
  common::get_month_abbreviation(*this);
  sales_day_ = date_day;
  sales_month_name_ = date_month;
  sales_year_ = date_year;

  common::show_run_status(*this, "Inicializando almacenes, favor de esperar...");
  open_export();
  reset_current_consumption();
  common::show_run_status(*this, "Cuantificando insumos, favor de esperar...");
  quantify_sales();
}

void Cuains::open_export() {
  // Opened, closed, deleted and opened again: whatever an earlier run or another program left
  // under the name, the export starts empty.
  export_name_ = common::cua_csv_file_name(ingredient_file_name);
  rt.seq.open_output(kExport, export_name_);
  rt.seq.close(kExport);
  rt.files.kill(export_name_);
  rt.seq.open_output(kExport, export_name_);
  const std::string today = run_day_ + "-" + run_month_name_ + "-" + run_year_;
  write_export(common::cua_title_row(today));
  write_export(common::cua_company_row(company_name));
  write_export(common::cua_sales_date_row(sales_day_ + "-" + sales_month_name_ + "-" + sales_year_));
  write_export(common::cua_column_names_row());
}

void Cuains::write_export(const std::string& bytes) { rt.seq.write(kExport, bytes); }

void Cuains::reset_current_consumption() {
  // The records the file has are all zeroed; it grows only up to the records the ingredient
  // file can name: beyond its end no addition ever lands, and zeroing there would only grow
  // the consumption file.
  const double have = std::max(rt.files.record_count(kConsumption), rt.files.record_count(kIngredients));
  const double last = std::min(n_ing_, have);
  // The consumption built in memory starts from what this pass leaves: the current consumption
  // zeroed, the month's as found.
  keeps_consumption_ = !options_.record_at_a_time && n_ing_ <= kKeptConsumptionLimit;
  if (options_.record_at_a_time) {
    for (long long i = 1; i <= (long long)last; ++i) {
      common::show_run_progress(*this, double(i), last, reset_progress_);
      get(kConsumption, i);
      common::LciRecord{rt.files.buffer(kConsumption)}.zero_warehouse_consumption();
      put(kConsumption, i);
    }
    return;
  }
  if (keeps_consumption_) built_.start(last);
  if (last < 1) return;
  plat::RewritePass pass;
  pass.run(rt.files, kConsumption, 1, uint32_t(last), [&](uint32_t i, std::span<uint8_t> bytes) {
    common::show_run_progress(*this, double(i), last, reset_progress_);
    common::LciRecord r{bytes};
    r.zero_warehouse_consumption();
    if (keeps_consumption_) keep_month_as_reset(int(i), r);
  });
  count_pass(pass);
}

}  // namespace cuains
