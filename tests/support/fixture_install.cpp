/*
 * Builds a whole installation in one folder, file by file, and reads single records back for
 * comparison. A Writer replaces the old file and hands out a record of spaces; a record view laid
 * over that buffer fills the fields, and put() stores the buffer under its 1-based number. The
 * constants of namespace fixture give both the dimensions stored in the records and the slot
 * counts of the catalogues, so the two stay in step. Reading back goes through a plain stream
 * instead of the platform's record file.
 */
#include "fixture_install.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/records.hpp"
#include "plat/fields.hpp"
#include "plat/record_file.hpp"

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace common;
using Record = std::vector<uint8_t>;

// One file written record by record through the platform's record file.
class Writer {
 public:
  // Removing the old file first keeps records of an earlier installation out of the new one. The
  // error code overload is used so that a missing file does not throw.
  Writer(const fs::path& path, int length) : length_(length) {
    std::error_code ec;
    fs::remove(path, ec);
    if (plat::RecordFile::open(path, length, plat::OpenMode::Create, file_) != 0)
      throw std::runtime_error("fixture: cannot create " + path.string());
  }
  Record blank() const { return Record(size_t(length_), ' '); }
  // Only a pointer reaches the record file, without a size, so `r` must hold length_ bytes, as a
  // record from blank() does.
  void put(int recno, const Record& r) {
    if (file_->write(uint32_t(recno), r.data()) != 0) throw std::runtime_error("fixture: write failed");
  }

 private:
  int length_;
  std::unique_ptr<plat::RecordFile> file_;
};

struct Catalogue {
  int recno;
  const char* code;
  const char* description;
  const char* unit;
};

// "990507" -> "May".
std::string month_name(const std::string& yymmdd) {
  // Three letters a month, so month m starts at (m - 1) * 3: "991201" gives m = 12, offset 33,
  // "Dic".
  static const std::string kMonths = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
  int m = std::stoi(yymmdd.substr(2, 2));
  if (m < 1 || m > 12) throw std::invalid_argument("fixture: bad month in " + yymmdd);
  return kMonths.substr(size_t(m - 1) * 3, 3);
}

// Both the hand-off record and the control record take their dimensions from here, so they cannot
// disagree.
CodeDimensions dimensions() {
  CodeDimensions d;
  d.raw_material_groups = fixture::kRawMaterialGroups;
  d.raw_material_per_group = fixture::kRawMaterialPerGroup;
  d.labour_groups = fixture::kLabourGroups;
  d.labour_per_group = fixture::kLabourPerGroup;
  d.equipment_groups = fixture::kEquipmentGroups;
  d.equipment_per_group = fixture::kEquipmentPerGroup;
  d.type4_groups = fixture::kType4Groups;
  d.type4_per_group = fixture::kType4PerGroup;
  d.concept_groups = fixture::kConceptGroups;
  d.concept_per_group = fixture::kConceptPerGroup;
  d.type5_groups = fixture::kType5Groups;
  d.type5_per_group = fixture::kType5PerGroup;
  return d;
}

// Each block ends the life of its Writer, and with it the record file, before the next file is
// started. The setters of a view write into `r` itself, which is why put() is given `r` and not
// the view.
void write_control_files(const fs::path& dir, const FixtureOptions& o) {
  {
    Writer w(dir / "VORENA.KMN", DataFileListRecord::kLength);
    Record r = w.blank();
    DataFileListRecord v{r};
    v.set_ingredient_file_name(fixture::kIngredientFile);
    v.set_type4_file_name(fixture::kType4File);
    v.set_concept_file_name(fixture::kConceptFile);
    v.set_fifth_file_name(fixture::kFifthFile);
    v.set_parameters_file_name(fixture::kParametersFile);
    v.set_type5_file_name(fixture::kType5File);
    w.put(1, r);
  }
  {
    Writer w(dir / "SISTEMA.KMN", SystemStateRecord::kLength);
    Record r = w.blank();
    // Only the first character of the option is stored; an empty option leaves a space.
    r[0] = o.system_state.empty() ? uint8_t(' ') : uint8_t(o.system_state[0]);
    w.put(1, r);
  }
  {
    Writer w(dir / "PSWACC.KMN", AccessPasswordRecord::kLength);
    // Every record up to kParams is written, with or without a password, so the file has its full
    // length. An option keyed outside 1 to kParams has no effect.
    for (int n = 1; n <= pswrec::kParams; ++n) {
      Record r = w.blank();
      auto it = o.access_passwords.find(n);
      if (it != o.access_passwords.end()) AccessPasswordRecord{r}.set_access_password(it->second);
      w.put(n, r);
    }
  }
  {
    Writer w(dir / "COLORS.KMN", ColourRecord::kLength);
    Record r = w.blank();
    ColourRecord{r}.set_colour_settings("0701150715011600070015071501160007001507");
    w.put(1, r);
  }
  {
    Writer w(dir / "FECHQRN.KMN", InterfaceDateRecord::kLength);
    Record r = w.blank();
    InterfaceDateRecord v{r};
    v.set_today_date(o.today_date);
    // The date is yymmdd: for "990507" the day is "07" from offset 4 and the year "99" from offset
    // 0.
    v.set_today_day(o.today_date.substr(4, 2));
    v.set_today_month_name(month_name(o.today_date));
    v.set_today_year(o.today_date.substr(0, 2));
    w.put(1, r);
  }
}

void write_hand_off(const fs::path& dir, const FixtureOptions& o) {
  Writer w(dir / "ARCKMN.KMN", HandOffRecord::kLength);
  Record r = w.blank();
  HandOffRecord v{r};
  // The hand-off takes at most 35 characters of the name, without trailing blanks, while the
  // control record is given the name uncut.
  std::string name = plat::rtrim(o.company_name.substr(0, 35));
  v.set_parameters_record_number(1);
  // The stored length is that of the trimmed name, 20 for the default one, and never falls below
  // 1: an empty name is stored with length 1.
  v.set_company_name_length(int16_t(name.empty() ? 1 : name.size()));
  v.set_spare_integer(0);
  v.set_company_name(name);
  v.set_dimensions(dimensions());
  v.set_today_day(o.today_date.substr(4, 2));
  v.set_today_month_name(month_name(o.today_date));
  v.set_today_year(o.today_date.substr(0, 2));
  v.set_ingredient_file_name(fixture::kIngredientFile);
  v.set_parameters_file_name(fixture::kParametersFile);
  v.set_type4_file_name(fixture::kType4File);
  v.set_concept_file_name(fixture::kConceptFile);
  v.set_fifth_file_name(fixture::kFifthFile);
  v.set_type5_file_name(fixture::kType5File);
  // These percentages and the switches below repeat the values of write_parameters; change them in
  // both places or the hand-off no longer matches the control record.
  v.set_uh_pct(10);
  v.set_ind_pct(5);
  v.set_iva_pct(15);
  v.set_spare_switch("  ");
  v.set_short_description_switch("NO");
  v.set_recipe_costing_switch("SI");
  // The same 40 characters that COLORS.KMN receives.
  v.set_colour_settings("0701150715011600070015071501160007001507");
  v.set_spare_single(0);
  v.set_today_date(o.today_date);
  w.put(1, r);
}

void write_parameters(const fs::path& dir, const FixtureOptions& o) {
  Writer w(dir / fixture::kParametersFile, ControlRecord::kLength);
  Record r = w.blank();
  ControlRecord v{r};
  v.set_company_name(o.company_name);
  v.set_dimensions(dimensions());
  v.set_system_password(fixture::kSystemPassword);
  v.set_uh_pct(10);
  v.set_ind_pct(5);
  v.set_iva_pct(15);
  v.set_spare_switch("  ");
  v.set_short_description_switch("NO");
  v.set_recipe_costing_switch("SI");
  v.set_last_sales_date(o.today_date);
  v.set_report_unit('0');
  v.set_include_waste('0');
  v.set_warehouse_print_flags("100000000");
  // A blank record holds spaces, not zeros, so a number that should be zero has to be set; left
  // out, it would read back as whatever its spaces encode.
  for (int k = 1; k <= 9; ++k) v.set_warehouse_groups(k, 0);
  v.set_plu_iva_pct(15);
  v.set_report_flags("1111010000");
  w.put(1, r);
}

// Every slot of a catalogue file: empty (status 255) unless listed.
template <class View>
void write_catalogue(const fs::path& file, int slots, const std::vector<Catalogue>& used,
                     void (*fill)(View&, const Catalogue&)) {
  Writer w(file, View::kLength);
  for (int n = 1; n <= slots; ++n) {
    Record r = w.blank();
    View v{r};
    // A slot starts as empty and turns to status 0 only when an entry of `used` carries its
    // number. An entry numbered outside 1 to `slots` is silently left out, and of two entries with
    // one number the later overwrites the fields of the earlier.
    v.set_slot_status(kEmptySlot);
    for (const auto& c : used) {
      if (c.recno != n) continue;
      v.set_key_code(c.code);
      v.set_slot_status(0);
      // Runs after the key and status are set, so a filler adds just the fields peculiar to its
      // record type.
      fill(v, c);
    }
    w.put(n, r);
  }
}

void write_data_files(const fs::path& dir) {
  using namespace fixture;
  // Record numbers must follow from the codes. 1020002 is item 2 of raw material group 2, so (2 -
  // 1) * 10 + 2 = 12; labour follows the 20 raw material slots, so 2010002 is 20 + 2 = 22;
  // equipment follows 5 more, so 3010002 is 27. The three types share 30 slots. A changed
  // dimension moves the numbers after it.
  write_catalogue<IngredientRecord>(
      dir / kIngredientFile,
      kRawMaterialGroups * kRawMaterialPerGroup + kLabourGroups * kLabourPerGroup +
          kEquipmentGroups * kEquipmentPerGroup,
      {{1, "1010001", "CARNES", ""},
       {2, "1010002", "FILETE DE RES", "KG"},
       {3, "1010003", "CEBOLLA", "KG"},
       {11, "1020001", "BEBIDAS", ""},
       {12, "1020002", "REFRESCO DE COLA", "PZA"},
       {21, "2010001", "MANO DE OBRA", ""},
       {22, "2010002", "COCINERO", "HR"},
       {26, "3010001", "EQUIPO", ""},
       {27, "3010002", "ESTUFA", "HR"}},
      +[](IngredientRecord& v, const Catalogue& c) {
        v.set_description(c.description);
        v.set_purchase_unit(c.unit);
        v.set_analysis_unit(c.unit);
        // An empty unit marks a group title, which costs nothing. For the others both units and
        // both costs are equal, in keeping with the conversion factor of 1.
        v.set_purchase_unit_cost(c.unit[0] ? 50.0 : 0.0);
        v.set_analysis_unit_cost(c.unit[0] ? 50.0 : 0.0);
        v.set_ingredient_date("990501");
        v.set_conversion_factor(1.0);
      });
  // The unary plus turns the captureless lambda into the plain function pointer that
  // write_catalogue takes.
  write_catalogue<SubRecipeRecord>(dir / kType4File, kType4Groups * kType4PerGroup,
                                   {{1, "4010001", "SALSAS", ""}, {2, "4010002", "SALSA ROJA", "LT"}},
                                   +[](SubRecipeRecord& v, const Catalogue& c) {
                                     v.set_description(c.description);
                                     v.set_sub_recipe_unit(c.unit);
                                     // Titles have no components. The code named here must be one
                                     // of the ingredients in use above.
                                     if (c.unit[0]) v.set_component_lines(1, "1010003", 0.25f);
                                   });
  write_catalogue<SubRecipeRecord>(dir / kType5File, kType5Groups * kType5PerGroup,
                                   {{1, "5010001", "GUARNICIONES", ""}, {2, "5010002", "GUARNICION MIXTA", "PZA"}},
                                   +[](SubRecipeRecord& v, const Catalogue& c) {
                                     v.set_description(c.description);
                                     v.set_sub_recipe_unit(c.unit);
                                     // The component is itself a sub-recipe, which gives a chain
                                     // of two levels: 0.1 of 4010002, at 0.25 of 1010003 each,
                                     // comes to 0.025 of the ingredient.
                                     if (c.unit[0]) v.set_component_lines(1, "4010002", 0.1f);
                                   });
  write_catalogue<ConceptRecord>(dir / kConceptFile, kConceptGroups * kConceptPerGroup,
                                 {{1, "6010001", "ALIMENTOS", ""},
                                  {2, "6010002", "FILETE A LA PARRILLA", "ORD"},
                                  {11, "6020001", "BEBIDAS", ""},
                                  {12, "6020002", "REFRESCO", "PZA"}},
                                 +[](ConceptRecord& v, const Catalogue& c) {
                                   v.set_description_line(1, c.description);
                                   v.set_sale_unit(c.unit);
                                   // A title stops here, so its lines, percentages, cost and price
                                   // stay as spaces.
                                   if (!c.unit[0]) return;
                                   // Character 2 is the last digit of the group: '1' in 6010002,
                                   // the dish with all three kinds of lines, and '2' in 6020002,
                                   // the drink with a single raw material.
                                   bool food = c.code[2] == '1';
                                   if (food) {
                                     v.set_raw_material_lines(1, "1010002", 0.3f);
                                     v.set_raw_material_lines(2, "1010003", 0.05f);
                                     v.set_labour_lines(1, "2010002", 0.2f);
                                     v.set_equipment_lines(1, "3010002", 0.1f);
                                   } else {
                                     v.set_raw_material_lines(1, "1020002", 1.0f);
                                   }
                                   // All the lines get a zero percentage, those without a
                                   // component too.
                                   for (int k = 1; k <= ConceptRecord::kLines; ++k) v.set_waste_pcts(k, 0);
                                   v.set_mando_pct(0);
                                   v.set_print_group('1');
                                   v.set_ideal_cost_pct(30);
                                   // Cost and price are fixed figures, not worked out from the
                                   // lines above, so changing a line does not change them.
                                   v.set_unit_cost(food ? 20.0 : 5.0);
                                   v.set_concept_class(food ? "A" : "B");
                                   v.set_sale_price(food ? 120.0 : 25.0);
                                 });
  // The fifth file is only opened: it exists and holds nothing.
  Writer fifth(dir / kFifthFile, FifthFileRecord::kLength);
}

}  // namespace

// The folder has to exist before the first Writer opens a file in it. With with_hand_off false, an
// ARCKMN.KMN already in the folder is left alone.
void write_fixture_install(const fs::path& dir, const FixtureOptions& options) {
  fs::create_directories(dir);
  write_control_files(dir, options);
  if (options.with_hand_off) write_hand_off(dir, options);
  write_parameters(dir, options);
  write_data_files(dir);
}

std::string read_record(const fs::path& file, int record_length, int recno) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A file that cannot be opened yields an empty string, and so an empty record.
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t off = size_t(recno - 1) * size_t(record_length);
  if (off >= all.size()) return {};
  // Record 3 of 104-byte records starts at 208. A file that ends inside the record gives a shorter
  // string.
  return all.substr(off, size_t(record_length));
}

}  // namespace testsupport
