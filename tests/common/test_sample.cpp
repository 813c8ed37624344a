// The sample installation: every file with its record length and count, the records seen
// through the views (and a few as raw bytes), recipes that name only existing records, the
// options, the same bytes from the same seed, and the mkinstall tool with --keep.
#include "tools/sample/sample.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "common/records.hpp"
#include "common/records_inventory.hpp"
#include "common/records_quantify.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/catalogue.hpp"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::TempDir;

namespace {

// One record of a file, as the programs would read it.
class RecordsOf {
 public:
  // The whole file is read once here, so a RecordsOf keeps showing the bytes as they stood at that
  // moment; a test that rewrites the installation has to build a new one to see the change.
  RecordsOf(const fs::path& path, int length) : bytes_(read_file(path)), length_(length) {}
  size_t count() const { return bytes_.size() / size_t(length_); }
  // Record numbers count from 1 and are double, the type the tests also use for slot numbers. The
  // operator is not const because it hands out a writable pointer into bytes_, which is why
  // helpers take a RecordsOf by plain reference.
  plat::Bytes operator[](double recno) {
    // Record 61 of a 20-byte file starts at offset 1200 and ends before 1220. For record 0 the
    // unsigned subtraction wraps round, and the recno < 1 test on the next line rejects it.
    size_t at = (size_t(recno) - 1) * size_t(length_);
    // The end of the record is compared, not its start, so a last record cut short is refused as
    // well. The exception makes the test fail instead of reading beyond the string.
    if (recno < 1 || at + size_t(length_) > bytes_.size()) throw std::out_of_range("record past the end");
    return plat::Bytes(reinterpret_cast<uint8_t*>(bytes_.data()) + at, size_t(length_));
  }
  // Returns its own copy of the record, so it can be called on a temporary RecordsOf, as the date
  // tests do. It goes through operator[] and so has the same range check.
  std::string raw(double recno) {
    auto b = (*this)[recno];
    return std::string(b.begin(), b.end());
  }

 private:
  std::string bytes_;
  int length_;
};

std::string trim(std::string_view s) { return plat::rtrim(s); }

// Strips the drive prefix "C:" of a data-file name: the file lies in the data folder.
fs::path in_data(const sample::Summary& s, std::string_view dos) {
  // "C:REC001.KMN" becomes REC001.KMN in the data folder. A name without a colon in second place
  // is used unchanged.
  if (dos.size() > 2 && dos[1] == ':') dos.remove_prefix(2);
  return s.data_dir / std::string(dos);
}

// Reads a folder into a map from file name to full contents, so two installations can be compared
// file by file whatever order the directory is listed in.
std::map<std::string, std::string> data_files(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir)) m[e.path().filename().string()] = read_file(e.path());
  return m;
}

// Runs a command through the shell with both output streams discarded and returns its exit status.
// A command that did not end by exiting, for instance one killed by a signal, gives -1, which no
// expected status in these tests equals.
int run(const std::string& command) {
  int rc = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class SampleTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test sees the installation another
  // one wrote.
  TempDir dir;
};

TEST_F(SampleTest, EveryFileHasItsRecordLengthAndCount) {
  auto s = sample::write_installation(dir.path());
  const auto& d = s.dimensions;
  // The restaurant's dimensions: room to spare in every code type.
  EXPECT_EQ(d.raw_material_groups, 10);
  // These sizes fix the file lengths below: 10 groups of 200 raw materials, 100 labour and 100
  // equipment slots make 2200 ingredient records, and 10 groups of 100 make 1000 concept records.
  EXPECT_EQ(d.raw_material_per_group, 200);
  EXPECT_EQ(d.labour_groups * d.labour_per_group, 100);
  EXPECT_EQ(d.equipment_groups * d.equipment_per_group, 100);
  EXPECT_EQ(d.type4_groups * d.type4_per_group, 250);
  EXPECT_EQ(d.concept_groups, 10);
  EXPECT_EQ(d.concept_per_group, 100);
  EXPECT_EQ(d.type5_groups * d.type5_per_group, 250);

  // The record count is a double, so length times count is worked out in floating point. The
  // products here are whole numbers far below 2^53 and therefore exact.
  struct Expected {
    std::string name;
    int length;
    double records;
  };
  const double n_ing = 2200, n_con = 1000;
  // A count of 0 means that the file must exist and be empty. Files kept per slot have n_ing or
  // n_con records whether the slots are used or not, while PLC001.JXT has one record for each
  // concept in use.
  const Expected files[] = {
      {"VORENA.KMN", 72, 1},     {"PSWACC.KMN", 43, 249},  {"COLORS.KMN", 40, 1},   {"FECHQRN.KMN", 13, 1},
      {"SISTEMA.KMN", 1, 1},     {"ARCKMN.KMN", 256, 1},   {"VRNCRT.GRL", 104, 1},  {"INS001.KMN", 123, n_ing},
      {"PAR001.KMN", 512, 1},    {"BAS001.KMN", 270, 250}, {"REC001.KMN", 673, n_con}, {"FAM001.KMN", 68, 0},
      {"PRE001.KMN", 270, 250},  {"TIT001.JXT", 20, 69},   {"LCC001.KMN", 941, n_con}, {"LCI001.KMN", 936, n_ing},
      {"VPL001.KMN", 936, n_con}, {"PLC001.JXT", 14, double(s.concepts)}, {"TSA001.JXT", 4, 0},
      {"SUB001.ALM", 114, 30},   {"FECHA.KMN", 11, 1},
      // The inventory module.
      {"VORENA.ALM", 108, 1},    {"ART001.ALM", 143, 0},   {"MOV001.ALM", 228, 0},  {"CTL001.ALM", 535, 1},
      {"TOT001.ALM", 338, 1},    {"EXI001.ALM", 2941, n_ing}, {"DET001.ALM", 760, 0}, {"PRV001.ALM", 699, 0},
      {"LIN001.ALM", 135, 0},    {"CDX001.ALM", 46, 0},
  };
  // Collects the names of the table so that the folder can be checked the other way round too: a
  // file that the table does not list fails the test just as a missing one does.
  std::set<std::string> expected_names;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    expected_names.insert(f.name);
    fs::path p = s.data_dir / f.name;
    // An assertion that stops the test, because fs::file_size on the next line throws for a
    // missing file and would hide which name was absent.
    ASSERT_TRUE(fs::exists(p));
    EXPECT_EQ(fs::file_size(p), uintmax_t(f.length * f.records));
  }
  std::set<std::string> present;
  for (const auto& e : fs::directory_iterator(s.data_dir)) present.insert(e.path().filename().string());
  EXPECT_EQ(present, expected_names);
  // machine.ini lies in the installation's root, beside the data folder, so it is not among the
  // names compared above.
  EXPECT_TRUE(fs::exists(dir / "machine.ini"));

  // The derived names are the programs' own rule applied to VORENA.KMN's names.
  EXPECT_EQ(common::lcc_file_name(s.concept_file_name), "C:LCC001.KMN");
  EXPECT_EQ(common::tit_file_name(s.ingredient_file_name), "C:TIT001.JXT");
  EXPECT_EQ(common::sub_file_name(s.ingredient_file_name), "C:SUB001.ALM");

  // These counts belong to the default catalogue and change whenever an entry is added to it or
  // removed. They leave out the group titles, as the inventory test below shows by skipping titles
  // before it compares its total.
  EXPECT_EQ(s.raw_materials, 79);
  EXPECT_EQ(s.labour, 7);
  EXPECT_EQ(s.equipment, 9);
  EXPECT_EQ(s.concepts, 46);
  EXPECT_EQ(s.food_concepts + s.beverage_concepts, s.concepts);
  EXPECT_GT(s.type4, 0);
  EXPECT_GT(s.type5, 0);
  EXPECT_EQ(s.concepts_with_sales, 0);
}

// The inventory module before its first registration: the list names the files whose derived
// names are the sample's ingredient, titles and consumption files; no document and no kardex
// line; a stock record per ingredient slot.
TEST_F(SampleTest, InventoryModuleConsistentWithTheCatalogue) {
  auto s = sample::write_installation(dir.path());
  const std::string list = read_file(s.data_dir / "VORENA.ALM");
  // Nine names of 12 characters follow each other without separators, which gives the 108 bytes of
  // the record. CDX001.ALM is not among them; its name is derived from the first one, as checked
  // below.
  EXPECT_EQ(list, "C:ART001.ALMC:SUB001.ALMC:MOV001.ALMC:CTL001.ALMC:TOT001.ALMC:EXI001.ALMC:DET001.ALMC:PRV001.ALM"
                  "C:LIN001.ALM");
  EXPECT_EQ(common::ins_file_name("C:ART001.ALM"), s.ingredient_file_name);
  EXPECT_EQ(common::inventory_tit_file_name("C:ART001.ALM"), common::tit_file_name(s.ingredient_file_name));
  EXPECT_EQ(common::inventory_lci_file_name("C:ART001.ALM"), common::lci_file_name(s.ingredient_file_name));
  EXPECT_EQ(common::cdx_file_name("C:ART001.ALM"), "C:CDX001.ALM");

  RecordsOf control(s.data_dir / "CTL001.ALM", 535);
  // The expected record starts as 535 blanks, and the number fields are then overwritten with zero
  // bytes. Offsets count from 0, and each replacement has the length it replaces, so the record
  // keeps its size. The strings are built by count because a literal of null characters would end
  // at the first one.
  std::string want(535, ' ');
  want.replace(0, 4, std::string(4, '\0'));      // folios 0
  want.replace(419, 8, std::string(8, '\0'));    // carried value 0
  want.replace(510, 4, std::string(4, '\0'));    // no kardex line
  EXPECT_EQ(control.raw(1), want);
  RecordsOf totals(s.data_dir / "TOT001.ALM", 338);
  common::InventoryTotalsRecord t{totals[1]};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(t.monthly_amounts(m), 0);
  EXPECT_EQ(t.latest_movement_date(), "990430");

  // Both files are numbered by the same ingredient slot: record n of the stock file belongs to
  // record n of the ingredient file. The loop below relies on this and reads them side by side.
  RecordsOf ins(s.data_dir / "INS001.KMN", 123), stock(s.data_dir / "EXI001.ALM", 2941);
  int in_use = 0;
  for (double n = 1; n <= 2200; ++n) {
    common::IngredientRecord i{ins[n]};
    common::StockRecord r{stock[n]};
    // A group title occupies a slot but is not something kept in stock, so it is treated like an
    // empty slot here.
    const bool item = !i.empty_slot() && !common::is_group_title(i.key_code());
    in_use += item;
    for (int k = 1; k <= 9; ++k) {
      // Checks both directions at once: an item must not carry -999, and an empty slot or a title
      // must carry it for each of the nine values of k.
      EXPECT_EQ(r.initial_stock(k, 5) == -999, !item) << n;
      EXPECT_EQ(r.stock_exits(k, 5), 0);
    }
    if (item) {
      EXPECT_EQ(r.stock_cost(), i.purchase_unit_cost());
      EXPECT_EQ(r.stock_reference(), "REF" + i.key_code() + "  ");
      const std::string groups = r.selection_group_flags();
      // An item belongs to exactly one selection group, so exactly one of its flags is '1'.
      EXPECT_EQ(std::count(groups.begin(), groups.end(), '1'), 1);
    }
  }
  // With the default catalogue this is 79 + 7 + 9 = 95 items, which shows that the loop met all
  // three kinds of ingredient and no others.
  EXPECT_EQ(in_use, s.raw_materials + s.labour + s.equipment);
}

TEST_F(SampleTest, ControlFilesAndHandOffAsTheEntryProgramWouldLeaveThem) {
  auto s = sample::write_installation(dir.path());
  EXPECT_EQ(s.system_password, "CHEF");

  // The list record is read first because it names the other files; the names checked here are the
  // ones the programs would open.
  RecordsOf list(s.data_dir / "VORENA.KMN", 72);
  common::DataFileListRecord l(list[1]);
  EXPECT_EQ(l.ingredient_file_name(), "C:INS001.KMN");
  EXPECT_EQ(l.parameters_file_name(), "C:PAR001.KMN");
  EXPECT_EQ(l.type4_file_name(), "C:BAS001.KMN");
  EXPECT_EQ(l.concept_file_name(), "C:REC001.KMN");
  EXPECT_EQ(l.fifth_file_name(), "C:FAM001.KMN");
  EXPECT_EQ(l.type5_file_name(), "C:PRE001.KMN");

  RecordsOf par(in_data(s, s.parameters_file_name), 512);
  common::ControlRecord c(par[1]);
  EXPECT_EQ(trim(c.company_name()), "RESTAURANTE BAR LA HACIENDA, S.A.");
  EXPECT_EQ(c.system_password(), "CHEF");
  EXPECT_EQ(c.last_sales_date(), "990506");
  EXPECT_EQ(c.include_waste(), '1');
  EXPECT_EQ(c.report_unit(), '0');
  EXPECT_EQ(c.recipe_costing_switch(), "SI");
  EXPECT_EQ(c.dimensions().concept_per_group, s.dimensions.concept_per_group);
  // The four keys of the sign-on stand at bytes 60-63.
  EXPECT_EQ(par.raw(1).substr(59, 4), "CHEF");

  RecordsOf hand(s.data_dir / "ARCKMN.KMN", 256);
  common::HandOffRecord h(hand[1]);
  EXPECT_EQ(h.parameters_record_number(), 1);
  EXPECT_EQ(h.company_name_length(), 33);
  // The name is cut to the length stored beside it, 33 characters, so that padding behind it does
  // not count in the comparison.
  EXPECT_EQ(h.company_name().substr(0, 33), "RESTAURANTE BAR LA HACIENDA, S.A.");
  EXPECT_EQ(h.today_date(), "990507");
  EXPECT_EQ(h.today_day() + h.today_month_name() + h.today_year(), "07May99");
  EXPECT_EQ(h.concept_file_name(), "C:REC001.KMN");
  // The hand-off repeats the twelve dimensions of the control record. If the two differed,
  // programs reading one or the other would compute different slots for the same code.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(h.dimension(i), c.dimension(i)) << i;
  EXPECT_FLOAT_EQ(h.iva_pct(), c.iva_pct());

  RecordsOf date(s.data_dir / "FECHQRN.KMN", 13);
  // The 13 bytes are the date as yymmdd, then the day, the three-letter month and the year:
  // 990507, 07, May, 99.
  EXPECT_EQ(date.raw(1), "99050707May99");
  EXPECT_EQ(read_file(s.data_dir / "SISTEMA.KMN"), "0");
  EXPECT_EQ(read_file(s.data_dir / "VRNCRT.GRL"), std::string(104, '0'));

  RecordsOf tit(s.data_dir / "TIT001.JXT", 20);
  // The nine centre titles fill the last records, centre k at record 60 + k; the record just
  // before them is blank.
  EXPECT_EQ(tit.raw(60), std::string(20, ' '));
  EXPECT_EQ(trim(common::TitRecord(tit[61]).title()), "RESTAURANTE");
  EXPECT_EQ(trim(common::TitRecord(tit[62]).title()), "BAR");
  EXPECT_EQ(trim(common::TitRecord(tit[69]).title()), "COMEDOR EMPLEADOS");
  ASSERT_EQ(s.centre_titles.size(), 9u);

  // The group-names file: groups 1 to 12 named (records 11-22), every other slot empty.
  RecordsOf sub(s.data_dir / "SUB001.ALM", 114);
  // The name starts at the second byte, behind a zero byte that marks the record as used. Group g
  // stands in record 10 + g, so group 1 is in record 11 and group 12 in record 22.
  EXPECT_EQ(sub.raw(11).substr(0, 16), std::string(1, '\0') + "CARNES         ");
  EXPECT_EQ(sub.raw(22).substr(0, 16), std::string(1, '\0') + "EQUIPO         ");
  // These four records are the two ends of the empty stretches before and behind the named groups.
  for (int rec : {1, 10, 23, 30}) {
    // The cast is needed because char may be signed; byte 255 would then read as -1 and never
    // compare equal.
    EXPECT_EQ(uint8_t(sub.raw(rec)[0]), 255) << rec;
    EXPECT_EQ(sub.raw(rec).substr(1), std::string(113, ' ')) << rec;
  }
  EXPECT_EQ(s.group_names.size(), 12u);
}

// Another date of the day: FECHQRN.KMN and the hand-off carry it; a date that is not yymmdd is
// refused before the earlier installation is touched.
TEST_F(SampleTest, TheDateOfTheDayIsAnOption) {
  auto s = sample::write_installation(dir.path(), {.today_date = "261231"});
  EXPECT_EQ(RecordsOf(s.data_dir / "FECHQRN.KMN", 13).raw(1), "26123131Dic26");
  RecordsOf hand(s.data_dir / "ARCKMN.KMN", 256);
  EXPECT_EQ(hand.raw(1).substr(65, 7), "31Dic26");
  EXPECT_EQ(hand.raw(1).substr(220, 6), "261231");
  // One bad date of each kind: a month 13, too few digits, and a character that is not a digit.
  for (const char* bad : {"261331", "2612", "26-231"})
    EXPECT_THROW(sample::write_installation(dir.path(), {.today_date = bad}), std::invalid_argument) << bad;
  EXPECT_EQ(RecordsOf(s.data_dir / "FECHQRN.KMN", 13).raw(1), "26123131Dic26");
}

TEST_F(SampleTest, AccessPasswordsBlankByDefaultAndSetOnRequest) {
  struct Case {
    bool passwords;
    std::string menu, capture, params;
  };
  for (const Case& k : {Case{false, "     ", "     ", "     "}, Case{true, "MENUP", "CAPVT", "PARAM"}}) {
    SCOPED_TRACE(k.passwords);
    // Each case gets its own folder, so the second cannot pass or fail because of what the first
    // left behind.
    TempDir d;
    auto s = sample::write_installation(d.path(), {.passwords = k.passwords});
    RecordsOf psw(s.data_dir / "PSWACC.KMN", 43);
    EXPECT_EQ(common::AccessPasswordRecord(psw[common::pswrec::kMenu]).access_password(), k.menu);
    EXPECT_EQ(common::AccessPasswordRecord(psw[common::pswrec::kCapvta]).access_password(), k.capture);
    EXPECT_EQ(common::AccessPasswordRecord(psw[common::pswrec::kParams]).access_password(), k.params);
    // Records of the suite's other programs ask none.
    EXPECT_EQ(common::AccessPasswordRecord(psw[7]).access_password(), "     ");
    ASSERT_EQ(s.access_passwords.size(), 9u);
    // The summary's list must agree with the file itself, since it is what a caller learns the
    // passwords from. The comparison holds in both cases, blank or set.
    for (const auto& p : s.access_passwords)
      EXPECT_EQ(common::AccessPasswordRecord(psw[p.record]).access_password(), p.password) << p.program;
  }
}

TEST_F(SampleTest, IngredientRecordsAtTheirSlots) {
  auto s = sample::write_installation(dir.path());
  const auto& d = s.dimensions;
  RecordsOf ins(in_data(s, s.ingredient_file_name), 123);

  // A raw material, as bytes: code, status, description, purchase unit.
  double slot = common::ingredient_slot(d, "1010002");
  EXPECT_EQ(slot, 2);
  std::string raw = ins.raw(slot);
  EXPECT_EQ(raw.substr(0, 8), "1010002 ");
  // The description field is 45 bytes wide: 13 characters of text and 32 blanks. The purchase unit
  // follows directly at offset 53.
  EXPECT_EQ(raw.substr(8, 45), "FILETE DE RES" + std::string(32, ' '));
  EXPECT_EQ(raw.substr(53, 4), "KG  ");
  EXPECT_EQ(raw.substr(65, 4), "GR  ");

  common::IngredientRecord r(ins[slot]);
  EXPECT_DOUBLE_EQ(r.purchase_unit_cost(), 148.0);
  EXPECT_DOUBLE_EQ(r.conversion_factor(), 1000.0);
  // The cost per analysis unit is the purchase cost divided by the conversion factor: 148.0 per KG
  // over 1000 GR gives 0.148 per gram.
  EXPECT_DOUBLE_EQ(r.analysis_unit_cost(), 0.148);

  // The group's title record, the first free slot behind the group, and the two blocks behind
  // the raw materials.
  common::IngredientRecord title(ins[common::ingredient_slot(d, "1010001")]);
  EXPECT_EQ(trim(title.description()), "CARNES");
  EXPECT_FALSE(title.empty_slot());
  EXPECT_TRUE(common::IngredientRecord(ins[common::ingredient_slot(d, "1010010")]).empty_slot());
  // The labour block starts behind the 2000 raw-material slots, so the third code of its first
  // group lands in slot 2003.
  EXPECT_EQ(common::ingredient_slot(d, "2010003"), 2003);
  common::IngredientRecord cook(ins[2003]);
  EXPECT_EQ(cook.key_code(), "2010003");
  EXPECT_EQ(trim(cook.description()), "COCINERO");
  EXPECT_EQ(trim(cook.analysis_unit()), "MIN");
  EXPECT_DOUBLE_EQ(cook.conversion_factor(), 60);
  common::IngredientRecord espresso(ins[common::ingredient_slot(d, "3020003")]);
  EXPECT_EQ(espresso.key_code(), "3020003");
  EXPECT_EQ(trim(espresso.purchase_unit()), "HR");

  // A piece bought, grams used: a pineapple weighs 1500 g.
  common::IngredientRecord pina(ins[common::ingredient_slot(d, "1040015")]);
  // The literal is split after \xA5 because the A that follows is also a hexadecimal digit and
  // would be taken into the escape.
  EXPECT_EQ(trim(pina.description()), "PI\xA5" "A MIEL");
  EXPECT_EQ(trim(pina.purchase_unit()), "PZA");
  EXPECT_EQ(trim(pina.analysis_unit()), "GR");
  EXPECT_DOUBLE_EQ(pina.conversion_factor(), 1500);
}

TEST_F(SampleTest, ConceptWithItsRecipeSalesFileAndPlu) {
  auto s = sample::write_installation(dir.path());
  const auto& d = s.dimensions;
  RecordsOf con(in_data(s, s.concept_file_name), 673);
  RecordsOf lcc(in_data(s, common::lcc_file_name(s.concept_file_name)), 941);
  RecordsOf plc(in_data(s, common::plc_file_name(s.concept_file_name)), 14);

  double slot = common::concept_slot(d, "6030012");
  // The concept file and the sales file use the same slot number, so this slot also finds the
  // sales record further down.
  common::ConceptRecord pizza(con[slot]);
  EXPECT_EQ(pizza.key_code(), "6030012");
  EXPECT_EQ(trim(pizza.description_line(1)), "PIZZA MARGARITA");
  EXPECT_EQ(pizza.raw_material_lines(1).component_code(), "5010002");
  EXPECT_FLOAT_EQ(pizza.raw_material_lines(1).component_quantity(), 1);
  // A recipe section ends at its first line for which ends_list() is true; the pizza therefore has
  // a single raw-material line, which names a type 5 sub-recipe.
  EXPECT_TRUE(pizza.raw_material_lines(2).ends_list());
  EXPECT_EQ(pizza.labour_lines(1).component_code(), "2010003");
  EXPECT_EQ(pizza.equipment_lines(1).component_code(), "3010006");
  EXPECT_EQ(pizza.concept_class().substr(0, 1), "A");
  EXPECT_EQ(pizza.print_group(), 'F');
  EXPECT_DOUBLE_EQ(pizza.ideal_cost_pct(), 24);
  EXPECT_GT(pizza.unit_cost(), 0);
  EXPECT_GT(pizza.sale_price(), pizza.unit_cost());

  // Waste percentages stand beside their raw-material lines.
  common::ConceptRecord steak(con[common::concept_slot(d, "6030002")]);
  EXPECT_EQ(steak.raw_material_lines(1).component_code(), "1010002");
  EXPECT_FLOAT_EQ(steak.waste_pcts(1), 8);
  EXPECT_FLOAT_EQ(steak.waste_pcts(10), 0);
  // The banquet is sold per guest with the "*" unit.
  common::ConceptRecord banquet(con[common::concept_slot(d, "6050002")]);
  EXPECT_EQ(banquet.sale_unit(), "*PAX");
  EXPECT_GT(banquet.mando_pct(), 0);

  common::LccRecord sales(lcc[slot]);
  std::string plu = sales.plu();
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(sales.centre_quantities(k), 0) << k;
  // The PLU text, read as a number, is the record number in the PLU file, and that record holds
  // the concept's code. The check goes the full circle: concept to sales record, to PLU, and back
  // to the same code.
  common::PlcRecord p(plc[std::stoi(plu)]);
  EXPECT_EQ(p.plu(), plu);
  EXPECT_EQ(p.key_code(), "6030012");

  common::ConceptRecord title(con[common::concept_slot(d, "6030001")]);
  EXPECT_EQ(trim(title.description_line(1)), "PLATOS FUERTES");
  EXPECT_TRUE(title.raw_material_lines(1).ends_list());
  // Record 1000 is the last concept slot and is empty, so the default catalogue does not fill the
  // file to its end.
  EXPECT_TRUE(common::ConceptRecord(con[1000]).empty_slot());

  RecordsOf consumption(in_data(s, common::lci_file_name(s.ingredient_file_name)), 936);
  common::LciRecord lci(consumption[2]);
  EXPECT_EQ(lci.warehouse_consumption(1), 0);
  EXPECT_EQ(lci.monthly_consumption(9, 12), 0);
}

// Every line of every recipe names a record in use of a type that its section may hold, so the
// explosion and the costing meet no empty slot in the sample.
void expect_recipes_complete(const sample::Summary& s) {
  const auto& d = s.dimensions;
  RecordsOf ins(in_data(s, s.ingredient_file_name), 123);
  RecordsOf t4(in_data(s, s.type4_file_name), 270);
  RecordsOf t5(in_data(s, s.type5_file_name), 270);
  RecordsOf con(in_data(s, s.concept_file_name), 673);
  // The first digit of a code selects the file, with types 1 to 3 sharing the ingredient file.
  // Finding a used slot is not enough: the record must hold the same code, which catches a code
  // whose slot number falls on some other record. An unexpected first digit counts as not
  // existing.
  auto exists = [&](const std::string& code) {
    switch (code[0]) {
      case '1': case '2': case '3': {
        common::IngredientRecord r(ins[common::ingredient_slot(d, code)]);
        return !r.empty_slot() && r.key_code() == code;
      }
      case '4': {
        common::SubRecipeRecord r(t4[common::subrecipe4_slot(d, code)]);
        return !r.empty_slot() && r.key_code() == code;
      }
      case '5': {
        common::SubRecipeRecord r(t5[common::subrecipe5_slot(d, code)]);
        return !r.empty_slot() && r.key_code() == code;
      }
      default:
        return false;
    }
  };
  // Goes through one sub-recipe file and returns how many of its slots are in use, group titles
  // included, since it skips only empty slots. The string allowed holds the first digits that its
  // lines may name.
  auto walk = [&](RecordsOf& file, double slots, const std::string& allowed) {
    int used = 0;
    for (double n = 1; n <= slots; ++n) {
      common::SubRecipeRecord r(file[n]);
      if (r.empty_slot()) continue;
      ++used;
      // The line number is tested before the line is read, because a recipe that uses all kLines
      // lines has no end mark behind it.
      for (int l = 1; l <= common::SubRecipeRecord::kLines && !r.component_lines(l).ends_list(); ++l) {
        std::string code = r.component_lines(l).component_code();
        EXPECT_NE(allowed.find(code[0]), std::string::npos) << r.key_code() << " line " << l;
        EXPECT_TRUE(exists(code)) << r.key_code() << " names " << code;
      }
    }
    return used;
  };
  // Walk also counts title records, which is why it finds two more than the summary states. Type 4
  // may name ingredients only and type 5 may also name type 4, so sub-recipes cannot refer to each
  // other in a circle.
  EXPECT_EQ(walk(t4, common::subrecipe4_slot_count(d), "123"), s.type4 + 2);
  EXPECT_EQ(walk(t5, common::subrecipe5_slot_count(d), "1234"), s.type5 + 2);

  int concepts = 0, with_all_sections = 0;
  for (double n = 1; n <= common::concept_slot_count(d); ++n) {
    common::ConceptRecord c(con[n]);
    // A code ending in 0001 is its group's title, such as 6030001; it has no recipe and is not
    // counted as a concept.
    if (c.empty_slot() || c.key_code().substr(3) == "0001") continue;
    ++concepts;
    // Indexed by section minus one: raw materials may be ingredients or sub-recipes of type 4 or
    // 5, labour only type 2, equipment only type 3.
    const std::string allowed[3] = {"145", "2", "3"};
    int sections = 0;
    for (int sec = 1; sec <= 3; ++sec) {
      if (!c.recipe_line(sec, 1).ends_list()) ++sections;
      for (int l = 1; l <= common::ConceptRecord::kLines && !c.recipe_line(sec, l).ends_list(); ++l) {
        std::string code = c.recipe_line(sec, l).component_code();
        EXPECT_NE(allowed[sec - 1].find(code[0]), std::string::npos) << c.key_code() << " section " << sec;
        EXPECT_TRUE(exists(code)) << c.key_code() << " names " << code;
        EXPECT_GT(c.recipe_line(sec, l).component_quantity(), 0) << c.key_code();
      }
    }
    EXPECT_GE(sections, 2) << c.key_code();
    if (sections == 3) ++with_all_sections;
    std::string cls = c.concept_class().substr(0, 1);
    EXPECT_TRUE(cls == "A" || cls == "B") << c.key_code();
    EXPECT_GT(c.sale_price(), c.unit_cost()) << c.key_code();
  }
  EXPECT_EQ(concepts, s.concepts);
  // The division is between integers: with 46 concepts, at least 24 must have all three sections
  // filled.
  EXPECT_GT(with_all_sections, concepts / 2);
}

TEST_F(SampleTest, RecipesNameOnlyExistingRecords) {
  expect_recipes_complete(sample::write_installation(dir.path()));
}

TEST_F(SampleTest, GeneratedInstallationHasFullRecipesToo) {
  // Fields not named in the braces keep their defaults, so only the size and the seed differ from
  // the plain sample.
  auto s = sample::write_installation(dir.path(), {.size = 600, .seed = 7});
  EXPECT_EQ(s.concepts, 600);
  EXPECT_GE(s.raw_materials, 900);
  expect_recipes_complete(s);
}

TEST_F(SampleTest, SalesInAllNineCentres) {
  auto s = sample::write_installation(dir.path(), {.with_sales = true});
  EXPECT_EQ(s.concepts_with_sales, s.concepts);
  RecordsOf con(in_data(s, s.concept_file_name), 673);
  RecordsOf lcc(in_data(s, common::lcc_file_name(s.concept_file_name)), 941);
  // The loop covers the empty slots and titles as well, because sales written to a slot that holds
  // no concept would otherwise go unnoticed.
  for (double n = 1; n <= common::concept_slot_count(s.dimensions); ++n) {
    common::ConceptRecord c(con[n]);
    common::LccRecord l(lcc[n]);
    bool sold = !c.empty_slot() && c.key_code().substr(3) != "0001";
    for (int k = 1; k <= 9; ++k) {
      double q = l.centre_quantities(k);
      if (sold) {
        // Each centre has to sell between 1 and 24 of each concept, so no centre is left without a
        // figure.
        EXPECT_GE(q, 1) << c.key_code();
        EXPECT_LE(q, 24) << c.key_code();
      } else {
        EXPECT_EQ(q, 0) << n;
      }
    }
  }
}

TEST_F(SampleTest, SameSeedSameBytesOtherSeedOtherCatalogue) {
  TempDir a, b, c;
  sample::Options o{.size = 300, .seed = 42, .with_sales = true};
  sample::write_installation(a.path(), o);
  sample::write_installation(b.path(), o);
  // Only the seed changes between the second and the third installation, so any difference between
  // them comes from the seed.
  o.seed = 43;
  sample::write_installation(c.path(), o);
  auto fa = data_files(a / "DATOS"), fb = data_files(b / "DATOS"), fc = data_files(c / "DATOS");
  ASSERT_EQ(fa.size(), fb.size());
  // Compared with == inside EXPECT_TRUE so that a failure prints the file name, not the full
  // binary contents of both files.
  for (const auto& [name, bytes] : fa) EXPECT_TRUE(bytes == fb[name]) << name;
  EXPECT_EQ(read_file(a / "machine.ini"), read_file(b / "machine.ini"));
  // Both the catalogue and the sales figures must depend on the seed, hence one file of each.
  EXPECT_NE(fa["REC001.KMN"], fc["REC001.KMN"]);
  EXPECT_NE(fa["LCC001.KMN"], fc["LCC001.KMN"]);
}

TEST_F(SampleTest, BenchmarkSizeFitsTheCodes) {
  // 20,000 concepts: every group's codes stay within four digits and the sixteen-bit dimensions.
  auto cat = sample::detail::build_catalogue(20000, 1);
  int concepts = 0;
  for (const auto& c : cat.concepts)
    if (!sample::detail::is_group_title(c.code)) ++concepts;
  EXPECT_EQ(concepts, 20000);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_GT(cat.dims.at(i), 0) << i;
    EXPECT_LE(cat.dims.at(i), 9999) << i;
  }
  // 20,000 concepts need at least 24,000 slots, so a fifth more than the used number stays free
  // for new codes.
  EXPECT_GE(common::concept_slot_count(cat.dims), 20000 * 1.2);
  // 50,001 is refused here by an exception; the tool's test below expects the same size to be
  // refused on the command line with exit status 2.
  EXPECT_THROW(sample::detail::build_catalogue(50001, 1), std::invalid_argument);
}

TEST_F(SampleTest, RewritingLeavesNothingOfTheEarlierInstallation) {
  sample::write_installation(dir.path(), {.size = 300});
  // Plants a file that the sample never writes. It can only disappear if the second run clears the
  // folder instead of overwriting the files it knows.
  testsupport::write_file(dir / "DATOS" / "097001.KMN", "an index a program left");
  auto s = sample::write_installation(dir.path());
  EXPECT_FALSE(fs::exists(dir / "DATOS" / "097001.KMN"));
  // The size is that of the default catalogue again, 673 bytes times 1000 slots, and owes nothing
  // to the 300 concepts written before.
  EXPECT_EQ(fs::file_size(s.data_dir / "REC001.KMN"), uintmax_t(673 * 1000));
}

// A write that fails only when the file is closed (a full disk shows when the last bytes go
// out) is reported as an error the caller can catch, not an end of the whole process.
TEST_F(SampleTest, AWriteFailingAtCloseIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_directories(dir / "DATOS");
  // On Linux a write to /dev/full fails with "no space left on device". The link puts that device
  // under the name of a data file, so the failure occurs without filling a real disk.
  fs::create_symlink("/dev/full", dir / "DATOS" / "PSWACC.KMN");
  EXPECT_THROW(sample::write_installation(dir.path()), std::runtime_error);
}

// The tool itself, as it is run: the programs beside it and --keep.
TEST_F(SampleTest, MkinstallLaysOutProgramsAndKeepsDataWithKeep) {
  const fs::path bin = VRN_BIN_DIR;
  const std::string tool = (bin / "mkinstall").string();
  const fs::path root = dir / "inst";
  // Taken before the tool runs, so that this time and the one read after it enclose the moment at
  // which the tool read the clock.
  const std::time_t now = std::time(nullptr);
  // The later checks all read this folder, so the test stops here if the tool did not succeed.
  ASSERT_EQ(run(tool + " " + root.string()), 0);
  EXPECT_TRUE(sample::has_installation(root));
  EXPECT_TRUE(fs::exists(root / "machine.ini"));
  // The date of the day is the day the installation was laid out (read either side of the run,
  // in case midnight came in between).
  auto fechqrn_of = [](std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char ymd[8], day[4], year[4];
    std::strftime(ymd, sizeof ymd, "%y%m%d", &tm);
    std::strftime(day, sizeof day, "%d", &tm);
    std::strftime(year, sizeof year, "%y", &tm);
    // The Spanish month names are held in one string, three letters each. May has tm_mon 4, so its
    // name starts at offset 12. strftime's own month names would depend on the locale.
    const std::string months = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
    return std::string(ymd) + day + months.substr(size_t(3 * tm.tm_mon), 3) + year;
  };
  const std::string fechqrn = RecordsOf(root / "DATOS" / "FECHQRN.KMN", 13).raw(1);
  EXPECT_TRUE(fechqrn == fechqrn_of(now) || fechqrn == fechqrn_of(std::time(nullptr))) << fechqrn;
  EXPECT_EQ(RecordsOf(root / "DATOS" / "ARCKMN.KMN", 256).raw(1).substr(220, 6), fechqrn.substr(0, 6));
  for (const char* p : {"PORTAL", "MENUPR", "CAPVTA", "CUAINS", "INICDC", "AVIBAK"}) {
    // A program that has not been built in this tree is skipped, so the test also runs with a
    // partial build.
    if (!fs::exists(bin / p)) continue;
    struct stat st{};
    ASSERT_EQ(stat((root / "PORTAL2" / p).c_str(), &st), 0) << p;
    EXPECT_TRUE(st.st_mode & S_IXUSR) << p;
  }
  if (fs::exists(bin / "OUTSIDE")) {
    for (const char* p : {"ZIVEDI2/KARINV", "VRNKMN2/PUENTE", "VRNKMN2/AVISOK", "VRNKMN2/QUIRN2", "VRNKMN2/QUIRN4"})
      EXPECT_EQ(access((root / p).c_str(), X_OK), 0) << p;
  }

  // --keep: the data stays as the user left it, also with other options.
  testsupport::write_file(root / "DATOS" / "SISTEMA.KMN", "1");
  ASSERT_EQ(run(tool + " " + root.string() + " --keep --size 300 --passwords"), 0);
  EXPECT_EQ(read_file(root / "DATOS" / "SISTEMA.KMN"), "1");
  // The --size 300 given with --keep must have no effect: the concept file still has its 1000
  // slots.
  EXPECT_EQ(fs::file_size(root / "DATOS" / "REC001.KMN"), uintmax_t(673 * 1000));

  // Without it the installation is laid out anew.
  ASSERT_EQ(run(tool + " " + root.string() + " --passwords"), 0);
  EXPECT_EQ(read_file(root / "DATOS" / "SISTEMA.KMN"), "0");
  RecordsOf psw(root / "DATOS" / "PSWACC.KMN", 43);
  EXPECT_EQ(common::AccessPasswordRecord(psw[common::pswrec::kMenu]).access_password(), "MENUP");

  // --keep on a folder without an installation makes one.
  ASSERT_EQ(run(tool + " " + (dir / "fresh").string() + " --keep"), 0);
  EXPECT_TRUE(sample::has_installation(dir / "fresh"));
}

TEST_F(SampleTest, MkinstallRefusesBadArguments) {
  const std::string tool = (fs::path(VRN_BIN_DIR) / "mkinstall").string();
  const std::string d = dir.path().string();
  // In turn: no folder, an option without its value, a size that is no number, a size above the
  // limit, an unknown option, and two folders. Each must end with status 2, which run() keeps
  // apart from its own -1.
  for (const std::string& args : std::vector<std::string>{"", "--size", "--size x " + d, "--size 50001 " + d,
                                                         "--bogus " + d, "a b"})
    EXPECT_EQ(run(tool + " " + args), 2) << args;
  // Several of the refused commands named this folder, so it also shows that the arguments are
  // checked before an installation is laid out.
  EXPECT_FALSE(sample::has_installation(dir.path()));
}

}  // namespace
