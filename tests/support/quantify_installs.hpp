// The two hand-built installations of the quantification's tests, written byte by byte
// through the record views into one data folder, and the record helpers they use.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/records.hpp"
#include "tests/support/temp_dir.hpp"

namespace testsupport {

// Records are written and read with put_record and record_of (temp_dir.hpp).

// An ingredient record of a test installation; none is an empty slot.
struct FixtureIngredient {
  const char *code, *description, *purchase, *analysis;
  double factor, cost;
};

// An ingredient record at record n of INS001.DAT; null is an empty slot.
void put_ingredient(const std::filesystem::path& dir, int n, const FixtureIngredient* i);
// A sub-recipe record: no code is an empty slot; a line whose code begins with a blank is left
// as blanks (the end of the list).
using ComponentLines = std::vector<std::pair<const char*, float>>;
void put_subrecipe(const std::filesystem::path& dir, const char* file, int n, const char* code,
                   const ComponentLines& lines);
// VORENA.KMN naming the six data files of the test installations.
void write_data_file_list(const std::filesystem::path& dir);

// ---------------------------------------------------------------------------------------------
// A small installation written byte by byte through the record views (write_mini_install).
//
// Dimensions: raw material 2 groups of 5 (records 1-10), labour 1 of 3 (11-13), equipment 1 of
// 3 (14-16); type-4, type-5 and concepts 1 group of 5 each.
//
// Ingredients (record: code, description, purchase/analysis unit, factor, analysis cost):
//   1 1010001 CARNES (group title)     2 1010002 RES KG/GR 1000 0.5
//   3 1010003 CEBOLLA KG/GR 1000 0.25  4 empty slot
//   5 1010005 SALSA "BRAVA" LT/ML 0 (taken as 1) 0.125
//   6 1020001 VERDURAS (title)         7 1020002 LECHUGA PZA/PZA 1 3
//  11 2010001 MANO DE OBRA (title)    12 2010002 COCINERO HR/MIN 60 1.5
//  14 3010001 EQUIPO (title)          15 3010002 ESTUFA HR/MIN 60 0.5
// Type 4:  2 4010002 SALSA: 1010003 x .5, 1010005 x 2, 1010004 x 1 (empty slot), 6010002 x 1
//          (no ingredient), a blank line, then 1020002 x 9 (behind the end, never read)
//          3 4010003: empty slot
// Type 5:  2 5010002 GUARNICION: 4010002 x 3, 1020002 x .25, 4010003 x 1 (empty), 5010002 x 1
//          (a type-5 line in a type-5: no ingredient)
// Concepts: 1 6010001 PLATOS (title, no lines)
//          2 6010002 PLATO: section 1 1010002 x 2 waste 10, 4010002 x 1.5 waste 5,
//            5010002 x 2, 1990002 x 1 (group 99: outside the dimensions), 1010004 x 1 (empty);
//            section 2 2010002 x .5; section 3 3010002 x .25
//          3 6010003 ENSALADA: section 1 begins with a blank line (1020002 x 1 behind it);
//            section 2 2010002 x .1
//          4 empty slot (its centre sales are never read)
//          5 6010005 PRUEBA: section 1 1010003 x 4, 1010005 x 7; section 3 3010002 x .5
constexpr int kIngredients = 16;

struct MiniOptions {
  std::string company_name = "COCINA DE PRUEBA";
  std::string password = "     ";  // record 244 of PSWACC.KMN
  std::string last_sales_date = "990506";
  uint8_t report_unit = '0';
  uint8_t include_waste = '1';
  // concept record -> nine quantities sold
  std::map<int, std::array<double, 9>> sales = {
      {2, {0, 3, 0, 0, 0, 0, -1, 0, 0}}, {3, {0, 0, 0, 0, 0, 0, 0, 0, 4}}, {4, {100, 0, 0, 0, 0, 0, 0, 0, 0}}};
};

common::CodeDimensions mini_dims();
// The consumption records before the run: current slots hold an old run's 99s, the month of
// the last sales date 10 x warehouse, every other byte a pattern, so that any change shows.
Rec old_consumption(int recno);
void write_mini_install(const std::filesystem::path& dir, const MiniOptions& o = {});

// ---------------------------------------------------------------------------------------------
// A second installation (write_hand_install) whose every expected value the tests work out by
// hand, one recipe
// line of each kind: raw material with waste, a type-4 sub-recipe through a raw-material line
// with waste, labour, equipment, and a type-5 sub-recipe (holding a type-4 one and an
// ingredient) through a raw-material line with waste.
//
// Dimensions: raw material 1 group of 4 (records 1-4), labour 1 of 2 (5-6), equipment 1 of 2
// (7-8); type-4, type-5 1 group of 2; concepts 1 group of 4.
//   ingredients   1 1010001 MATERIA PRIMA (title)   2 1010002 HARINA  KG/GR  1000  .25
//                 3 1010003 ACEITE LT/ML 0 (= 1) .5 4 1010004 SAL     KG/GR   500  .125
//                 5 2010001 MANO DE OBRA (title)    6 2010002 PANADERO HR/MIN  60  2
//                 7 3010001 EQUIPO (title)          8 3010002 HORNO    HR/MIN  60  1
//   type 4        2 4010002 MASA: HARINA x .5, SAL x .25
//   type 5        2 5010002 RELLENO: MASA x 3, ACEITE x .125
//   concepts      1 6010001 PANES (title, sold 5 in centre 5: no lines, adds nothing)
//                 2 6010002 PAN CASERO: section 1 HARINA x 2 waste 10, MASA x 2 waste 50;
//                   section 2 PANADERO x .5; section 3 HORNO x .25. Sold 2 in centre 1 and 3
//                   in centre 4.
//                 3 6010003 BOLLO: section 1 RELLENO x 2 waste 100. Sold 4 in centre 9.
//                 4 6010004 SERVICIO: section 2 PANADERO x 1 (sold only where a test says)
//
// Per unit sold (include_waste "1"):
//   PAN CASERO  HARINA 110 x 2 / 100 = 2.2, as a 4-byte real 2.2000000476837158203125
//               MASA 2 x .5 = 1 and 2 x .25 = .5, with waste 50: HARINA 1.5, SAL .75
//               PANADERO .5 (the 10 of raw-material line 1 does not apply), HORNO .25
//   BOLLO       RELLENO 2 x 3 = 6 of MASA: HARINA 6 x .5 = 3, SAL 6 x .25 = 1.5; ACEITE
//               2 x .125 = .25; waste 100 doubles all three: HARINA 6, SAL 3, ACEITE .5
// Current consumption (warehouse k = centre k):
//   HARINA    w1 2.2000000476837158203125 x 2 + 1.5 x 2 = 7.400000095367431640625
//             w4 2.2000000476837158203125 x 3 + 1.5 x 3 = 11.1000001430511474609375
//             w9 6 x 4 = 24
//   ACEITE    w9 .5 x 4 = 2
//   SAL       w1 .75 x 2 = 1.5    w4 .75 x 3 = 2.25    w9 3 x 4 = 12
//   PANADERO  w1 .5 x 2 = 1       w4 .5 x 3 = 1.5
//   HORNO     w1 .25 x 2 = .5     w4 .25 x 3 = .75
// The month of the last sales date (May) held 100 in every warehouse before the run.

struct HandOptions {
  uint8_t report_unit = '0';
  uint8_t include_waste = '1';
  std::string last_sales_date = "990506";
  std::map<int, std::array<double, 9>> sales = {
      {1, {0, 0, 0, 0, 5, 0, 0, 0, 0}}, {2, {2, 0, 0, 3, 0, 0, 0, 0, 0}}, {3, {0, 0, 0, 0, 0, 0, 0, 0, 4}}};
  // The dimensions of raw material, labour and equipment; 0 groups leave the type out.
  int raw_groups = 1, labour_groups = 1, equipment_groups = 1, concept_groups = 1;
  // BOLLO's line (RELLENO x quantity, waste), RELLENO's MASA line and MASA's HARINA line.
  float bollo_quantity = 2, bollo_waste = 100, relleno_masa = 3, masa_harina = .5f;
};

constexpr int kHandIngredients = 8;

// The consumption record before the run: a byte pattern, 99 in every current slot, 100 in
// May of every warehouse.
Rec hand_old_consumption(int recno);
void write_hand_install(const std::filesystem::path& dir, const HandOptions& o = {});

}  // namespace testsupport
