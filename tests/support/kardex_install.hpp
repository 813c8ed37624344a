// A small installation for the kardex registration, written byte by byte: the station's own
// files (VORENA.KMN, PSWACC.KMN, VRNCRT.GRL, VORENA.ALM) in one folder, the data files and the
// inventory module's files in another (the same folder, or a folder that several stations
// share as drive D). Every byte that the registration must carry through unchanged holds a
// pattern, so that any change shows.
//
// Dimensions: raw materials 1 group of `raw_per_group` (record 1 the group title), labour and
// equipment 1 group of 2 each (title, one item); n_ing = raw_per_group + 4.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "tests/support/temp_dir.hpp"

namespace testsupport {

struct KardexIngredient {
  std::string code, description, purchase_unit;
  double purchase_unit_cost = 0;
  double conversion_factor = 1;
  bool empty_slot = false;
};

struct KardexInstallOptions {
  std::string company_name = "COCINA DE PRUEBA";
  std::string password = "     ";  // record 248 of PSWACC.KMN
  std::string last_sales_date = "930701";
  std::string print_flags = "000000000";
  std::array<int16_t, 9> warehouse_groups{};
  // Warehouse titles (TIT records 61-69); "" = 20 blanks.
  std::array<std::string, 9> titles = {"COCINA", "BAR", "TERRAZA", "", "", "", "", "", ""};
  int raw_per_group = 30;
  // Inventory control record.
  int16_t last_folio = 0, highest_folio = 0;
  double carried_value = 12.5;
  float kardex_line_count = 0;
  // Ingredient record number -> consumption of the nine warehouses (analysis units).
  std::map<int, std::array<double, 9>> consumption;
  // Changes to the generated ingredients, by record number.
  std::map<int, KardexIngredient> ingredients;
  // "C:" for a single folder; "D:" when the shared folder is drive D.
  std::string shared_drive = "C:";
};

// The names of the shared files (without drive), as the registration derives or reads them.
namespace kardexfile {
inline constexpr const char* kIns = "INS001.KMN";
inline constexpr const char* kParameters = "PAR001.KMN";
inline constexpr const char* kTitles = "TIT001.JXT";
inline constexpr const char* kConsumption = "LCI001.KMN";
inline constexpr const char* kHeaders = "MOV001.ALM";
inline constexpr const char* kControl = "CTL001.ALM";
inline constexpr const char* kTotals = "TOT001.ALM";
inline constexpr const char* kStock = "EXI001.ALM";
inline constexpr const char* kDetails = "DET001.ALM";
inline constexpr const char* kCdx = "CDX001.ALM";
}  // namespace kardexfile

// The generated ingredient of record n, with the changes of the options.
KardexIngredient kardex_ingredient(const KardexInstallOptions& o, int n);
common::CodeDimensions kardex_dimensions(const KardexInstallOptions& o);
int kardex_ingredient_count(const KardexInstallOptions& o);

// The pattern bytes of record n of a file of records of `length` bytes.
Rec pattern_record(int length, int n);
// Stock record n before the run: the pattern, every warehouse and month with initial stock
// 100, entries 5 and exits 1 (the thirteenth real of each warehouse keeps the pattern), the
// ingredient's cost, the last movement on 930615, selection group 1 only, reference "REF" + n.
Rec kardex_stock_record(const KardexInstallOptions& o, int n);

void write_kardex_install(const std::filesystem::path& station_dir, const std::filesystem::path& shared_dir,
                          const KardexInstallOptions& o);

}  // namespace testsupport
