// Writing the sample installation. Every record is built in a buffer through its view of the
// common library and appended in record order; the files are written whole, so that a large
// installation for the benchmarks takes seconds, not minutes.
#include "sample.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <system_error>

#include "catalogue.hpp"
#include "common/dates.hpp"
#include "common/records_inventory.hpp"
#include "common/records_quantify.hpp"
#include "outside/outside_programs.hpp"
#include "plat/dos_paths.hpp"
#include "plat/numfmt.hpp"

namespace sample {
namespace {

using detail::Catalogue;
using common::is_group_title;

namespace fs = std::filesystem;

// The six data-file names: drive C's current folder (the data folder), installation 001.
constexpr std::string_view kIngredientFile = "C:INS001.KMN";
constexpr std::string_view kParametersFile = "C:PAR001.KMN";
constexpr std::string_view kType4File = "C:BAS001.KMN";
constexpr std::string_view kConceptFile = "C:REC001.KMN";
constexpr std::string_view kFifthFile = "C:FAM001.KMN";
constexpr std::string_view kType5File = "C:PRE001.KMN";

// The inventory module's files, as "VORENA.ALM" names them. Name 1 gives the INS, TIT and LCI
// names of the ingredient file's installation (INS001.KMN, TIT001.JXT, LCI001.KMN); name 2 is
// the group file that the consumption report reads under its own rule.
constexpr std::string_view kInventoryFiles[common::InventoryFileListRecord::kNames] = {
    "C:ART001.ALM", "C:SUB001.ALM", "C:MOV001.ALM", "C:CTL001.ALM", "C:TOT001.ALM",
    "C:EXI001.ALM", "C:DET001.ALM", "C:PRV001.ALM", "C:LIN001.ALM"};
// The date of the inventory's last movement before the sample's sales: the end of April.
constexpr std::string_view kLastMovementDate = "990430";

// The nine consumption centres, which are also the nine warehouses.
constexpr std::string_view kCentreTitles[9] = {"RESTAURANTE", "BAR",       "TERRAZA",
                                               "BANQUETES",   "ROOM SERVICE", "CAFETERIA",
                                               "LOBBY BAR",   "ALBERCA",   "COMEDOR EMPLEADOS"};

// The selection groups of the stock reports, groups 1 to 12 of the group-names file, named after
// the groups the stock records are members of (selection_group_of): the ten raw-material groups,
// labour and equipment. Groups 13 to 20 are empty slots.
constexpr std::string_view kSelectionGroups[] = {"CARNES",          "PESCADOS",       "LACTEOS Y HUEVO",
                                                 "FRUTAS/VERDURAS", "ABARROTES",      "PANADERIA",
                                                 "BEBIDAS Y CAFE",  "VINOS Y LICORES", "CERVEZAS",
                                                 "REPOSTERIA",      "MANO DE OBRA",   "EQUIPO"};

// With passwords set, each program's is the first five letters of its name: easy to look up
// for whoever tries the installation, and different for every program. The three menu builds
// share the record of the first.
constexpr std::string_view password_with_passwords(std::string_view program) { return program.substr(0, 5); }

// The colour settings of the installation, copied on by the entry program and read by nobody:
// foreground and background of the screen, labels, values, fields, status line, boxes.
constexpr std::string_view kColourSettings = "0700000715071501161500070407150700000000";

// Appends fixed-length records to a new file. close() reports a failed write (a full disk shows
// only when the last bytes go out); the destructor never throws: it only closes a writer that
// an exception left open, whose file is incomplete anyway.
class RecordWriter {
 public:
  RecordWriter(const fs::path& path, int length) : path_(path), buf_(size_t(length)) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) throw std::runtime_error("cannot write " + path.string());
  }
  ~RecordWriter() {
    if (out_.is_open()) out_.close();
  }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // The record buffer, filled with `fill` (texts of the sample's records start blank).
  plat::Bytes fresh(uint8_t fill = ' ') {
    std::fill(buf_.begin(), buf_.end(), fill);
    return plat::Bytes(buf_);
  }
  void write() {
    out_.write(reinterpret_cast<const char*>(buf_.data()), std::streamsize(buf_.size()));
    if (!out_) throw std::runtime_error("cannot write " + path_.string());
  }
  void close() {
    if (!out_.is_open()) return;
    out_.close();
    if (out_.fail()) throw std::runtime_error("cannot write " + path_.string());
  }

 private:
  fs::path path_;
  std::vector<uint8_t> buf_;
  std::ofstream out_;
};

// DOS names to paths the way the programs resolve them: drive C is the installation, its
// current folder the data folder.
class Names {
 public:
  explicit Names(const fs::path& root)
      : paths_({{'C', root}}, 'C', {{'C', "\\" + std::string(kDataFolder)}}) {}
  fs::path operator()(std::string_view dos_name) const {
    fs::path p;
    if (paths_.resolve(dos_name, p) != 0) throw std::runtime_error("bad file name " + std::string(dos_name));
    return p;
  }

 private:
  plat::DosPaths paths_;
};

std::string trimmed(std::string_view s) { return plat::rtrim(s); }

// ---------------------------------------------------------------------------------------------
// Control files.

void write_data_file_list(const Names& names) {
  RecordWriter w(names(common::kDataFileListName), common::DataFileListRecord::kLength);
  common::DataFileListRecord r(w.fresh());
  r.set_ingredient_file_name(kIngredientFile);
  r.set_type4_file_name(kType4File);
  r.set_concept_file_name(kConceptFile);
  r.set_fifth_file_name(kFifthFile);
  r.set_parameters_file_name(kParametersFile);
  r.set_type5_file_name(kType5File);
  w.write();
  w.close();
}

void write_access_passwords(const Names& names, const Options& o, Summary& s) {
  RecordWriter w(names(common::kAccessPasswordsName), common::AccessPasswordRecord::kLength);
  const std::string none(5, ' ');
  std::map<int, std::string> set;
  int last_record = 0;
  for (const auto& p : common::kPrograms) {
    if (p.password_record == 0 || set.count(p.password_record)) continue;
    set[p.password_record] = o.passwords ? std::string(password_with_passwords(p.name)) : none;
    s.access_passwords.push_back(AccessPassword{p.password_record, std::string(p.name), set[p.password_record]});
    last_record = std::max(last_record, p.password_record);
  }
  // The other records belong to the suite's other modules; none of them asks a password here.
  for (int rec = 1; rec <= last_record; ++rec) {
    common::AccessPasswordRecord r(w.fresh());
    auto it = set.find(rec);
    r.set_access_password(it == set.end() ? none : it->second);
    w.write();
  }
  w.close();
}

// The date of the day as the entry program keeps it: yymmdd, the day, the month's name, the year.
struct DayDate {
  std::string date, day, month_name, year;
};

DayDate day_date(const std::string& yymmdd) {
  const std::string month_name = yymmdd.size() == 6 ? common::month_abbreviation(std::stoi(yymmdd.substr(2, 2))) : "";
  if (month_name.empty() || yymmdd.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument("the date of the day is not yymmdd: " + yymmdd);
  return DayDate{yymmdd, yymmdd.substr(4, 2), month_name, yymmdd.substr(0, 2)};
}

void write_small_control_files(const Names& names, const DayDate& today) {
  {
    RecordWriter w(names(common::kColoursName), common::ColourRecord::kLength);
    common::ColourRecord r(w.fresh());
    r.set_colour_settings(kColourSettings);
    w.write();
    w.close();
  }
  {
    RecordWriter w(names(common::kInterfaceDateName), common::InterfaceDateRecord::kLength);
    common::InterfaceDateRecord r(w.fresh());
    r.set_today_date(today.date);
    r.set_today_day(today.day);
    r.set_today_month_name(today.month_name);
    r.set_today_year(today.year);
    w.write();
    w.close();
  }
  {
    // "0": the next start of the entry program signs on in full.
    RecordWriter w(names(common::kSystemStateName), common::SystemStateRecord::kLength);
    common::SystemStateRecord r(w.fresh());
    r.set_system_state('0');
    w.write();
    w.close();
  }
  {
    // The flags shared with the inventory module: the whole record is the flag string.
    RecordWriter w(names(common::kProcessFlagsName), common::ProcessFlagsRecord::kLength);
    w.fresh('0');
    w.write();
    w.close();
  }
}

// ---------------------------------------------------------------------------------------------
// The six data files.

void write_control_record(const Names& names, const Catalogue& cat) {
  RecordWriter w(names(kParametersFile), common::ControlRecord::kLength);
  common::ControlRecord r(w.fresh());
  r.set_company_name(kCompanyName);
  r.set_dimensions(cat.dims);
  r.set_system_password(kSystemPassword);
  r.set_uh_pct(cat.pct.uh_pct);
  r.set_ind_pct(cat.pct.ind_pct);
  r.set_iva_pct(cat.pct.iva_pct);
  r.set_spare_switch("  ");
  r.set_short_description_switch("NO");
  r.set_recipe_costing_switch("SI");
  r.set_last_sales_date(kLastSalesDate);
  r.set_report_unit('0');
  r.set_include_waste('1');
  r.set_warehouse_print_flags("110000000");
  r.set_spare_byte(' ');
  for (int k = 1; k <= 9; ++k) r.set_warehouse_groups(k, 0);
  r.set_plu_iva_pct(15.0f);
  r.set_report_flags("1111000000");
  w.write();
  w.close();
}

// The block of a code type in its file: record n holds the code whose slot is n.
template <typename T, typename Slot>
std::vector<const T*> by_slot(const std::vector<T>& items, double slots, Slot slot_of) {
  std::vector<const T*> v(size_t(slots) + 1, nullptr);
  for (const auto& i : items) {
    double n = slot_of(i.code);
    if (n < 1 || n > slots) throw std::logic_error("sample code outside its dimensions: " + i.code);
    if (v[size_t(n)]) throw std::logic_error("sample code given twice: " + i.code);
    v[size_t(n)] = &i;
  }
  return v;
}

void write_ingredients(const Names& names, const Catalogue& cat) {
  double slots = common::ingredient_slot_count(cat.dims);
  auto v = by_slot(cat.ingredients, slots, [&](const std::string& c) { return common::ingredient_slot(cat.dims, c); });
  RecordWriter w(names(kIngredientFile), common::IngredientRecord::kLength);
  for (size_t n = 1; n < v.size(); ++n) {
    common::IngredientRecord r(w.fresh());
    if (!v[n]) {
      r.set_slot_status(common::kEmptySlot);
    } else {
      const auto& i = *v[n];
      r.set_key_code(i.code);
      r.set_slot_status(' ');
      r.set_description(i.description);
      if (!is_group_title(i.code)) {
        r.set_purchase_unit(i.purchase_unit);
        r.set_purchase_unit_cost(i.purchase_unit_cost);
        r.set_analysis_unit(i.analysis_unit);
        r.set_analysis_unit_cost(i.analysis_unit_cost());
        r.set_ingredient_date(i.ingredient_date);
        r.set_conversion_factor(i.conversion_factor);
      } else {
        r.set_purchase_unit_cost(0);
        r.set_analysis_unit_cost(0);
        r.set_conversion_factor(0);
      }
    }
    w.write();
  }
  w.close();
}

void write_subrecipes(const Names& names, std::string_view file, const std::vector<detail::SubRecipe>& list,
                      double slots, const std::function<double(const std::string&)>& slot_of) {
  auto v = by_slot(list, slots, slot_of);
  RecordWriter w(names(file), common::SubRecipeRecord::kLength);
  for (size_t n = 1; n < v.size(); ++n) {
    common::SubRecipeRecord r(w.fresh());
    if (!v[n]) {
      r.set_slot_status(common::kEmptySlot);
    } else {
      const auto& s = *v[n];
      r.set_key_code(s.code);
      r.set_slot_status(' ');
      r.set_description(s.description);
      r.set_sub_recipe_unit(s.unit);
      if (s.lines.size() > size_t(common::SubRecipeRecord::kLines))
        throw std::logic_error("sample sub-recipe with too many lines: " + s.code);
      for (size_t l = 0; l < s.lines.size(); ++l)
        r.set_component_lines(int(l) + 1, s.lines[l].code, s.lines[l].quantity);
    }
    w.write();
  }
  w.close();
}

// Random sales of the seed, the same for every run of it: 1 to 24 of each concept in each centre.
std::vector<std::array<double, 9>> sales_of(const Catalogue& cat, const Options& o) {
  std::vector<std::array<double, 9>> sales(cat.concepts.size());
  if (!o.with_sales) return sales;
  detail::Rng rng(uint64_t(o.seed) ^ 0x5A1E5C0FFEEULL);
  for (size_t k = 0; k < cat.concepts.size(); ++k) {
    if (is_group_title(cat.concepts[k].code)) continue;
    for (auto& q : sales[k]) q = rng.between(1, 24);
  }
  return sales;
}

void write_concepts_and_sales(const Names& names, const Catalogue& cat, const Options& o, Summary& s) {
  double slots = common::concept_slot_count(cat.dims);
  auto v = by_slot(cat.concepts, slots, [&](const std::string& c) { return common::concept_slot(cat.dims, c); });
  auto sales = sales_of(cat, o);

  RecordWriter concepts(names(kConceptFile), common::ConceptRecord::kLength);
  RecordWriter lcc(names(common::lcc_file_name(kConceptFile)), common::LccRecord::kLength);
  for (size_t n = 1; n < v.size(); ++n) {
    common::ConceptRecord r(concepts.fresh());
    common::LccRecord l(lcc.fresh());
    for (int c = 1; c <= common::LccRecord::kCentres; ++c) l.set_centre_quantities(c, 0);
    for (int k = 1; k <= 9; ++k) {
      auto b = l.block(k);
      std::fill(b.begin(), b.end(), uint8_t(0));
    }
    if (!v[n]) {
      r.set_slot_status(common::kEmptySlot);
    } else {
      const auto& c = *v[n];
      r.set_key_code(c.code);
      r.set_slot_status(' ');
      for (int line = 1; line <= 3; ++line) r.set_description_line(line, c.description[size_t(line - 1)]);
      r.set_sale_unit(c.sale_unit);
      for (size_t sec = 0; sec < 3; ++sec)
        if (c.sections[sec].size() > size_t(common::ConceptRecord::kLines))
          throw std::logic_error("sample concept with too many recipe lines: " + c.code);
      for (size_t i = 0; i < c.sections[0].size(); ++i)
        r.set_raw_material_lines(int(i) + 1, c.sections[0][i].code, c.sections[0][i].quantity);
      for (size_t i = 0; i < c.sections[1].size(); ++i)
        r.set_labour_lines(int(i) + 1, c.sections[1][i].code, c.sections[1][i].quantity);
      for (size_t i = 0; i < c.sections[2].size(); ++i)
        r.set_equipment_lines(int(i) + 1, c.sections[2][i].code, c.sections[2][i].quantity);
      for (int i = 1; i <= common::ConceptRecord::kLines; ++i)
        r.set_waste_pcts(i, size_t(i) <= c.sections[0].size() ? c.sections[0][size_t(i - 1)].waste_pct : 0.0f);
      r.set_mando_pct(c.mando_pct);
      r.set_print_group(uint8_t(c.print_group));
      r.set_ideal_cost_pct(c.ideal_cost_pct);
      r.set_unit_cost(c.unit_cost);
      r.set_concept_class(c.concept_class);
      r.set_sale_price(c.sale_price);

      l.set_plu(c.plu);
      const auto& q = sales[size_t(&c - cat.concepts.data())];  // the sales follow the concepts' order
      bool sold = false;
      for (int k = 1; k <= 9; ++k) {
        l.set_centre_quantities(k, q[size_t(k - 1)]);
        sold = sold || q[size_t(k - 1)] != 0;
      }
      if (sold) ++s.concepts_with_sales;
    }
    concepts.write();
    lcc.write();
  }
  lcc.close();
  concepts.close();
}

// ---------------------------------------------------------------------------------------------
// Files that follow the catalogues, and the titles.

void write_titles(const Names& names, Summary& s) {
  RecordWriter w(names(common::tit_file_name(kIngredientFile)), common::TitRecord::kLength);
  // Records below the centres belong to other modules of the suite; they stay blank here.
  for (int rec = 1; rec <= common::TitRecord::kCentreBase + 9; ++rec) {
    common::TitRecord r(w.fresh());
    if (rec > common::TitRecord::kCentreBase) {
      auto title = kCentreTitles[rec - common::TitRecord::kCentreBase - 1];
      r.set_title(title);
      s.centre_titles.emplace_back(title);
    }
    w.write();
  }
  w.close();
}

// The group-names file as the suite's inventory module keeps it: the records before the twenty
// groups and the unnamed groups are empty slots.
void write_group_names(const Names& names, Summary& s) {
  using common::SubRecord;
  RecordWriter w(names(common::sub_file_name(kIngredientFile)), SubRecord::kLength);
  for (int rec = 1; rec <= SubRecord::kGroupBase + SubRecord::kGroups; ++rec) {
    SubRecord r(w.fresh());
    const size_t group = size_t(rec - SubRecord::kGroupBase);
    if (rec > SubRecord::kGroupBase && group <= std::size(kSelectionGroups)) {
      r.set_slot_status(0);
      r.set_group_name(kSelectionGroups[group - 1]);
      s.group_names.emplace_back(kSelectionGroups[group - 1]);
    } else {
      r.set_slot_status(common::kEmptySlot);
    }
    w.write();
  }
  w.close();
}

// The consumption file at the start of a period: nothing consumed, this month or before.
void write_consumption(const Names& names, const Catalogue& cat) {
  RecordWriter w(names(common::lci_file_name(kIngredientFile)), common::LciRecord::kLength);
  for (double n = 1, slots = common::ingredient_slot_count(cat.dims); n <= slots; ++n) {
    common::LciRecord r(w.fresh());
    for (int k = 1; k <= common::LciRecord::kWarehouses; ++k) {
      r.set_warehouse_consumption(k, 0);
      for (int m = 1; m <= common::LciRecord::kMonths; ++m) r.set_monthly_consumption(k, m, 0);
    }
    w.write();
  }
  w.close();
}

// The location file, zeroed as the centre initialisation leaves it.
void write_locations(const Names& names, const Catalogue& cat) {
  RecordWriter w(names(common::vpl_file_name(kConceptFile)), common::VplRecord::kLength);
  for (double n = 1, slots = common::concept_slot_count(cat.dims); n <= slots; ++n) {
    common::VplRecord r(w.fresh());
    for (int k = 1; k <= common::VplRecord::kLocations; ++k) {
      r.set_location_quantities(k, 0);
      auto b = r.block(k);
      std::fill(b.begin(), b.end(), uint8_t(0));
    }
    w.write();
  }
  w.close();
}

// The PLU file: record k holds the concept of PLU k.
void write_plus(const Names& names, const Catalogue& cat) {
  RecordWriter w(names(common::plc_file_name(kConceptFile)), common::PlcRecord::kLength);
  for (const auto& c : cat.concepts) {
    if (is_group_title(c.code)) continue;
    common::PlcRecord r(w.fresh());
    r.set_plu(c.plu);
    r.set_key_code(c.code);
    w.write();
  }
  w.close();
}

// A file that the programs open with its layout but whose records no program of the system
// reads: it exists, empty, as the suite leaves it at installation.
// What the suite's backup procedure leaves beside the data: the date and time of its last run.
void write_backup_date(const Names& names) {
  RecordWriter w(names(common::backup_date_file_name(kIngredientFile)), common::BackupDateRecord::kLength);
  common::BackupDateRecord r(w.fresh());
  r.set_backup_date(kLastBackupDate);
  r.set_backup_time(kLastBackupTime);
  w.write();
}

void write_empty(const fs::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// ---------------------------------------------------------------------------------------------
// The inventory module, as it stands before the first registration: no document and no kardex
// line yet, and a stock record for every ingredient slot, with an initial stock in every
// warehouse for the ingredients in use and some entries in the month of the last sales date.

void write_inventory_file_list(const Names& names) {
  RecordWriter w(names(common::kInventoryFileListName), common::InventoryFileListRecord::kLength);
  common::InventoryFileListRecord r(w.fresh());
  for (int j = 1; j <= common::InventoryFileListRecord::kNames; ++j) r.set_inventory_file_names(j, kInventoryFiles[j - 1]);
  w.write();
}

std::string_view inventory_file(int j) { return kInventoryFiles[j - 1]; }

void write_inventory_control(const Names& names) {
  RecordWriter w(names(inventory_file(4)), common::InventoryControlRecord::kLength);
  common::InventoryControlRecord r(w.fresh());
  r.set_last_folio(0);
  r.set_highest_folio(0);
  r.set_carried_value(0);
  r.set_kardex_line_count(0);
  w.write();
}

void write_inventory_totals(const Names& names) {
  RecordWriter w(names(inventory_file(5)), common::InventoryTotalsRecord::kLength);
  common::InventoryTotalsRecord r(w.fresh());
  for (int m = 1; m <= common::InventoryTotalsRecord::kMonths; ++m) r.set_monthly_amounts(m, 0);
  r.set_latest_movement_date(kLastMovementDate);
  w.write();
}

// The selection group of an ingredient: its raw-material group, 11 for labour, 12 for
// equipment.
int selection_group_of(std::string_view code) {
  const int type = int(common::code_type(code));
  if (type == 1) return std::clamp(int(common::code_group(code)), 1, 10);
  return type == 2 ? 11 : 12;
}

void write_stock(const Names& names, const Catalogue& cat) {
  const double slots = common::ingredient_slot_count(cat.dims);
  auto v = by_slot(cat.ingredients, slots, [&](const std::string& c) { return common::ingredient_slot(cat.dims, c); });
  const int sales_month = int(plat::text_value(kLastSalesDate.substr(2, 2)));
  RecordWriter w(names(inventory_file(6)), common::StockRecord::kLength);
  for (size_t n = 1; n < v.size(); ++n) {
    common::StockRecord r(w.fresh());
    const bool in_use = v[n] && !is_group_title(v[n]->code);
    for (int k = 1; k <= common::StockRecord::kWarehouses; ++k) {
      for (int m = 1; m <= common::StockRecord::kMonths; ++m) {
        r.set_initial_stock(k, m, in_use ? double(20 + (n * 7 + size_t(k) * 3) % 80) : common::StockRecord::kNoInitialStock);
        r.set_stock_entries(k, m, in_use && m == sales_month && n % 3 == 0 ? 12 : 0);
        r.set_stock_exits(k, m, 0);
      }
    }
    std::string groups(20, '0');
    if (v[n]) {
      groups[size_t(selection_group_of(v[n]->code) - 1)] = '1';
      r.set_stock_reference("REF" + v[n]->code);
    }
    r.set_selection_group_flags(groups);
    r.set_stock_cost(in_use ? v[n]->purchase_unit_cost : 0);
    r.set_last_movement_date(in_use ? kLastMovementDate : "      ");
    w.write();
  }
}

void write_inventory_module(const Names& names, const Catalogue& cat) {
  write_inventory_file_list(names);
  write_inventory_control(names);
  write_inventory_totals(names);
  write_stock(names, cat);
  // No document and no kardex line yet; files 1, 8 and 9 hold nothing that this system reads.
  for (int j : {1, 3, 7, 8, 9}) write_empty(names(inventory_file(j)));
  write_empty(names(common::cdx_file_name(inventory_file(1))));
}

// The hand-off record as the entry program writes it on a sign-on with the installation's date
// of the day, so that a working program can be started on the sample without signing on first.
void write_hand_off(const Names& names, const Catalogue& cat, const DayDate& today) {
  RecordWriter w(names(common::kHandOffName), common::HandOffRecord::kLength);
  common::HandOffRecord r(w.fresh());
  std::string name = trimmed(kCompanyName);
  r.set_parameters_record_number(1);
  r.set_company_name_length(int16_t(name.empty() ? 1 : name.size()));
  r.set_spare_integer(0);
  r.set_company_name(name);
  r.set_dimensions(cat.dims);
  r.set_today_day(today.day);
  r.set_today_month_name(today.month_name);
  r.set_today_year(today.year);
  r.set_ingredient_file_name(kIngredientFile);
  r.set_parameters_file_name(kParametersFile);
  r.set_type4_file_name(kType4File);
  r.set_concept_file_name(kConceptFile);
  r.set_fifth_file_name(kFifthFile);
  r.set_type5_file_name(kType5File);
  r.set_uh_pct(cat.pct.uh_pct);
  r.set_ind_pct(cat.pct.ind_pct);
  r.set_iva_pct(cat.pct.iva_pct);
  r.set_spare_switch("  ");
  r.set_short_description_switch("NO");
  r.set_recipe_costing_switch("SI");
  r.set_colour_settings(kColourSettings);
  r.set_spare_single(0);
  r.set_today_date(today.date);
  r.set_filler(std::string(30, ' '));
  w.write();
  w.close();
}

void count(const Catalogue& cat, Summary& s) {
  for (const auto& i : cat.ingredients) {
    if (is_group_title(i.code)) {
      ++s.group_titles;
      continue;
    }
    int t = i.code[0] - '0';
    (t == 1 ? s.raw_materials : t == 2 ? s.labour : s.equipment)++;
  }
  for (const auto& r : cat.type4) is_group_title(r.code) ? ++s.group_titles : ++s.type4;
  for (const auto& r : cat.type5) is_group_title(r.code) ? ++s.group_titles : ++s.type5;
  for (const auto& c : cat.concepts) {
    if (is_group_title(c.code)) {
      ++s.group_titles;
      continue;
    }
    ++s.concepts;
    (c.concept_class == "A" ? s.food_concepts : s.beverage_concepts)++;
  }
}

void empty_old_installation(const fs::path& data) {
  std::error_code ec;
  if (!fs::exists(data / common::kDataFileListName, ec)) return;
  for (const auto& e : fs::directory_iterator(data))
    if (e.is_regular_file()) fs::remove(e.path());
}

void replace_file(const fs::path& from, const fs::path& to, bool link) {
  fs::path tmp = to;
  tmp += ".new";
  std::error_code ec;
  fs::remove(tmp, ec);
  if (link) {
    fs::create_hard_link(from, tmp, ec);
    if (ec) link = false;
  }
  if (!link) fs::copy_file(from, tmp, fs::copy_options::overwrite_existing);
  // A rename replaces the name even while the old program runs.
  fs::rename(tmp, to);
}

}  // namespace

void write_machine_ini(const fs::path& root) {
  fs::create_directories(root);
  std::ofstream out(root / "machine.ini", std::ios::binary | std::ios::trunc);
  out << "; Settings of this installation of the kitchen and bar planning system.\n"
         "; Paths are relative to this folder. Start the system in DATOS: ../PORTAL2/PORTAL\n"
         "\n"
         "[drives]\n"
         "C = .\n"
         "\n"
         "[system]\n"
         "drive = C\n"
         "; where a program named without folder (the interface program) is looked for\n"
         "path = \\VRNKMN2\n"
         "\n"
         "[printer]\n"
         "; file:PATH (a spool file), device:PATH, or command:PROGRAM ARGS (e.g. lp -d QUEUE -o raw)\n"
         "lpt1 = file:LPT1.PRN\n"
         "\n"
         "[clock]\n"
         "; a fixed date of the computer, YYYY-MM-DD; the machine's date when left out\n"
         "; date = 1999-05-07\n"
         "\n"
         "[screen]\n"
         "; ansi16, ansi8, vga-rgb, mono or none\n"
         "render = ansi16\n"
         "; bit 7 of an attribute: bright (bright background) or blink\n"
         "bit7 = bright\n"
         "\n"
         "[keyboard]\n"
         "; script = keys.txt\n"
         "\n"
         "[log]\n"
         "; file = events.log\n"
         "\n"
         "[dump]\n"
         "; file = screen.txt\n";
  if (!out) throw std::runtime_error("cannot write " + (root / "machine.ini").string());
}

bool has_installation(const fs::path& root) {
  std::error_code ec;
  return fs::exists(root / kDataFolder / common::kDataFileListName, ec);
}

Summary write_installation(const fs::path& root, const Options& options) {
  const DayDate today = day_date(options.today_date);  // refused before anything is removed
  Catalogue cat = detail::build_catalogue(options.size, options.seed);
  fs::path data = root / kDataFolder;
  fs::create_directories(data);
  empty_old_installation(data);
  write_machine_ini(root);

  Names names(root);
  Summary s;
  s.data_dir = data;
  s.company_name = kCompanyName;
  s.system_password = kSystemPassword;
  s.dimensions = cat.dims;
  s.ingredient_file_name = kIngredientFile;
  s.type4_file_name = kType4File;
  s.concept_file_name = kConceptFile;
  s.fifth_file_name = kFifthFile;
  s.parameters_file_name = kParametersFile;
  s.type5_file_name = kType5File;
  count(cat, s);

  write_data_file_list(names);
  write_access_passwords(names, options, s);
  write_small_control_files(names, today);
  write_hand_off(names, cat, today);

  write_ingredients(names, cat);
  write_control_record(names, cat);
  write_subrecipes(names, kType4File, cat.type4, common::subrecipe4_slot_count(cat.dims),
                   [&](const std::string& c) { return common::subrecipe4_slot(cat.dims, c); });
  write_subrecipes(names, kType5File, cat.type5, common::subrecipe5_slot_count(cat.dims),
                   [&](const std::string& c) { return common::subrecipe5_slot(cat.dims, c); });
  write_concepts_and_sales(names, cat, options, s);
  write_empty(names(kFifthFile));

  write_titles(names, s);
  write_consumption(names, cat);
  write_locations(names, cat);
  write_plus(names, cat);
  write_empty(names(common::tsa_file_name(kIngredientFile)));
  write_group_names(names, s);
  write_backup_date(names);
  write_inventory_module(names, cat);
  for (auto f : kInventoryFiles) s.inventory_file_names.emplace_back(f);
  return s;
}

ProgramsInstalled install_programs(const fs::path& root, const fs::path& bin_dir) {
  ProgramsInstalled r;
  std::error_code ec;
  for (const auto& p : common::kPrograms) {
    fs::path from = bin_dir / p.name;
    std::string dos(p.dos_name);
    const fs::path folder = root / p.folder.substr(1);
    fs::create_directories(folder);
    if (!fs::is_regular_file(from, ec)) {
      r.missing.push_back(dos);
      continue;
    }
    replace_file(from, folder / p.name, false);
    r.installed.push_back(dos);
  }
  const fs::path stand_in = bin_dir / "OUTSIDE";
  fs::path first;
  for (const auto& o : outside::kOutsidePrograms) {
    std::string dos(o.started_as);
    fs::create_directories(root / o.folder);
    if (!fs::is_regular_file(stand_in, ec)) {
      r.missing.push_back(dos);
      continue;
    }
    fs::path to = root / o.folder / o.name;
    // One copy of the stand-in, the other names linked to it.
    if (first.empty()) {
      replace_file(stand_in, to, false);
      first = to;
    } else {
      replace_file(first, to, true);
    }
    r.installed.push_back(dos);
  }
  return r;
}

}  // namespace sample
