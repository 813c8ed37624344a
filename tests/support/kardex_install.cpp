/*
 * Writes an installation split over two folders: the station's own lists and passwords in one, the
 * data files in the other. Some records start as spaces, others as a byte pattern that depends on
 * record number and position, so that a changed byte outside the set fields can be noticed. The
 * functions for dimensions, ingredients and stock records work from the options alone; the
 * installer uses them for what it stores, and a test can call them for the values to expect.
 */
#include "tests/support/kardex_install.hpp"

#include <fstream>

#include "common/records_inventory.hpp"
#include "common/records_quantify.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// 7 gives "0007". `n` must fit in four characters: with five the unsigned padding count wraps and
// the string constructor throws.
std::string four_digits(int n) {
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

void write_empty(const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc).close(); }

}  // namespace

// Bytes wrap at 256. Record 1 begins 32, 39, 46 and record 2 begins 61, so neighbouring bytes and
// neighbouring records differ.
Rec pattern_record(int length, int n) {
  Rec r(static_cast<size_t>(length), 0);
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(n * 29 + int(i) * 7 + 3);
  return r;
}

common::CodeDimensions kardex_dimensions(const KardexInstallOptions& o) {
  common::CodeDimensions d;
  d.raw_material_groups = 1;
  d.raw_material_per_group = o.raw_per_group;
  d.labour_groups = d.equipment_groups = 1;
  d.labour_per_group = d.equipment_per_group = 2;
  d.type4_groups = d.type5_groups = d.concept_groups = 1;
  d.type4_per_group = d.type5_per_group = d.concept_per_group = 1;
  return d;
}

// Raw materials plus two labour and two equipment slots, as kardex_dimensions sets them; the two
// must change together.
int kardex_ingredient_count(const KardexInstallOptions& o) { return o.raw_per_group + 4; }

// An ingredient given in the options replaces the built-in one whole. Otherwise the position
// decides: with raw_per_group 10, record 1 is the title, 2 to 10 are materials, 11 and 12 labour,
// 13 and 14 equipment. Record 5 becomes code 1010005 at a cost of 15.
KardexIngredient kardex_ingredient(const KardexInstallOptions& o, int n) {
  if (auto it = o.ingredients.find(n); it != o.ingredients.end()) return it->second;
  const int raw = o.raw_per_group;
  if (n == 1) return {"1010001", "MATERIAS PRIMAS", "", 0, 0};
  if (n <= raw) return {"101" + four_digits(n), "INSUMO " + std::to_string(n), "KG", 10.0 + n, 1000};
  if (n == raw + 1) return {"2010001", "MANO DE OBRA", "", 0, 0};
  if (n == raw + 2) return {"2010002", "COCINERO", "HR", 50, 60};
  if (n == raw + 3) return {"3010001", "EQUIPO", "", 0, 0};
  return {"3010002", "ESTUFA", "HR", 20, 60};
}

// The installer stores exactly what this returns, so it also serves as the expected record before
// a program changes it. Bytes not set below keep the pattern.
Rec kardex_stock_record(const KardexInstallOptions& o, int n) {
  Rec r = pattern_record(common::StockRecord::kLength, n);
  common::StockRecord s{r};
  for (int k = 1; k <= 9; ++k)
    for (int m = 1; m <= 12; ++m) {
      s.set_initial_stock(k, m, 100);
      s.set_stock_entries(k, m, 5);
      s.set_stock_exits(k, m, 1);
    }
  // Taken from the ingredient, so an ingredient replaced in the options changes its stock cost
  // too.
  s.set_stock_cost(kardex_ingredient(o, n).purchase_unit_cost);
  s.set_last_movement_date("930615");
  s.set_selection_group_flags("1");
  s.set_stock_reference("REF" + std::to_string(n));
  return r;
}

// The lists name the files with the shared_drive prefix, while the files themselves are written
// into `shared` under their bare names. The prefix must therefore lead a program to that same
// folder.
void write_kardex_install(const fs::path& station, const fs::path& shared, const KardexInstallOptions& o) {
  fs::create_directories(station);
  fs::create_directories(shared);
  const std::string& d = o.shared_drive;
  namespace kf = kardexfile;
  {
    Rec r(common::DataFileListRecord::kLength, ' ');
    common::DataFileListRecord v{r};
    v.set_ingredient_file_name(d + kf::kIns);
    v.set_type4_file_name(d + "BAS001.KMN");
    v.set_concept_file_name(d + "REC001.KMN");
    v.set_fifth_file_name(d + "FAM001.KMN");
    v.set_parameters_file_name(d + kf::kParameters);
    v.set_type5_file_name(d + "PRE001.KMN");
    put_record(station / "VORENA.KMN", r.size(), 1, r);
  }
  for (int n = 1; n <= common::pswrec::kParams; ++n) {
    Rec r(common::AccessPasswordRecord::kLength, ' ');
    // Only this one program's record gets the password; the rest stay blank.
    if (n == common::pswrec::kRegkdx) common::AccessPasswordRecord{r}.set_access_password(o.password);
    put_record(station / "PSWACC.KMN", r.size(), n, r);
  }
  put_record(station / "VRNCRT.GRL", 104, 1, Rec(104, '1'));
  {
    Rec r(common::InventoryFileListRecord::kLength, ' ');
    common::InventoryFileListRecord v{r};
    // The position in this array is the field number less one: the headers come third, the stock
    // file sixth. Reordering it would send a program to the wrong file.
    const char* names[] = {"ART001.ALM", "SUB001.ALM", kf::kHeaders, kf::kControl, kf::kTotals,
                           kf::kStock,   kf::kDetails,  "PRV001.ALM", "LIN001.ALM"};
    for (int j = 1; j <= 9; ++j) v.set_inventory_file_names(j, d + names[j - 1]);
    put_record(station / "VORENA.ALM", r.size(), 1, r);
  }

  {
    Rec r(common::ControlRecord::kLength, ' ');
    common::ControlRecord v{r};
    v.set_company_name(o.company_name);
    v.set_dimensions(kardex_dimensions(o));
    v.set_last_sales_date(o.last_sales_date);
    v.set_warehouse_print_flags(o.print_flags);
    for (int k = 1; k <= 9; ++k) v.set_warehouse_groups(k, o.warehouse_groups[size_t(k - 1)]);
    put_record(shared / kf::kParameters, r.size(), 1, r);
  }
  // These start empty, whatever an earlier installation left. kCdx must be emptied before its
  // lines are written at the end, or they would be lost.
  for (const char* f : {"BAS001.KMN", "REC001.KMN", "FAM001.KMN", "PRE001.KMN", "ART001.ALM", "SUB001.ALM",
                        "PRV001.ALM", "LIN001.ALM", kf::kHeaders, kf::kDetails, kf::kCdx})
    write_empty(shared / f);
  for (int n = 1; n <= 69; ++n) {
    Rec r(common::TitRecord::kLength, ' ');
    // Titles 61 to 69 come from titles[0] to titles[8]; the first 60 records are blank.
    if (n > 60) common::TitRecord{r}.set_title(o.titles[size_t(n - 61)]);
    put_record(shared / kf::kTitles, r.size(), n, r);
  }
  const int n_ing = kardex_ingredient_count(o);
  // Ingredient, consumption and stock records of one item share the record number `n`, so the
  // three files are filled in step.
  for (int n = 1; n <= n_ing; ++n) {
    const KardexIngredient i = kardex_ingredient(o, n);
    Rec r(common::IngredientRecord::kLength, ' ');
    common::IngredientRecord v{r};
    // An empty slot differs in its status alone; its code, description and cost are written all
    // the same.
    v.set_slot_status(i.empty_slot ? common::kEmptySlot : 0);
    v.set_key_code(i.code);
    v.set_description(i.description);
    v.set_purchase_unit(i.purchase_unit);
    v.set_purchase_unit_cost(i.purchase_unit_cost);
    v.set_conversion_factor(i.conversion_factor);
    put_record(shared / kf::kIns, r.size(), n, r);

    Rec c = pattern_record(common::LciRecord::kLength, n);
    common::LciRecord l{c};
    auto it = o.consumption.find(n);
    // An ingredient without consumption in the options gets nine zeros, since the pattern bytes
    // would otherwise read as amounts.
    for (int k = 1; k <= 9; ++k) l.set_warehouse_consumption(k, it == o.consumption.end() ? 0 : it->second[size_t(k - 1)]);
    put_record(shared / kf::kConsumption, c.size(), n, c);

    put_record(shared / kf::kStock, common::StockRecord::kLength, n, kardex_stock_record(o, n));
  }
  {
    Rec r = pattern_record(common::InventoryControlRecord::kLength, 1);
    common::InventoryControlRecord v{r};
    v.set_last_folio(o.last_folio);
    v.set_highest_folio(o.highest_folio);
    v.set_carried_value(o.carried_value);
    // This count also decides how many kardex lines are written below.
    v.set_kardex_line_count(o.kardex_line_count);
    put_record(shared / kf::kControl, r.size(), 1, r);
  }
  {
    Rec r = pattern_record(common::InventoryTotalsRecord::kLength, 1);
    common::InventoryTotalsRecord v{r};
    // A different amount for each month, 3000 for month 3, so a mix-up of months shows.
    for (int m = 1; m <= 12; ++m) v.set_monthly_amounts(m, 1000.0 * m);
    v.set_latest_movement_date("930615");
    put_record(shared / kf::kTotals, r.size(), 1, r);
  }
  // The kardex lines written before, as many as the control record counts (none for a count
  // near the limit, which the registration refuses before it writes a line).
  if (o.kardex_line_count <= 100)
    for (int n = 1; n <= int(o.kardex_line_count); ++n)
      put_record(shared / kf::kCdx, common::CdxRecord::kLength, n, pattern_record(common::CdxRecord::kLength, n));
}

}  // namespace testsupport
