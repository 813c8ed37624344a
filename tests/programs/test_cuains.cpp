// Program CUAINS on a hand-built installation: the explosion through the three recipe sections
// and both kinds of sub-recipe, the waste percentages, centre k into warehouse k, the bytes of
// the consumption records, the report as printed (read through the printout decoder), the
// bytes of the CSV export, the confirmation and its cancel, the stop at an invalid last sales
// date; and, on a generated installation, that the run which keeps catalogue records in memory
// leaves every byte the same as the run that reads and writes record by record.
#include "quantify/cuains/cuains.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/printout_decoder.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "plat/numfmt.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace fs = std::filesystem;
using Rec = std::vector<uint8_t>;
using testsupport::read_file;

namespace {

constexpr uint8_t kStatus = 0xF0;     // 16 on 15
constexpr uint8_t kKeyCell = 0x1F;    // 15 on 1
constexpr uint8_t kBoxBright = 0x7F;  // 15 on 7
constexpr uint8_t kBoxDark = 0x70;    // 0 on 7
constexpr uint8_t kRedOnGrey = 0x74;  // 4 on 7

// ---------------------------------------------------------------------------------------------
// A small installation written byte by byte through the record views.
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

void put_record(const fs::path& file, int len, int recno, const Rec& r) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  if (!f) {
    std::ofstream(file, std::ios::binary).close();
    f.open(file, std::ios::in | std::ios::out | std::ios::binary);
  }
  f.seekp(std::streamoff(len) * (recno - 1));
  f.write(reinterpret_cast<const char*>(r.data()), std::streamsize(r.size()));
}

Rec record_of(const fs::path& file, int len, int recno) {
  std::string all = read_file(file);
  Rec r(size_t(len), 0);
  const size_t at = size_t(len) * size_t(recno - 1);
  for (size_t i = 0; i < size_t(len) && at + i < all.size(); ++i) r[i] = uint8_t(all[at + i]);
  return r;
}

common::CodeDimensions mini_dims() {
  common::CodeDimensions d;
  d.raw_material_groups = 2;
  d.raw_material_per_group = 5;
  d.labour_groups = 1;
  d.labour_per_group = 3;
  d.equipment_groups = 1;
  d.equipment_per_group = 3;
  d.type4_groups = d.type5_groups = d.concept_groups = 1;
  d.type4_per_group = d.type5_per_group = d.concept_per_group = 5;
  return d;
}

// The consumption records before the run: current slots hold an old run's 99s, the month of
// the last sales date 10 x warehouse, every other byte a pattern, so that any change shows.
Rec old_consumption(int recno) {
  Rec r(936);
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(recno * 13 + i * 7);
  common::LciRecord v{r};
  for (int k = 1; k <= 9; ++k) {
    v.set_warehouse_consumption(k, 99);
    v.set_monthly_consumption(k, 5, 10.0 * k);
  }
  return r;
}

void write_mini_install(const fs::path& dir, const MiniOptions& o = {}) {
  fs::create_directories(dir);
  {
    Rec r(72, ' ');
    common::DataFileListRecord v{r};
    v.set_ingredient_file_name("C:INS001.DAT");
    v.set_type4_file_name("C:SR4001.DAT");
    v.set_concept_file_name("C:CON001.DAT");
    v.set_fifth_file_name("C:QUI001.DAT");
    v.set_parameters_file_name("C:PAR001.DAT");
    v.set_type5_file_name("C:SR5001.DAT");
    put_record(dir / "VORENA.KMN", 72, 1, r);
  }
  for (int n = 1; n <= 249; ++n) {
    Rec r(43, ' ');
    if (n == 244) common::AccessPasswordRecord{r}.set_access_password(o.password);
    put_record(dir / "PSWACC.KMN", 43, n, r);
  }
  {
    Rec r(512, ' ');
    common::ControlRecord v{r};
    v.set_company_name(o.company_name);
    v.set_dimensions(mini_dims());
    v.set_last_sales_date(o.last_sales_date);
    v.set_report_unit(o.report_unit);
    v.set_include_waste(o.include_waste);
    put_record(dir / "PAR001.DAT", 512, 1, r);
  }
  struct Ing {
    int recno;
    const char* code;
    const char* description;
    const char* purchase;
    const char* analysis;
    double factor, cost;
  };
  const std::vector<Ing> ings = {
      {1, "1010001", "CARNES", "", "", 0, 0},
      {2, "1010002", "RES", "KG", "GR", 1000, 0.5},
      {3, "1010003", "CEBOLLA", "KG", "GR", 1000, 0.25},
      {5, "1010005", "SALSA \"BRAVA\"", "LT", "ML", 0, 0.125},
      {6, "1020001", "VERDURAS", "", "", 0, 0},
      {7, "1020002", "LECHUGA", "PZA", "PZA", 1, 3},
      {11, "2010001", "MANO DE OBRA", "", "", 0, 0},
      {12, "2010002", "COCINERO", "HR", "MIN", 60, 1.5},
      {14, "3010001", "EQUIPO", "", "", 0, 0},
      {15, "3010002", "ESTUFA", "HR", "MIN", 60, 0.5},
  };
  for (int n = 1; n <= kIngredients; ++n) {
    Rec r(123, ' ');
    common::IngredientRecord v{r};
    v.set_slot_status(common::kEmptySlot);
    for (const Ing& i : ings) {
      if (i.recno != n) continue;
      v.set_slot_status(0);
      v.set_key_code(i.code);
      v.set_description(i.description);
      v.set_purchase_unit(i.purchase);
      v.set_analysis_unit(i.analysis);
      v.set_conversion_factor(i.factor);
      v.set_analysis_unit_cost(i.cost);
    }
    put_record(dir / "INS001.DAT", 123, n, r);
  }
  auto subrecipe = [&](const char* file, int n, const char* code, std::vector<std::pair<const char*, float>> lines) {
    Rec r(270, ' ');
    common::SubRecipeRecord v{r};
    if (!code) {
      v.set_slot_status(common::kEmptySlot);
    } else {
      v.set_slot_status(0);
      v.set_key_code(code);
      int l = 1;
      for (auto& [c, q] : lines) {
        if (c[0] != ' ') v.set_component_lines(l, c, q);
        ++l;
      }
    }
    put_record(dir / file, 270, n, r);
  };
  for (int n = 1; n <= 5; ++n) {
    if (n == 2)
      subrecipe("SR4001.DAT", n, "4010002",
                {{"1010003", .5f}, {"1010005", 2}, {"1010004", 1}, {"6010002", 1}, {" ", 0}, {"1020002", 9}});
    else
      subrecipe("SR4001.DAT", n, nullptr, {});
    if (n == 2)
      subrecipe("SR5001.DAT", n, "5010002", {{"4010002", 3}, {"1020002", .25f}, {"4010003", 1}, {"5010002", 1}});
    else
      subrecipe("SR5001.DAT", n, nullptr, {});
  }
  for (int n = 1; n <= 5; ++n) {
    Rec r(673, ' ');
    common::ConceptRecord v{r};
    v.set_slot_status(0);
    switch (n) {
      case 1:
        v.set_key_code("6010001");
        v.set_description_line(1, "PLATOS");
        break;
      case 2:
        v.set_key_code("6010002");
        v.set_raw_material_lines(1, "1010002", 2);
        v.set_waste_pcts(1, 10);
        v.set_raw_material_lines(2, "4010002", 1.5f);
        v.set_waste_pcts(2, 5);
        v.set_raw_material_lines(3, "5010002", 2);
        v.set_raw_material_lines(4, "1990002", 1);
        v.set_waste_pcts(4, 50);
        v.set_raw_material_lines(5, "1010004", 1);
        v.set_labour_lines(1, "2010002", .5f);
        v.set_equipment_lines(1, "3010002", .25f);
        for (int l = 6; l <= 10; ++l) v.set_waste_pcts(l, 0);
        for (int l : {3, 5}) v.set_waste_pcts(l, 0);
        break;
      case 3:
        v.set_key_code("6010003");
        v.set_raw_material_lines(2, "1020002", 1);
        v.set_labour_lines(1, "2010002", .1f);
        break;
      case 4:
        v.set_slot_status(common::kEmptySlot);
        v.set_raw_material_lines(1, "1010002", 1);
        break;
      case 5:
        v.set_key_code("6010005");
        v.set_raw_material_lines(1, "1010003", 4);
        v.set_raw_material_lines(2, "1010005", 7);
        v.set_equipment_lines(1, "3010002", .5f);
        for (int l = 1; l <= 10; ++l) v.set_waste_pcts(l, 0);
        break;
    }
    put_record(dir / "CON001.DAT", 673, n, r);
  }
  std::ofstream(dir / "QUI001.DAT", std::ios::binary).close();
  for (int n = 1; n <= 5; ++n) {
    Rec r(941, ' ');  // quantities never written: blanks
    common::LccRecord v{r};
    v.set_plu("0000" + std::to_string(n));
    auto it = o.sales.find(n);
    if (it != o.sales.end())
      for (int k = 1; k <= 9; ++k) v.set_centre_quantities(k, it->second[size_t(k - 1)]);
    put_record(dir / "LCC001.DAT", 941, n, r);
  }
  for (int n = 1; n <= kIngredients; ++n) put_record(dir / "LCI001.DAT", 936, n, old_consumption(n));
}

// A station with CUAINS and the programs outside the system.
struct CuainsStation {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  explicit CuainsStation(cuains::RunOptions options = {}) {
    st.add_outside_stand_ins();
    st.add_program("CUAINS", [options](plat::Runtime& rt) { cuains::run(rt, options); });
  }
  fs::path data(const std::string& name) const { return st.data_dir() / name; }
  Rec lci(int recno) const { return record_of(data("LCI001.DAT"), 936, recno); }
  std::vector<common::printout::Page> pages() const { return common::printout::decode(st.printed()); }
};

// The waste-adjusted factor of a recipe path, as the program must store it.
float with_waste(float q, float w) { return float(((100.0 + double(w)) * double(q)) / 100.0); }

// What the explosion adds: per ingredient record, the factors of concept 2's walk in order.
struct Addition {
  int recno;
  float factor;
};
std::vector<Addition> plato_walk(bool waste) {
  auto f = [&](float q, float w) { return waste ? with_waste(q, w) : q; };
  const float q4a = float(1.5 * 0.5), q4b = float(1.5 * 2.0);      // line quantity 1.5 x type 4
  const float q5 = float(2.0 * 3.0);                               // 2 x type 5's type-4 line
  const float q54a = float(double(q5) * 0.5), q54b = float(double(q5) * 2.0);
  return {
      {2, f(2, 10)},       {3, f(q4a, 5)},   {5, f(q4b, 5)},  // section 1: ingredient, type 4
      {3, f(q54a, 0)},     {5, f(q54b, 0)},                   // type 5 -> its type 4
      {7, f(float(2.0 * 0.25), 0)},                           // type 5's ingredient
      {12, f(.5f, 0)},                                        // section 2, no waste
      {15, f(.25f, 0)},                                       // section 3, no waste
  };
}

// The consumption records after a run on the default sales: bytes 1-72 zeroed, then each
// addition x = factor x quantity sold added to the warehouse's current slot and to its month.
std::map<int, Rec> expected_consumption(bool waste, int runs = 1) {
  std::map<int, Rec> out;
  for (int n = 1; n <= kIngredients; ++n) {
    out[n] = old_consumption(n);
    common::LciRecord v{out[n]};
    v.zero_warehouse_consumption();
  }
  auto add = [&](int recno, int k, double x) {
    common::LciRecord v{out[recno]};
    v.set_warehouse_consumption(k, v.warehouse_consumption(k) + x);
    v.set_monthly_consumption(k, 5, v.monthly_consumption(k, 5) + x);
  };
  for (int run = 1; run <= runs; ++run) {
    for (int n = 1; n <= kIngredients; ++n)
      if (run > 1) common::LciRecord{out[n]}.zero_warehouse_consumption();
    for (int k : {2, 7}) {
      const double sold = k == 2 ? 3 : -1;
      for (const Addition& a : plato_walk(waste)) add(a.recno, k, double(a.factor) * sold);
    }
    add(12, 9, double(waste ? with_waste(.1f, 0) : .1f) * 4);  // ENSALADA's labour line, centre 9
  }
  return out;
}

std::string bytes_diff(const Rec& got, const Rec& want) {
  for (size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i]) return "first difference at byte " + std::to_string(i + 1);
  return "";
}

// ---------------------------------------------------------------------------------------------

TEST(CuainsExplosion, ConsumptionRecordsByteForByte) {
  for (bool waste : {true, false}) {
    for (bool record_at_a_time : {true, false}) {
      SCOPED_TRACE(std::string(waste ? "waste" : "no waste") + (record_at_a_time ? ", record at a time" : ""));
      cuains::RunOptions ro;
      ro.record_at_a_time = record_at_a_time;
      CuainsStation r(ro);
      MiniOptions o;
      o.include_waste = waste ? '1' : '0';
      write_mini_install(r.st.data_dir(), o);
      r.st.keys("1|{Enter}");
      auto out = r.st.run("CUAINS");
      ASSERT_FALSE(out.script_exhausted) << r.st.screen_utf8();
      const auto want = expected_consumption(waste);
      for (int n = 1; n <= kIngredients; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        EXPECT_EQ(bytes_diff(r.lci(n), want.at(n)), "");
      }
    }
  }
}

TEST(CuainsExplosion, WasteAndCentreToWarehouseValues) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  // The raw-material line 2 with waste 10 adds 2.2 (as a 4-byte real) x the quantity sold, into
  // the warehouse of the centre that sold it; centres without sales add nothing.
  Rec res = r.lci(2);
  common::LciRecord v{res};
  EXPECT_EQ(v.warehouse_consumption(2), double(2.2f) * 3);
  EXPECT_EQ(v.warehouse_consumption(7), -double(2.2f));
  for (int k : {1, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(v.warehouse_consumption(k), 0) << k;
  EXPECT_EQ(v.monthly_consumption(2, 5), 20 + double(2.2f) * 3);
  EXPECT_EQ(v.monthly_consumption(7, 5), 70 - double(2.2f));
  // A labour line never takes a waste percentage: .5 x 3 exactly.
  Rec cook = r.lci(12);
  common::LciRecord c{cook};
  EXPECT_EQ(c.warehouse_consumption(2), 1.5);
  EXPECT_EQ(c.warehouse_consumption(9), double(.1f) * 4);
  // Type 5 -> type 4: concept quantity x type-5 quantity x type-4 quantity (2 x 3 x .5 = 3 per
  // unit sold), with the concept line's waste (0), after the type-4 line reached directly
  // (1.5 x .5 with waste 5).
  Rec onion = r.lci(3);
  common::LciRecord o{onion};
  EXPECT_EQ(o.warehouse_consumption(2), 0 + double(with_waste(.75f, 5)) * 3 + 3.0 * 3);
  // Nothing reached the empty slot; the lettuce only through the type-5 line (not through the
  // lines behind the blank line of the type-4 sub-recipe or of the salad's section 1).
  EXPECT_EQ(bytes_diff(r.lci(4), expected_consumption(true).at(4)), "");
  Rec lettuce = r.lci(7);
  common::LciRecord l{lettuce};
  EXPECT_EQ(l.warehouse_consumption(2), .5 * 3);
  EXPECT_EQ(l.warehouse_consumption(9), 0);
}

TEST(CuainsExplosion, SecondRunKeepsCurrentAndAddsTheMonthAgain) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto want = expected_consumption(true, 2);
  for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(bytes_diff(r.lci(n), want.at(n)), "") << "record " << n;
}

// ---------------------------------------------------------------------------------------------

TEST(CuainsScreen, WarningBoxAndConfirmation) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  // A key other than 1, C or Esc is refused and the question comes again; then Esc cancels.
  r.st.keys("x|{Enter}|{Esc}|{Enter}");
  auto out = r.st.run("CUAINS");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(9, 10, 2), "\xDA\xC4");
  EXPECT_EQ(r.st.attr_at(9, 10), kBoxBright);
  EXPECT_EQ(r.st.text_at(10, 15, 44), " CUIDADO!!!... ESTE PROCESO ES MUY DELICADO ");
  EXPECT_EQ(r.st.attr_at(10, 15), kStatus);
  EXPECT_EQ(r.st.text_at(11, 10, 56), "\xB3 El sistema cuantificar\xA0 todos los insumos requeridos \xB3");
  EXPECT_EQ(r.st.attr_at(11, 10), kBoxBright);
  EXPECT_EQ(r.st.text_at(14, 12, 50), "!!!!! Ser\xA0 borrada la cuantificaci\xA2n anterior !!!!");
  EXPECT_EQ(r.st.attr_at(14, 12), kRedOnGrey);
  EXPECT_EQ(r.st.attr_at(12, 65), kBoxDark);
  EXPECT_EQ(r.st.text_at(16, 11, 55), std::string(54, '\xC4') + "\xD9");
  EXPECT_EQ(r.st.attr_at(16, 11), kBoxDark);
  EXPECT_EQ(r.st.attr_at(16, 10), kBoxBright);
  EXPECT_EQ(r.st.text_at(3, 3, 19), "Cuantificar insumos");
  // The cancel ends through the tail: message, key cell right behind it.
  EXPECT_EQ(r.st.text_at(23, 1, 23), " Proceso cancelado...  ");
  EXPECT_EQ(r.st.attr_at(23, 2), kStatus);
  EXPECT_EQ(r.st.attr_at(23, 23), kKeyCell);
  EXPECT_EQ(r.st.count_events("beep"), 2);  // "Invalido..." and the end
  // Nothing was written: no export, no printing, the consumption as it was.
  EXPECT_FALSE(fs::exists(r.data("CUA001.CSV")));
  EXPECT_EQ(r.st.printed(), "");
  for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(r.lci(n), old_consumption(n)) << n;
}

TEST(CuainsScreen, InvalidLastSalesDateStopsBeforeAnythingIsWritten) {
  for (std::string date : {"991301", "990500", "99 506", "990532"}) {
    SCOPED_TRACE(date);
    CuainsStation r;
    MiniOptions o;
    o.last_sales_date = date;
    write_mini_install(r.st.data_dir(), o);
    r.st.keys("1|{Enter}");
    auto out = r.st.run("CUAINS");
    ASSERT_FALSE(out.script_exhausted);
    // One printer line, the reason on the status line with a key awaited after it; not the end
    // message of a run that worked.
    EXPECT_EQ(r.st.printed(), "*** LA ULTIMA FECHA " + date + ", DE VENTA ES INCORRECTA\r\n");
    const std::string reason = "LA ULTIMA FECHA " + date + ", DE VENTA ES INCORRECTA";
    EXPECT_EQ(r.st.text_at(23, 2, int(reason.size())), reason);
    EXPECT_EQ(r.st.attr_at(23, 2), kStatus);
    EXPECT_EQ(r.st.attr_at(23, 2 + int(reason.size())), kKeyCell);
    EXPECT_EQ(r.st.row(23).find("Fin de proceso"), std::string::npos);
    EXPECT_TRUE(r.st.key_source().exhausted());  // the key after the message was read
    EXPECT_FALSE(fs::exists(r.data("CUA001.CSV")));
    for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(r.lci(n), old_consumption(n)) << n;
  }
}

TEST(CuainsScreen, CompletedRunEndsWithFinDeProceso) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  auto out = r.st.run("CUAINS");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(23, 1, 23), " Fin de proceso...     ");
  EXPECT_EQ(r.st.attr_at(23, 23), kKeyCell);
  // The report's progress stood on the status line, not in the box (erased at the end).
  EXPECT_EQ(r.st.text_at(19, 53, 26), std::string(26, ' '));
  const auto& ev = r.st.events();
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[1], "start \\ZIVEDI2\\KARINV");
}

TEST(CuainsScreen, RefusedPasswordEndsBeforeAnyFileIsTouched) {
  CuainsStation r;
  MiniOptions o;
  o.password = "CUA44";
  write_mini_install(r.st.data_dir(), o);
  r.st.keys("CUA45");
  auto out = r.st.run("CUAINS");
  ASSERT_FALSE(out.script_exhausted);
  EXPECT_EQ(r.st.text_at(10, 15, 8), std::string(8, ' '));  // no warning box
  EXPECT_EQ(r.st.count_events("start \\ZIVEDI2\\KARINV"), 0);
  EXPECT_EQ(r.st.printed(), "");
  EXPECT_FALSE(fs::exists(r.data("CUA001.CSV")));
  for (int n = 1; n <= kIngredients; ++n) EXPECT_EQ(r.lci(n), old_consumption(n)) << n;
}

TEST(CuainsScreen, InvalidComputerDateBecomesFirstOfJune93) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.clock().date = "13-45-1999";
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  EXPECT_EQ(r.st.text_at(2, 3, 11), "01-Jun-1993");
  const auto pages = r.pages();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].lines[1].at(2, 16), "FECHA: 01-Jun-93");
  EXPECT_EQ(read_file(r.data("CUA001.CSV")).find("\"01-Jun-93\"\r\n"), 67u);  // the end of the title row
}

// ---------------------------------------------------------------------------------------------
// The report, read through the printout decoder.

const common::printout::Line* find_line(const std::vector<common::printout::Page>& pages, const std::string& code,
                                        int* page = nullptr) {
  for (size_t p = 0; p < pages.size(); ++p)
    for (const auto& l : pages[p].lines)
      if (l.at(2, 7) == code) {
        if (page) *page = int(p) + 1;
        return &l;
      }
  return nullptr;
}

TEST(CuainsReport, PageHeaderAndIngredientLines) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.clock().date = "07-05-1999";
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  ASSERT_EQ(pages.size(), 1u);
  const auto& L = pages[0].lines;
  ASSERT_GE(L.size(), 12u);
  using common::printout::Mode;
  EXPECT_EQ(L[0].bytes, "\x1b!\x08" + std::string(77, '\xCD') + std::string("\x1b!\x00", 3));
  EXPECT_EQ(L[1].bytes, " FECHA: 05-Jul-99" + std::string(51, ' ') + "HOJA:   1");
  EXPECT_EQ(L[2].bytes, "\x1b!(" + std::string(9, ' ') + "CONSUMOS POR ALMACEN");
  // "COCINA DE PRUEBA" (16): column INT((77 - 16) / 2) + 1 = 31, so 29 blanks follow the code.
  EXPECT_EQ(L[3].bytes, std::string("\x1b!\x00", 3) + std::string(29, ' ') + "COCINA DE PRUEBA");
  EXPECT_EQ(L[4].bytes, " PLANEACION DE COCINA Y BAR  Ventas del dia 06-May-99" + std::string(11, ' ') +
                            "Materia prima\x1b!\x04");
  EXPECT_EQ(L[5].text.substr(0, 9), "\u2552\u2550\u2550");
  EXPECT_EQ(L[6].mode, Mode::Condensed);
  // The first group title: a blank line, then the title at column 7 in emphasised print.
  EXPECT_EQ(L[8].bytes, "");
  EXPECT_EQ(L[9].mode, Mode::Emphasised);
  EXPECT_EQ(L[9].at(7, 6), "CARNES");
  EXPECT_EQ(L[9].at(1, 6), "!     ");

  // RES: 2.2 x 3 = 6.60 in warehouse 2, -2.20 in warehouse 7, the others blank; total 4.40.
  const auto* res = find_line(pages, "1010002");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->mode, Mode::Condensed);
  EXPECT_EQ(res->at(1, 1), "!");
  EXPECT_EQ(res->at(10, 27), "RES" + std::string(24, ' '));
  EXPECT_EQ(res->at(38, 4), "GR  ");
  EXPECT_EQ(res->at(42, 9), std::string(9, ' '));
  EXPECT_EQ(res->at(51, 9), "     6.60");
  EXPECT_EQ(res->at(96, 9), "    -2.20");
  EXPECT_EQ(res->at(123, 10), "      4.40");
  EXPECT_EQ(res->columns.size(), 132u);
  // The salsa: 1.5 x 2 x 1.05 and 2 x 3 x 2, times 3 sold in centre 2.
  const auto* salsa = find_line(pages, "1010005");
  ASSERT_NE(salsa, nullptr);
  EXPECT_EQ(salsa->at(10, 27), "SALSA \"BRAVA\"" + std::string(14, ' '));
  EXPECT_EQ(salsa->at(51, 9), "    45.45");
  // No line for an ingredient without consumption, for the empty slot or a title record.
  EXPECT_EQ(find_line(pages, "1010001"), nullptr);
  EXPECT_EQ(find_line(pages, "1010004"), nullptr);
}

TEST(CuainsReport, SubtotalsTotalsAndPageFill) {
  CuainsStation r;
  write_mini_install(r.st.data_dir());
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> t;
  for (const auto& l : pages[0].lines) t.push_back(l.trimmed());
  auto at = [&](const std::string& s) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == s) return int(i);
    return -1;
  };
  const int raw = at("TOTAL         :        4  Materia prima En Unidad de an\xA0lisis");
  ASSERT_GT(raw, 0);
  EXPECT_EQ(t[size_t(raw - 1)], "!");  // ESC "!" 4 and one blank
  EXPECT_EQ(pages[0].lines[size_t(raw)].bytes,
            "TOTAL         :        4  Materia prima En Unidad de an\xA0lisis  ");
  EXPECT_GT(at("TOTAL         :        1  Mano de obra  En Unidad de an\xA0lisis"), raw);
  const int last = at("TOTAL         :        1  Equipo        En Unidad de an\xA0lisis");
  ASSERT_GT(last, raw);
  const int global = at("TOTAL GLOBAL  :        6  Insumos");
  EXPECT_EQ(global, last + 2);
  EXPECT_EQ(t[size_t(global + 1)].substr(0, 18), "COSTO DE VENTA:  $");
  // Page fill, 58 - counter blank lines after the cost. Counted: 4 group titles x 2 lines and 6
  // ingredient lines by the page breaks, then 3 type subtotals x 2 and the global total's 3.
  const int counter = 4 * 2 + 6 + 3 * 2 + 3;
  const size_t fill = pages[0].lines.size() - size_t(global + 2);
  EXPECT_EQ(fill, size_t(58 - counter));
  for (size_t i = size_t(global + 2); i < pages[0].lines.size(); ++i) EXPECT_EQ(pages[0].lines[i].bytes, "");
}

TEST(CuainsReport, PurchaseUnitsConvertAndExportMoreDecimals) {
  CuainsStation r;
  MiniOptions o;
  o.report_unit = '1';
  o.sales = {{5, {3, 0, 0, 0, 0, 0, 0, 0, 0}}};  // PRUEBA: 4 x 3 = 12 g of onion, 7 x 3 = 21 ml of salsa
  write_mini_install(r.st.data_dir(), o);
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const auto pages = r.pages();
  const auto* onion = find_line(pages, "1010003");
  ASSERT_NE(onion, nullptr);
  EXPECT_EQ(onion->at(38, 4), "KG  ");
  EXPECT_EQ(onion->at(42, 9), "     0.01");
  const auto* salsa = find_line(pages, "1010005");  // conversion factor 0 counts as 1
  ASSERT_NE(salsa, nullptr);
  EXPECT_EQ(salsa->at(38, 4), "LT  ");
  EXPECT_EQ(salsa->at(42, 9), "    21.00");
  const std::string csv = read_file(r.data("CUA001.CSV"));
  EXPECT_NE(csv.find("\"1010003\",\"CEBOLLA" + std::string(38, ' ') + "\",\"KG  \",.012,0,0,0,0,0,0,0,0,.012\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\" \",\"TOTAL\",2,\"Materia prima\",\" En \",\"Unidad de compra  \",\" \"\r\n"), std::string::npos);
  // 1.5 minutes of the stove are .025 hours.
  EXPECT_NE(csv.find("\"HR  \",.025,0,0,0,0,0,0,0,0,.025\r\n"), std::string::npos);
  // The cost of sale stays in analysis units: 12 x .25 + 21 x .125 + 1.5 x .5.
  EXPECT_NE(csv.find("\" \",\"COSTO DE VENTA\",6.375\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The export.

TEST(CuainsExport, WholeFileBytes) {
  CuainsStation r;
  MiniOptions o;
  // 12 and 8 g of onion, 21 and 14 ml of salsa, 1.5 and 1 minutes of the stove.
  o.sales = {{5, {3, 0, 0, 0, 0, 0, 0, 0, 2}}};
  write_mini_install(r.st.data_dir(), o);
  r.st.clock().date = "07-05-1999";
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const std::string blank = "\" \",";
  std::string want;
  want += "\"CONSUMOS POR ALMACEN\",";
  for (int i = 0; i < 11; ++i) want += blank;
  want += "\"05-Jul-99\"\r\n";
  want += "\"COCINA DE PRUEBA\"\r\n";
  want += "\"VENTAS DEL DIA\",\" \",\"06-May-99\"\r\n";
  want += "\"INSUMO\",\"DESCRIPCION\",\"UNID\",\"ALM 1\",\"ALM 2\",\"ALM 3\",\"ALM 4\",\"ALM 5\",\"ALM 6\",\"ALM 7\","
          "\"ALM 8\",\"ALM 9\",\"TOTAL\"\r\n";
  want += "\"1010003\",\"CEBOLLA" + std::string(38, ' ') + "\",\"GR  \",12,0,0,0,0,0,0,0,8,20\r\n";
  // A double quote inside a text field is doubled.
  want += "\"1010005\",\"SALSA \"\"BRAVA\"\"" + std::string(32, ' ') + "\",\"ML  \",21,0,0,0,0,0,0,0,14,35\r\n";
  // A change of type closes the type before it; the last type printed has rows of its own.
  want += "\" \",\"TOTAL\",2,\"Materia prima\",\" En \",\"Unidad de an\xA0lisis\",\" \"\r\n";
  want += "\"3010002\",\"ESTUFA" + std::string(39, ' ') + "\",\"MIN \",1.5,0,0,0,0,0,0,0,1,2.5\r\n";
  want += "\" \"\r\n\" \",\"TOTAL\",1,\"Equipo       \",\" EN \",\"Unidad de an\xA0lisis\",\" DE \",\" \"\r\n";
  want += "\" \"\r\n\" \",\"TOTAL GLOBAL\",3,\"INSUMOS\"\r\n";
  want += "\" \",\"COSTO DE VENTA\",10.625\r\n";
  EXPECT_EQ(read_file(r.data("CUA001.CSV")), want);
}

TEST(CuainsExport, NothingPrintedLeavesOnlyTheHeaderRows) {
  CuainsStation r;
  MiniOptions o;
  o.sales = {};
  write_mini_install(r.st.data_dir(), o);
  testsupport::write_file(r.data("CUA001.CSV"), "left over from an earlier run\r\n");
  r.st.keys("1|{Enter}");
  r.st.run("CUAINS");
  const std::string csv = read_file(r.data("CUA001.CSV"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
  EXPECT_EQ(csv.find("left over"), std::string::npos);
  EXPECT_EQ(r.st.printed(), "");  // no page, no fill
}

// ---------------------------------------------------------------------------------------------
// The run that keeps catalogue records in memory against the run record by record, on a
// generated installation of some hundreds of concepts with sales in all nine centres.

std::map<std::string, std::string> all_files(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().filename().string()] = read_file(e.path());
  return m;
}

TEST(CuainsCache, SameBytesAsRecordAtATime) {
  struct Result {
    std::map<std::string, std::string> files;
    std::string printed;
    cuains::IoCounts counts;
  };
  auto run = [](bool record_at_a_time, uint8_t unit) {
    Result res;
    cuains::RunOptions ro;
    ro.record_at_a_time = record_at_a_time;
    ro.counts = &res.counts;
    CuainsStation r(ro);
    sample::Options so;
    so.size = 600;
    so.seed = 7;
    so.with_sales = true;
    const sample::Summary sum = sample::write_installation(r.dir.path(), so);
    {
      // Purchase units and the waste, so that both paths of the report and the explosion count.
      const std::string par = plat::rtrim(sum.parameters_file_name);
      const fs::path par_file = r.st.data_dir() / par.substr(par.find(':') == std::string::npos ? 0 : par.find(':') + 1);
      Rec c = record_of(par_file, 512, 1);
      common::ControlRecord v{c};
      v.set_report_unit(unit);
      v.set_include_waste('1');
      put_record(par_file, 512, 1, c);
    }
    r.st.keys("1|{Enter}");
    auto out = r.st.run("CUAINS");
    EXPECT_FALSE(out.script_exhausted);
    res.files = all_files(r.st.data_dir());
    res.printed = r.st.printed();
    return res;
  };
  for (uint8_t unit : {'0', '1'}) {
    const Result slow = run(true, unit);
    const Result fast = run(false, unit);
    ASSERT_EQ(slow.files.size(), fast.files.size());
    for (const auto& [name, bytes] : slow.files) {
      ASSERT_TRUE(fast.files.count(name)) << name;
      EXPECT_TRUE(fast.files.at(name) == bytes) << name << " differs";
    }
    EXPECT_TRUE(fast.printed == slow.printed);
    // Several pages, each opened by the header with its own page number.
    const auto pages = common::printout::decode(fast.printed);
    ASSERT_GT(pages.size(), 3u);
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_GT(pages[p].lines.size(), 8u);
      EXPECT_EQ(pages[p].lines[0].bytes.substr(3, 3), "\xCD\xCD\xCD");
      EXPECT_EQ(pages[p].lines[1].at(69, 9), plat::format_using("HOJA: ###", {double(p + 1)}));
    }
    EXPECT_LT(fast.counts.reads + fast.counts.writes, (slow.counts.reads + slow.counts.writes) / 3);
  }
}

// ---------------------------------------------------------------------------------------------
// The record layouts of the files beside the catalogues, against hand-built bytes.

std::string le64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  std::string s;
  for (int i = 0; i < 8; ++i) s += char(uint8_t(u >> (8 * i)));
  return s;
}

TEST(CuainsRecords, ConsumptionRecordLayout) {
  Rec b(936, 0xAA);
  common::LciRecord v{b};
  v.zero_warehouse_consumption();
  v.set_warehouse_consumption(3, 1.5);
  v.set_monthly_consumption(2, 12, -2.25);
  Rec want(936, 0xAA);
  std::fill(want.begin(), want.begin() + 72, 0);
  const std::string w3 = le64(1.5), m212 = le64(-2.25);
  std::copy(w3.begin(), w3.end(), want.begin() + 16);          // bytes 17-24
  std::copy(m212.begin(), m212.end(), want.begin() + 256);     // 73 + 96 + 88 = byte 257
  EXPECT_EQ(b, want);
  // Reading: warehouse 9, month 1 at bytes 841-848; warehouse 1, month 12 at 161-168.
  const std::string x = le64(7.75), y = le64(1e300);
  std::copy(x.begin(), x.end(), b.begin() + 840);
  std::copy(y.begin(), y.end(), b.begin() + 160);
  EXPECT_EQ(v.monthly_consumption(9, 1), 7.75);
  EXPECT_EQ(v.monthly_consumption(1, 12), 1e300);
  std::fill(b.begin() + 64, b.begin() + 72, ' ');  // a slot of blanks reads as 0
  EXPECT_EQ(v.warehouse_consumption(9), 0);
}

TEST(CuainsRecords, PluLocationAndTsaLayouts) {
  std::string plc = "12345" "6010002" "xy";
  common::PlcRecord p{plat::Bytes(reinterpret_cast<uint8_t*>(plc.data()), plc.size())};
  EXPECT_EQ(p.plu(), "12345");
  EXPECT_EQ(p.key_code(), "6010002");
  p.set_plu("9");
  EXPECT_EQ(plc, "9    6010002xy");

  Rec vpl(936, 0x11);
  common::VplRecord v{vpl};
  v.set_location_quantities(9, 2.5);
  EXPECT_EQ(std::string(vpl.begin() + 64, vpl.begin() + 72), le64(2.5));
  EXPECT_EQ(vpl[63], 0x11);
  EXPECT_EQ(vpl[72], 0x11);
  EXPECT_EQ(v.block(1).data(), vpl.data() + 72);
  EXPECT_EQ(v.block(9).data(), vpl.data() + 840);
  EXPECT_EQ(v.block(9).size(), 96u);

  std::string tsa = "ABcd";
  common::TsaRecord t{plat::Bytes(reinterpret_cast<uint8_t*>(tsa.data()), tsa.size())};
  EXPECT_EQ(t.first_pair(), "AB");
  EXPECT_EQ(t.third_byte(), 'c');
  EXPECT_EQ(t.fourth_byte(), 'd');
}

TEST(CuainsRecords, ExportRows) {
  struct Case {
    std::string got, want;
  };
  const std::array<double, 9> q = {1, 0, -.5, 0, 0, 0, 0, 0, 1e20};
  const std::vector<Case> cases = {
      {common::cua_company_row("LA \"CASA\" \"\""), "\"LA \"\"CASA\"\" \"\"\"\"\"\r\n"},
      {common::cua_sales_date_row("06-May-99"), "\"VENTAS DEL DIA\",\" \",\"06-May-99\"\r\n"},
      {common::cua_ingredient_row("1010002", "RES ", "GR  ", q, 1e20),
       "\"1010002\",\"RES \",\"GR  \",1,0,-.5,0,0,0,0,0,1E+20,1E+20\r\n"},
      {common::cua_type_subtotal_row(16777217, "Equipo       ", "Unidad de compra  "),
       "\" \",\"TOTAL\",1.677722E+07,\"Equipo       \",\" En \",\"Unidad de compra  \",\" \"\r\n"},
      {common::cua_cost_of_sale_row(1234567.125), "\" \",\"COSTO DE VENTA\",1234567.125\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
