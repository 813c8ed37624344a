#include "tests/support/quantify_installs.hpp"

#include <fstream>

#include "common/records_quantify.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/temp_dir.hpp"

namespace testsupport {

namespace fs = std::filesystem;
using bytes::d8;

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

void put_ingredient(const fs::path& dir, int n, const FixtureIngredient* i) {
  Rec r(123, ' ');
  common::IngredientRecord v{r};
  v.set_slot_status(common::kEmptySlot);
  if (i) {
    v.set_slot_status(0);
    v.set_key_code(i->code);
    v.set_description(i->description);
    v.set_purchase_unit(i->purchase);
    v.set_analysis_unit(i->analysis);
    v.set_conversion_factor(i->factor);
    v.set_analysis_unit_cost(i->cost);
  }
  put_record(dir / "INS001.DAT", 123, n, r);
}

void put_subrecipe(const fs::path& dir, const char* file, int n, const char* code, const ComponentLines& lines) {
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
}

void write_data_file_list(const fs::path& dir) {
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

void write_mini_install(const fs::path& dir, const MiniOptions& o) {
  fs::create_directories(dir);
  write_data_file_list(dir);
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
    FixtureIngredient ingredient;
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
    const FixtureIngredient* found = nullptr;
    for (const Ing& i : ings)
      if (i.recno == n) found = &i.ingredient;
    put_ingredient(dir, n, found);
  }
  for (int n = 1; n <= 5; ++n) {
    if (n == 2)
      put_subrecipe(dir, "SR4001.DAT", n, "4010002",
                    {{"1010003", .5f}, {"1010005", 2}, {"1010004", 1}, {"6010002", 1}, {" ", 0}, {"1020002", 9}});
    else
      put_subrecipe(dir, "SR4001.DAT", n, nullptr, {});
    if (n == 2)
      put_subrecipe(dir, "SR5001.DAT", n, "5010002",
                    {{"4010002", 3}, {"1020002", .25f}, {"4010003", 1}, {"5010002", 1}});
    else
      put_subrecipe(dir, "SR5001.DAT", n, nullptr, {});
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


Rec hand_old_consumption(int recno) {
  Rec r(936);
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(recno * 31 + i * 3);
  for (int k = 0; k < 9; ++k) {
    const std::string cur = d8(99), may = d8(100);
    std::copy(cur.begin(), cur.end(), r.begin() + 8 * k);
    std::copy(may.begin(), may.end(), r.begin() + 72 + 96 * k + 32);  // month 5: bytes 33-40 of the block
  }
  return r;
}

void write_hand_install(const fs::path& dir, const HandOptions& o) {
  fs::create_directories(dir);
  write_data_file_list(dir);
  for (int n = 1; n <= 249; ++n) put_record(dir / "PSWACC.KMN", 43, n, Rec(43, ' '));
  put_record(dir / "SISTEMA.KMN", 1, 1, Rec(1, '0'));
  {
    Rec r(512, ' ');
    common::ControlRecord v{r};
    v.set_company_name("PANADERIA LA ESPIGA");
    common::CodeDimensions d;
    d.raw_material_groups = int16_t(o.raw_groups);
    d.raw_material_per_group = 4;
    d.labour_groups = int16_t(o.labour_groups);
    d.labour_per_group = 2;
    d.equipment_groups = int16_t(o.equipment_groups);
    d.equipment_per_group = 2;
    d.type4_groups = d.type5_groups = 1;
    d.type4_per_group = d.type5_per_group = 2;
    d.concept_groups = int16_t(o.concept_groups);
    d.concept_per_group = 4;
    v.set_dimensions(d);
    v.set_last_sales_date(o.last_sales_date);
    v.set_report_unit(o.report_unit);
    v.set_include_waste(o.include_waste);
    put_record(dir / "PAR001.DAT", 512, 1, r);
  }
  const FixtureIngredient ings[kHandIngredients] = {
      {"1010001", "MATERIA PRIMA", "", "", 0, 0}, {"1010002", "HARINA", "KG", "GR", 1000, .25},
      {"1010003", "ACEITE", "LT", "ML", 0, .5},   {"1010004", "SAL", "KG", "GR", 500, .125},
      {"2010001", "MANO DE OBRA", "", "", 0, 0},  {"2010002", "PANADERO", "HR", "MIN", 60, 2},
      {"3010001", "EQUIPO", "", "", 0, 0},        {"3010002", "HORNO", "HR", "MIN", 60, 1},
  };
  for (int n = 1; n <= kHandIngredients; ++n) put_ingredient(dir, n, &ings[n - 1]);
  put_subrecipe(dir, "SR4001.DAT", 1, nullptr, {});
  put_subrecipe(dir, "SR4001.DAT", 2, "4010002", {{"1010002", o.masa_harina}, {"1010004", .25f}});
  put_subrecipe(dir, "SR5001.DAT", 1, nullptr, {});
  put_subrecipe(dir, "SR5001.DAT", 2, "5010002", {{"4010002", o.relleno_masa}, {"1010003", .125f}});
  for (int n = 1; n <= 4; ++n) {
    Rec r(673, ' ');
    common::ConceptRecord v{r};
    v.set_slot_status(0);
    if (n == 1) v.set_key_code("6010001");
    if (n == 2) {
      v.set_key_code("6010002");
      v.set_raw_material_lines(1, "1010002", 2);
      v.set_waste_pcts(1, 10);
      v.set_raw_material_lines(2, "4010002", 2);
      v.set_waste_pcts(2, 50);
      v.set_labour_lines(1, "2010002", .5f);
      v.set_equipment_lines(1, "3010002", .25f);
    }
    if (n == 3) {
      v.set_key_code("6010003");
      v.set_raw_material_lines(1, "5010002", o.bollo_quantity);
      v.set_waste_pcts(1, o.bollo_waste);
    }
    if (n == 4) {
      v.set_key_code("6010004");
      v.set_labour_lines(1, "2010002", 1);
    }
    put_record(dir / "CON001.DAT", 673, n, r);
  }
  std::ofstream(dir / "QUI001.DAT", std::ios::binary).close();
  for (int n = 1; n <= 4; ++n) {
    Rec r(941, ' ');
    common::LccRecord v{r};
    auto it = o.sales.find(n);
    if (it != o.sales.end())
      for (int k = 1; k <= 9; ++k) v.set_centre_quantities(k, it->second[size_t(k - 1)]);
    put_record(dir / "LCC001.DAT", 941, n, r);
  }
  for (int n = 1; n <= kHandIngredients; ++n) put_record(dir / "LCI001.DAT", 936, n, hand_old_consumption(n));
}

}  // namespace testsupport
