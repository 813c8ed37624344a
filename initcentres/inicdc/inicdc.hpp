// INICDC, the centre initialisation: after a warning and the user's "1", the centre
// quantities of every concept, the location quantities of every concept and the current
// warehouse consumption of every ingredient become zero; nothing else of those records
// changes. It reads no hand-off record: the date comes from the computer, the data-file names
// from the data-file list, the company and the dimensions from the control record.
#pragma once
#include "common/context.hpp"
#include "plat/runtime.hpp"

namespace inicdc {

// The program's entry.
void run(plat::Runtime& rt);

class Inicdc : public common::Context {
 public:
  explicit Inicdc(plat::Runtime& runtime) : Context(runtime) {}

  [[noreturn]] void initialise_centres();

 private:
  void take_date_of_the_day();
  void open_files();
  // The warning, the confirmation and the two zeroing passes; a cancel ends the program here.
  void zero_sales_and_consumption();
  void draw_warning_box();
  void zero_concept_records(long long n);
  void zero_ingredient_records(long long m);
};

}  // namespace inicdc
