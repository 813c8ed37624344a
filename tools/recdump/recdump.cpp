// recdump LAYOUT FILE [first [last]]: prints the records of a fixed-length record file as named
// fields, read through the same record views that the programs use. FILE is a path of the
// machine (not a DOS name). Texts are shown between quotes exactly as stored (trailing blanks
// included), bytes outside printable ASCII as \xNN; reals as the programs print them.
#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "common/records_inventory.hpp"
#include "common/records_quantify.hpp"
#include "plat/numfmt.hpp"

namespace {

using Show = std::function<std::string(plat::Bytes)>;
// A label and the function that prints its value. show receives the bytes of the whole record
// rather than of one field, so each function finds its own place in the record.
struct FieldOut {
  std::string name;
  Show show;
};
struct Layout {
  std::string name;  // the record's type name without "Record"
  // Record length in bytes. main divides the file size by it to count records, so it must not be
  // zero.
  int length;
  std::vector<FieldOut> fields;
};

// A quote or backslash inside the text is escaped as well, so the closing quote is unmistakable:
// a"b prints as "a\x22b". The loop variable is unsigned, so a byte such as 0x82 formats as two hex
// digits and not as a sign-extended integer.
std::string show(const std::string& text) {
  std::string r = "\"";
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      r += char(c);
    } else {
      // Four characters and the terminating zero are the longest content, since an unsigned byte
      // never needs more than two hex digits.
      char h[8];
      std::snprintf(h, sizeof h, "\\x%02X", c);
      r += h;
    }
  }
  return r + "\"";
}
std::string show(int16_t v) { return std::to_string(v); }
// A byte field may hold a number or a character, so both readings are given when the value is
// printable: 65 prints as 65 'A', and 7 prints as 7.
std::string show(uint8_t v) {
  std::string r = std::to_string(v);
  if (v >= 32 && v < 127) r += std::string(" '") + char(v) + "'";
  return r;
}
// The flag tells number_text whether the value came from a float or a double. The overload is
// chosen by the return type of the record view's accessor, so a field needs no format of its own.
std::string show(float v) { return plat::number_text(v, true); }
std::string show(double v) { return plat::number_text(v, false); }
// Raw bytes; a run of one repeated byte (the usual blank or zero filler) in short.
std::string show(plat::Bytes b) {
  // The test for empty must come first: all_of is true for an empty range, and the next line would
  // then read b[0] of nothing. Thirty-two blanks print as 32 x " ", and a single byte A prints as
  // 1 x "A".
  if (!b.empty() && std::all_of(b.begin(), b.end(), [&](uint8_t c) { return c == b[0]; }))
    return std::to_string(b.size()) + " x " + show(std::string(1, char(b[0])));
  return show(std::string(b.begin(), b.end()));
}
// The code and the quantity each go through the show overload for their own type.
std::string show(const common::ComponentLine& l) {
  return show(l.component_code()) + " x " + show(l.component_quantity());
}

// The accessor's name is also the label, so renaming an accessor changes the output. The view is
// built over the record's bytes only when the field is shown, and the accessor's return type then
// picks the show overload. A new accessor type therefore needs a matching overload above.
#define F(Rec, f) FieldOut{#f, [](plat::Bytes b) { return show(Rec{b}.f()); }}
// A repeated field: one line per index, named f(i).
#define FI(Rec, f, count)                                                                   \
  for (int i = 1; i <= (count); ++i)                                                        \
  l.fields.push_back(FieldOut{std::string(#f "(") + std::to_string(i) + ")",                \
                              [i](plat::Bytes b) { return show(Rec{b}.f(i)); }})
// Bytes no program interprets, shown raw.
FieldOut raw(std::string name, int pos, int len) {
  // pos counts from 1, as in the labels: "bytes 2-41" is pos 2 with len 40. Both values are
  // captured by copy because the function runs long after this call has returned.
  return FieldOut{std::move(name), [pos, len](plat::Bytes b) { return show(plat::get_text(b, pos, len)); }};
}

// Builds the whole table that main searches by name and usage lists. Fields print in the order in
// which they are added here. F, FI and raw only store functions, so no record data is needed at
// this point.
std::vector<Layout> layouts() {
  using namespace common;
  std::vector<Layout> all;
  {
    using R = IngredientRecord;
    Layout l{"Ingredient", R::kLength,
             {F(R, key_code), F(R, slot_status), F(R, description), F(R, purchase_unit), F(R, purchase_unit_cost),
              F(R, analysis_unit), F(R, analysis_unit_cost), F(R, ingredient_date), raw("reserved", 84, 32),
              F(R, conversion_factor)}};
    all.push_back(l);
  }
  {
    using R = ControlRecord;
    Layout l{"Control", R::kLength, {F(R, company_name)}};
    // The labels come from an array indexed from 0 while dimension() counts from 1, hence the i -
    // 1 for the name and the plain i for the value.
    for (int i = 1; i <= kDimensionCount; ++i)
      l.fields.push_back(FieldOut{std::string(kDimensionNames[size_t(i - 1)]),
                                  [i](plat::Bytes b) { return show(R{b}.dimension(i)); }});
    for (auto f : {F(R, system_password), F(R, uh_pct), F(R, ind_pct), F(R, iva_pct), F(R, spare_switch),
                   F(R, short_description_switch), F(R, recipe_costing_switch), F(R, last_sales_date),
                   F(R, report_unit), F(R, include_waste), F(R, warehouse_print_flags), F(R, spare_byte)})
      l.fields.push_back(f);
    // FI expands to a loop that appends to a variable which must be called l. It cannot stand
    // inside the braces of a Layout, so layouts with repeated fields are built in steps, and the
    // place of this line decides where warehouse_groups(1) to warehouse_groups(9) appear.
    FI(R, warehouse_groups, 9);
    l.fields.push_back(F(R, plu_iva_pct));
    l.fields.push_back(F(R, report_flags));
    all.push_back(l);
  }
  {
    using R = SubRecipeRecord;
    Layout l{"SubRecipe", R::kLength, {F(R, key_code), F(R, slot_status), F(R, description), F(R, sub_recipe_unit)}};
    FI(R, component_lines, R::kLines);
    all.push_back(l);
  }
  {
    using R = ConceptRecord;
    Layout l{"Concept", R::kLength, {F(R, key_code), F(R, slot_status)}};
    FI(R, description_line, 3);
    l.fields.push_back(F(R, sale_unit));
    FI(R, raw_material_lines, R::kLines);
    FI(R, labour_lines, R::kLines);
    FI(R, equipment_lines, R::kLines);
    FI(R, waste_pcts, R::kLines);
    for (auto f : {F(R, mando_pct), F(R, print_group), F(R, ideal_cost_pct), F(R, unit_cost), F(R, concept_class),
                   F(R, sale_price)})
      l.fields.push_back(f);
    all.push_back(l);
  }
  // The ranges adjoin without a gap: 1 + 40 + 8 + 3 + 8 + 8 makes 68 bytes.
  all.push_back(Layout{"FifthFile", FifthFileRecord::kLength,
                       {raw("bytes 1", 1, 1), raw("bytes 2-41", 2, 40), raw("bytes 42-49", 42, 8),
                        raw("bytes 50-52", 50, 3), raw("bytes 53-60", 53, 8), raw("bytes 61-68", 61, 8)}});
  {
    using R = DataFileListRecord;
    all.push_back(Layout{"DataFileList", R::kLength,
                         {F(R, ingredient_file_name), F(R, type4_file_name), F(R, concept_file_name),
                          F(R, fifth_file_name), F(R, parameters_file_name), F(R, type5_file_name)}});
  }
  {
    using R = HandOffRecord;
    Layout l{"HandOff", R::kLength,
             {F(R, parameters_record_number), F(R, company_name_length), F(R, spare_integer), F(R, company_name)}};
    for (int i = 1; i <= kDimensionCount; ++i)
      l.fields.push_back(FieldOut{std::string(kDimensionNames[size_t(i - 1)]),
                                  [i](plat::Bytes b) { return show(R{b}.dimension(i)); }});
    for (auto f : {F(R, today_day), F(R, today_month_name), F(R, today_year), F(R, ingredient_file_name),
                   F(R, parameters_file_name), F(R, type4_file_name), F(R, concept_file_name), F(R, fifth_file_name),
                   F(R, type5_file_name), F(R, uh_pct), F(R, ind_pct), F(R, iva_pct), F(R, spare_switch),
                   F(R, short_description_switch), F(R, recipe_costing_switch), F(R, colour_settings),
                   F(R, spare_single), raw("not written", 207, 14), F(R, today_date), F(R, filler)})
      l.fields.push_back(f);
    all.push_back(l);
  }
  all.push_back(Layout{"SystemState", SystemStateRecord::kLength, {F(SystemStateRecord, system_state)}});
  all.push_back(Layout{"AccessPassword", AccessPasswordRecord::kLength,
                       {raw("bytes 1-38", 1, 38), F(AccessPasswordRecord, access_password)}});
  all.push_back(Layout{"Colour", ColourRecord::kLength, {F(ColourRecord, colour_settings)}});
  {
    using R = InterfaceDateRecord;
    all.push_back(Layout{"InterfaceDate", R::kLength,
                         {F(R, today_date), F(R, today_day), F(R, today_month_name), F(R, today_year)}});
  }
  all.push_back(Layout{"BackupDate", BackupDateRecord::kLength,
                       {F(BackupDateRecord, backup_date), F(BackupDateRecord, backup_time)}});
  all.push_back(Layout{"Tit", TitRecord::kLength, {F(TitRecord, title)}});
  {
    using R = LccRecord;
    Layout l{"Lcc", R::kLength, {F(R, plu)}};
    // A slot of blanks was never written: the programs read it as empty.
    for (int i = 1; i <= R::kCentres; ++i)
      l.fields.push_back(FieldOut{"centre_quantities(" + std::to_string(i) + ")", [i](plat::Bytes b) {
                                    return R{b}.centre_quantity_blank(i) ? std::string("(blank)")
                                                                         : show(R{b}.centre_quantities(i));
                                  }});
    FI(R, block, R::kCentres);
    all.push_back(l);
  }
  {
    using R = LciRecord;
    Layout l{"Lci", R::kLength, {}};
    FI(R, warehouse_consumption, R::kWarehouses);
    // FI handles a single index, so this table of warehouses by months is written out. w and m are
    // captured by value, since the loop variables are gone by the time the function is called.
    for (int w = 1; w <= R::kWarehouses; ++w)
      for (int m = 1; m <= R::kMonths; ++m)
        l.fields.push_back(FieldOut{"monthly_consumption(" + std::to_string(w) + "," + std::to_string(m) + ")",
                                    [w, m](plat::Bytes b) { return show(R{b}.monthly_consumption(w, m)); }});
    all.push_back(l);
  }
  all.push_back(Layout{"Plc", PlcRecord::kLength, {F(PlcRecord, plu), F(PlcRecord, key_code), raw("bytes 13-14", 13, 2)}});
  {
    using R = VplRecord;
    Layout l{"Vpl", R::kLength, {}};
    FI(R, location_quantities, R::kLocations);
    FI(R, block, R::kLocations);
    all.push_back(l);
  }
  all.push_back(Layout{"Tsa", TsaRecord::kLength,
                       {F(TsaRecord, first_pair), F(TsaRecord, third_byte), F(TsaRecord, fourth_byte)}});
  {
    using R = InventoryFileListRecord;
    Layout l{"InventoryFileList", R::kLength, {}};
    FI(R, inventory_file_names, R::kNames);
    all.push_back(l);
  }
  // The raw ranges leave out bytes 1-4, 420-427 and 511-514, and named fields are listed at those
  // places. A change to one raw range must keep its label, position and length in step: 5 + 415 -
  // 1 = 419.
  all.push_back(Layout{"InventoryControl", InventoryControlRecord::kLength,
                       {F(InventoryControlRecord, last_folio), F(InventoryControlRecord, highest_folio),
                        raw("bytes 5-419", 5, 415), F(InventoryControlRecord, carried_value),
                        raw("bytes 428-510", 428, 83), F(InventoryControlRecord, kardex_line_count),
                        raw("bytes 515-535", 515, 21)}});
  {
    using R = MovementHeaderRecord;
    Layout l{"MovementHeader", R::kLength,
             {F(R, lead_byte), F(R, document_reference), F(R, movement_date), F(R, word_14), raw("bytes 16-21", 16, 6),
              F(R, word_22), raw("bytes 24-45", 24, 22), F(R, byte_46)}};
    FI(R, header_amounts, R::kAmounts);
    for (auto f : {F(R, document_total), F(R, carried_value), raw("bytes 143-220", 143, 78), F(R, byte_221),
                   raw("bytes 222-224", 222, 3), F(R, warehouse_digit), F(R, byte_226), F(R, word_227)})
      l.fields.push_back(f);
    all.push_back(l);
  }
  {
    using R = MovementDetailRecord;
    Layout l{"MovementDetail", R::kLength, {}};
    // A line without an ingredient is blanks, not a zero real.
    for (int j = 1; j <= R::kLines; ++j) {
      l.fields.push_back(FieldOut{"line(" + std::to_string(j) + ")", [j](plat::Bytes b) {
                                    const R r{b};
                                    // Positions, counted from 1, of this line's three eight-byte
                                    // reals. The columns start 192 bytes apart, which is room for
                                    // 24 reals each, and the third ends at byte 744, just before
                                    // real_745. For j = 2 the positions are 177, 369 and 561.
                                    const int q = 169 + 8 * (j - 1), c = 361 + 8 * (j - 1), c2 = 553 + 8 * (j - 1);
                                    // Looks at the stored bytes before trusting the decoded value:
                                    // eight blanks would otherwise print as some meaningless
                                    // number. pos - 1 turns the position into an offset from 0.
                                    auto real = [&](int pos, double v) {
                                      return plat::bytes_blank(b.subspan(size_t(pos - 1), 8)) ? std::string("(blank)")
                                                                                               : show(v);
                                    };
                                    return show(r.detail_codes(j)) + " quantity " + real(q, r.detail_quantities(j)) +
                                           " cost " + real(c, r.detail_costs(j)) + " cost again " +
                                           real(c2, r.detail_costs_again(j));
                                  }});
    }
    l.fields.push_back(F(R, real_745));
    l.fields.push_back(F(R, real_753));
    all.push_back(l);
  }
  {
    using R = InventoryTotalsRecord;
    Layout l{"InventoryTotals", R::kLength, {raw("bytes 1-221", 1, 221)}};
    FI(R, monthly_amounts, R::kMonths);
    l.fields.push_back(F(R, latest_movement_date));
    l.fields.push_back(raw("bytes 324-338", 324, 15));
    all.push_back(l);
  }
  {
    using R = StockRecord;
    Layout l{"Stock", R::kLength, {}};
    // One output line per warehouse holds all months, joined by " | ", and each month reads
    // initial/entries/exits.
    for (int k = 1; k <= R::kWarehouses; ++k)
      l.fields.push_back(FieldOut{"warehouse(" + std::to_string(k) + ") initial/entries/exits", [k](plat::Bytes b) {
                                    const R r{b};
                                    std::string out;
                                    for (int m = 1; m <= R::kMonths; ++m)
                                      out += (m > 1 ? " | " : "") + show(r.initial_stock(k, m)) + "/" +
                                             show(r.stock_entries(k, m)) + "/" + show(r.stock_exits(k, m));
                                    return out;
                                  }});
    for (auto f : {F(R, stock_cost), F(R, last_movement_date), F(R, selection_group_flags), F(R, stock_reference)})
      l.fields.push_back(f);
    all.push_back(l);
  }
  {
    using R = CdxRecord;
    all.push_back(Layout{"Cdx", R::kLength,
                         {F(R, lead_byte), F(R, key_code), F(R, movement_date), F(R, folio), F(R, byte_17),
                          F(R, byte_18), F(R, quantity), F(R, unit_cost), F(R, line_amount), F(R, warehouse_digit),
                          F(R, byte_44), F(R, word_45)}});
  }
  return all;
}

// toupper is undefined for negative values, so each char passes through unsigned char first.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Returns the exit status 2 so that main can end with it directly. A file that cannot be opened
// gives 1 instead.
int usage(const std::vector<Layout>& all) {
  std::cerr << "usage: recdump LAYOUT FILE [first [last]]\nlayouts:";
  for (const Layout& l : all) std::cerr << ' ' << l.name << " (" << l.length << ")";
  std::cerr << "\n";
  return 2;
}

// Accepts a decimal number of at least 1 that fills the whole argument: "12" passes, while "",
// "12x" and "0" fail. out is overwritten even on failure, so the caller must not go on with it
// then.
bool record_number(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end != s && *end == '\0' && out >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Layout> all = layouts();
  if (argc < 3 || argc > 5) return usage(all);
  // The layout by its record name, with or without "Record", in any case.
  std::string want = upper(argv[1]);
  // The size test leaves the bare word "record" as it is instead of cutting it to an empty name.
  // "IngredientRecord" becomes INGREDIENT and matches the layout.
  if (want.size() > 6 && want.substr(want.size() - 6) == "RECORD") want.resize(want.size() - 6);
  const Layout* layout = nullptr;
  for (const Layout& l : all)
    if (upper(l.name) == want) layout = &l;
  if (!layout) {
    std::cerr << "recdump: unknown layout " << argv[1] << "\n";
    return usage(all);
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "recdump: cannot read " << argv[2] << "\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const long len = layout->length;
  // Rounds up: 250 bytes of 100-byte records give (250 + 99) / 100 = 3. An empty file gives 0, and
  // only the heading line is printed.
  const long count = long((bytes.size() + size_t(len) - 1) / size_t(len));  // a partial last record counts
  long first = 1, last = count;
  if (argc >= 4 && !record_number(argv[3], first)) return usage(all);
  if (argc >= 5 && !record_number(argv[4], last)) return usage(all);
  // With a first number and no last one, just that record is shown.
  if (argc == 4) last = first;
  // The cap keeps the copy below inside the file. If first lies beyond the end, last is now
  // smaller than first and no record is printed.
  if (last > count) last = count;

  std::cout << argv[2] << ": " << layout->name << "Record, " << len << "-byte records, " << count << " record"
            << (count == 1 ? "" : "s") << (bytes.size() % size_t(len) ? " (the last one partial)" : "") << "\n";
  size_t width = 0;
  for (const FieldOut& f : layout->fields) width = std::max(width, f.name.size());
  std::vector<uint8_t> rec(static_cast<size_t>(len));
  for (long r = first; r <= last; ++r) {
    // A partial record is shown with zero bytes behind its end, as a read gives it.
    std::fill(rec.begin(), rec.end(), 0);
    // Records count from 1, so record 3 of 100-byte records starts at offset 200.
    const size_t at = size_t(r - 1) * size_t(len);
    // The end is limited to the file size: in a file of 250 bytes, record 3 copies 50 bytes and
    // the other 50 stay zero. first is at least 1 and last at most count, so the start always lies
    // inside the data.
    std::copy(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + size_t(len))), rec.begin());
    std::cout << "--- record " << r << "\n";
    for (const FieldOut& f : layout->fields)
      std::cout << "  " << f.name << std::string(width - f.name.size() + 2, ' ') << f.show(rec) << "\n";
  }
  return 0;
}
