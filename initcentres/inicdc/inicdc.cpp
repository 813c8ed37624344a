// INICDC: program start, the warning and confirmation, the zeroing passes over the centre
// sales and location files (one record of each per concept slot) and over the consumption
// file (one record per ingredient slot), and the end.
#include "initcentres/inicdc/inicdc.hpp"

#include <source_location>

#include "common/centre_files.hpp"
#include "common/dates.hpp"
#include "common/print_frame.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"

namespace inicdc {

using common::fileno::kCentreSales;
using common::fileno::kConsumption;
using common::fileno::kDataFileList;
using common::fileno::kLocations;

namespace {

constexpr std::string_view kProgressPicture = "###.##%   ";

// Record r of a file read, its quantities zeroed through the record's own view and written
// back whole; a failing access is reported at the caller's line.
template <class Record>
void zero_quantities(plat::FileTable& f, int file, uint32_t r, void (Record::*zero)(),
                     std::source_location loc = std::source_location::current()) {
  f.get(file, r, loc);
  (Record{f.buffer(file, loc)}.*zero)();
  f.put(file, r, loc);
}

// One pass over records 1 to n, the progress shown before each record is worked.
template <class ZeroRecord>
void zero_pass(common::Context& cx, long long n, ZeroRecord zero_record) {
  for (long long r = 1; r <= n; ++r) {
    common::show_run_progress(cx, double(r), double(n), kProgressPicture);
    zero_record(uint32_t(r));
  }
}

}  // namespace

void run(plat::Runtime& rt) {
  Inicdc program(rt);
  program.initialise_centres();
}

void Inicdc::initialise_centres() {
  common::install_trap_error(*this);
  access_password_record = common::pswrec::kInicdc;
  common::check_access_password(*this);
  // A refused password leaves the system-state flag alone, as in every working program: a
  // "1" would let the next sign-on skip the system password.
  common::end_when_access_refused(*this);

  take_date_of_the_day();
  open_files();
  common::read_company_and_dimensions(*this);
  rt.files.close(kDataFileList);
  common::end_when_dimensions_unaddressable(*this);

  zero_sales_and_consumption();
  status_message = "Fin de proceso...    ";
  common::end_run_with_message(*this);
}

void Inicdc::take_date_of_the_day() {
  // An invalid computer date leaves the date of the day empty: the header is all it is used
  // for, and a made-up date there would look like a real one.
  date_text = common::computer_date(rt);
  common::validate_date(*this);
  if (check_failed != 0) return;
  common::get_month_abbreviation(*this);
  today_day = date_day;
  today_month_name = date_month;
  today_year = date_year;
}

void Inicdc::open_files() {
  common::read_data_file_list(*this);
  common::open_data_files(*this);
  common::open_centre_and_consumption_files(*this);
}

void Inicdc::zero_sales_and_consumption() {
  common::run_inventory_program(*this);
  header_title = "PLANEACION DE COCINA Y BAR";
  header_subtitle = "Iniciar CDC";
  common::draw_screen_header(*this);
  draw_warning_box();
  common::confirm_run_or_cancel(*this);
  // Each pass rewrites its files whole: held until the end, so that a capture, a quantification
  // or another initialisation on another station waits ("pd...") instead of writing between
  // the passes, and a report does not read a half-zeroed file.
  rt.files.lock_file(kCentreSales);
  rt.files.lock_file(kLocations);
  rt.files.lock_file(kConsumption);

  const common::CodeDimensions& dims = dimensions;
  common::show_run_status(*this, "Inicializando CDC y LOC, favor de esperar...");
  zero_concept_records((long long)common::concept_slot_count(dims));
  common::show_run_status(*this, "Inicializando almacenes de insumos, favor de esperar...");
  zero_ingredient_records((long long)common::ingredient_slot_count(dims));
}

void Inicdc::draw_warning_box() {
  common::draw_run_warning(*this,
                           {"      CUIDADO!!!... ESTE PROCESO ES MUY DELICADO      ",
                            " El sistema grabar\xA0 un cero en todos los centros de   ",
                            " consumo, y todos los almacenes !!!                   ",
                            " Se recomienda obtener un respaldo, como seguridad... ",
                            " !!!! Ser\xA0 borrada toda la informaci\xA2n capturada !!!! ",
                            " Si no est\xA0 seguro, presione la tecla C.              "},
                           "!!!! Ser\xA0 borrada toda la informaci\xA2n capturada !!!!");
}

void Inicdc::zero_concept_records(long long n) {
  zero_pass(*this, n, [&f = rt.files](uint32_t r) {
    zero_quantities(f, kCentreSales, r, &common::LccRecord::zero_centre_quantities);
    zero_quantities(f, kLocations, r, &common::VplRecord::zero_location_quantities);
  });
}

void Inicdc::zero_ingredient_records(long long m) {
  zero_pass(*this, m, [&f = rt.files](uint32_t r) {
    zero_quantities(f, kConsumption, r, &common::LciRecord::zero_warehouse_consumption);
  });
}

}  // namespace inicdc
