// One working day on the sample restaurant, told once for the three ways of running it (hosted
// station, real executables, tmux): the keys a person types, the files as they stood before,
// and what the day must leave behind. The expected bytes and figures are worked out here from
// the sample's recipes and the record layouts, never by calling the programs' own routines.
//
// The day: sign-on with the system password, Enter for the date (the computer's, 10 May 1999);
// in the menu F2, the sales of two concepts for all centres (CERVEZA OSCURA 10 in the bar and
// 4 in the lobby bar, MARGARITA 6 in the bar), then centre 3 alone (2.5 CERVEZA OSCURA on the
// terrace); F3 and "1" for the quantification; F8 to leave.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/printout_decoder.hpp"
#include "plat/numfmt.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/temp_dir.hpp"

namespace e2e_day {

namespace fs = std::filesystem;

// The computer's date of the day, as the station's clock gives it and as machine.ini takes it.
inline constexpr const char* kClockDate = "05-10-1999";
inline constexpr const char* kIniDate = "1999-05-10";
inline constexpr const char* kToday = "990510";

inline constexpr const char* kBeer = "6090003";       // CERVEZA OSCURA
inline constexpr const char* kMargarita = "6070002";  // MARGARITA

// The grid of all nine centres: one chunk a row, Enter keeping a row's value.
inline std::string grid(const std::map<int, std::string>& typed) {
  std::string s;
  for (int n = 1; n <= 9; ++n) {
    auto it = typed.find(n);
    s += "|" + (it == typed.end() ? std::string() : it->second) + "{Enter}";
  }
  return s;
}

// Keys of the sales capture, from its centre prompt to its end.
inline std::string capture_keys() {
  return std::string("{Enter}|{Enter}|") + kBeer + grid({{2, "10"}, {7, "4"}}) + "|" + kMargarita +
         grid({{2, "6"}}) +
         // back to the centre prompt; centre 3 alone, the same date, the beer again
         "|{Esc}|3|{Enter}|" + kBeer + "|2.5{Enter}" +
         // leave the concept prompt and the centre prompt: the program ends
         "|{Esc}|{Esc}";
}

// The whole day as a key script, a chunk for each time the programs wait.
inline std::string day_keys() {
  return "CHEF|{Enter}|{F2}|" + capture_keys() + "|{F3}|1|{Enter}|{F8}";
}

// ---- bytes by hand ----

using testsupport::bytes::d8;
using testsupport::bytes::put;
using testsupport::bytes::read_d8;
using testsupport::bytes::read_i2;
inline std::string record(const std::string& file, size_t length, long n) {
  size_t at = size_t(n - 1) * length;
  return at + length <= file.size() ? file.substr(at, length) : std::string();
}
// The stored 4-byte real nearest to a value (every product of a recipe path is kept so).
inline double f4(double v) { return double(float(v)); }
// round4: FIX-based rounding to ten-thousandths.
inline double round4(double x) {
  const double half = 0.4999999873689376;
  return (x > 0 ? std::trunc(x * 10000 + half) : std::trunc(x * 10000 - half)) / 10000;
}

// The code dimensions of the control record (bytes 36-59).
struct Dims {
  int g[6] = {}, n[6] = {};  // raw, labour, equipment, type 4, concepts, type 5
};
inline Dims dims_of(const std::string& control) {
  Dims d;
  for (int i = 0; i < 6; ++i) {
    d.g[i] = read_i2(control, size_t(36 + 4 * i));
    d.n[i] = read_i2(control, size_t(38 + 4 * i));
  }
  return d;
}
inline long slot(const Dims& d, const std::string& code) {
  int type = code[0] - '0', g = std::stoi(code.substr(1, 2)), n = std::stoi(code.substr(3, 4));
  long base = 0;
  int i = 0;
  if (type == 1) i = 0;
  if (type == 2) i = 1, base = long(d.g[0]) * d.n[0];
  if (type == 3) i = 2, base = long(d.g[0]) * d.n[0] + long(d.g[1]) * d.n[1];
  if (type == 6) i = 4;
  return long(g - 1) * d.n[i] + n + base;
}

// ---- the files of the installation ----

struct Files {
  fs::path data;
  std::string lcc, lci, control, hand_off, colours, vorena, fechqrn, ingredients, system_state;
};
inline Files read_files(const fs::path& data) {
  using testsupport::read_file;
  Files f;
  f.data = data;
  f.lcc = read_file(data / "LCC001.KMN");
  f.lci = read_file(data / "LCI001.KMN");
  f.control = read_file(data / "PAR001.KMN");
  f.hand_off = read_file(data / "ARCKMN.KMN");
  f.colours = read_file(data / "COLORS.KMN");
  f.vorena = read_file(data / "VORENA.KMN");
  f.fechqrn = read_file(data / "FECHQRN.KMN");
  f.ingredients = read_file(data / "INS001.KMN");
  f.system_state = read_file(data / "SISTEMA.KMN");
  return f;
}

// The hand-off record as the entry program must leave it over `before`, for a date of the day.
inline std::string expected_hand_off(const Files& before, const std::string& day, const std::string& month,
                                     const std::string& year, const std::string& yymmdd) {
  std::string h = before.hand_off;
  h.resize(256, '\0');
  const std::string& c = before.control;
  put(h, 1, std::string("\x01\x00", 2));
  put(h, 3, std::string("\x21\x00", 2));  // 33 characters: "RESTAURANTE BAR LA HACIENDA, S.A."
  put(h, 5, std::string(2, '\0'));
  put(h, 7, "RESTAURANTE BAR LA HACIENDA, S.A.");  // bytes 40-41 keep what they held
  put(h, 42, c.substr(35, 24));
  put(h, 66, day + month + year);
  const std::string& v = before.vorena;
  put(h, 73, v.substr(0, 12) + v.substr(48, 12) + v.substr(12, 12) + v.substr(24, 12) + v.substr(36, 12) +
                 v.substr(60, 12));
  put(h, 145, c.substr(259, 12));  // the three percentages, as stored
  put(h, 157, c.substr(271, 6));   // the three switches
  put(h, 163, before.colours.substr(0, 40));
  put(h, 203, std::string(4, '\0'));
  put(h, 221, yymmdd);
  put(h, 227, std::string(30, ' '));
  return h;
}

// ---- what the day sold and what that consumes ----

// Quantities sold, per concept and centre.
struct Sale {
  const char* code;
  std::map<int, double> centres;
};
inline std::vector<Sale> day_sales() { return {{kMargarita, {{2, 6}}}, {kBeer, {{2, 10}, {3, 2.5}, {7, 4}}}}; }

// Consumption per ingredient and warehouse, worked out from the two recipes (include_waste "1"):
//   CERVEZA OSCURA: 1090003 x1, labour 2020003 x1, equipment 3020004 x2.
//   MARGARITA: 1080002 45 with 3% waste; 5020002 x0.12 (a type-5 sub-recipe: 1040007 600,
//   4020005 x0.25 (type 4: 1050006 1000, 1070004 1000, 2010004 1, 3010002 4), 1080007 150,
//   2020002 2.5); 1050007 3; 1070007 200; 1040007 10; labour 2020002 3; equipment 3020002 1.
// Additions are made in recipe order, as the explosion walks it.
inline std::map<std::string, std::map<int, double>> expected_consumption() {
  std::map<std::string, std::map<int, double>> c;
  auto add = [&](const std::string& code, int k, double x) { c[code][k] += x; };
  // MARGARITA, 6 in warehouse 2
  const double q = 6;
  add("1080002", 2, f4((100.0 + 3.0) * 45.0 / 100.0) * q);
  const double p5 = double(0.12f);
  add("1040007", 2, f4(p5 * 600) * q);
  const double p4 = f4(p5 * double(0.25f));
  add("1050006", 2, f4(p4 * 1000) * q);
  add("1070004", 2, f4(p4 * 1000) * q);
  add("2010004", 2, f4(p4 * 1) * q);
  add("3010002", 2, f4(p4 * 4) * q);
  add("1080007", 2, f4(p5 * 150) * q);
  add("2020002", 2, f4(p5 * 2.5) * q);
  add("1050007", 2, 3 * q);
  add("1070007", 2, 200 * q);
  add("1040007", 2, 10 * q);
  add("2020002", 2, 3 * q);
  add("3020002", 2, 1 * q);
  // CERVEZA OSCURA
  for (auto [k, sold] : std::map<int, double>{{2, 10}, {3, 2.5}, {7, 4}}) {
    add("1090003", k, 1 * sold);
    add("2020003", k, 1 * sold);
    add("3020004", k, 2 * sold);
  }
  return c;
}

// ---- checks ----

// "" when two records are the same bytes, else where they part (long records print badly whole).
inline std::string bytes_diff(const std::string& got, const std::string& want) {
  if (got == want) return "";
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  auto hex = [](const std::string& s, size_t from) {
    static const char* d = "0123456789ABCDEF";
    std::string h;
    for (size_t j = from; j < s.size() && j < from + 8; ++j) h += std::string{d[uint8_t(s[j]) >> 4], d[uint8_t(s[j]) & 15], ' '};
    return h;
  };
  return "lengths " + std::to_string(got.size()) + "/" + std::to_string(want.size()) + ", first difference at byte " +
         std::to_string(i + 1) + ": got " + hex(got, i) + "want " + hex(want, i);
}

// The centre sales records of the day's concepts, byte for byte; every other record as before.
inline void check_centre_sales(const Files& before, const Files& after) {
  const Dims d = dims_of(before.control);
  ASSERT_EQ(after.lcc.size(), before.lcc.size());
  std::map<long, std::string> expected;
  for (const Sale& s : day_sales()) {
    const long n = slot(d, s.code);
    std::string r = record(before.lcc, 941, n);
    for (int k = 1; k <= 9; ++k) put(r, size_t(6 + 8 * (k - 1)), d8(s.centres.count(k) ? s.centres.at(k) : 0.0));
    expected[n] = r;
  }
  for (long n = 1; n <= long(before.lcc.size() / 941); ++n) {
    auto it = expected.find(n);
    const std::string want = it != expected.end() ? it->second : record(before.lcc, 941, n);
    EXPECT_EQ(bytes_diff(record(after.lcc, 941, n), want), "") << "centre sales record " << n;
  }
}

// The consumption records: the day's ingredients hold their consumption in the current slot of
// each warehouse and in month 5 (the last sales date's) of its monthly block; all others as before.
inline void check_consumption(const Files& before, const Files& after) {
  const Dims d = dims_of(before.control);
  ASSERT_EQ(after.lci.size(), before.lci.size());
  std::map<long, std::string> expected;
  const auto consumption = expected_consumption();
  for (const auto& [code, by_wh] : consumption) {
    const long n = slot(d, code);
    std::string r = record(before.lci, 936, n);
    for (int k = 1; k <= 9; ++k) put(r, size_t(1 + 8 * (k - 1)), d8(0.0));
    for (auto [k, x] : by_wh) {
      put(r, size_t(1 + 8 * (k - 1)), d8(x));
      const size_t month5 = size_t(73 + 96 * (k - 1) + 8 * 4);
      put(r, month5, d8(read_d8(record(before.lci, 936, n), month5) + x));
    }
    expected[n] = r;
  }
  for (long n = 1; n <= long(before.lci.size() / 936); ++n) {
    auto it = expected.find(n);
    std::string want = record(before.lci, 936, n);
    put(want, 1, std::string(72, '\0'));  // every current consumption starts the run at zero
    if (it != expected.end()) want = it->second;
    EXPECT_EQ(bytes_diff(record(after.lci, 936, n), want), "") << "consumption record " << n;
  }
}

// The control record: only the last sales date changed.
inline void check_control_record(const Files& before, const Files& after) {
  std::string want = before.control;
  put(want, 278, kToday);
  EXPECT_EQ(after.control, want);
}

// One ingredient of the report: its row as exported and as printed.
struct ReportRow {
  std::string code, description, unit;  // description 45, unit 4 characters, as stored
  double q[9] = {};
  double total = 0;
};
inline std::vector<ReportRow> expected_rows(const Files& before) {
  const Dims d = dims_of(before.control);
  std::vector<ReportRow> rows;
  const auto consumption = expected_consumption();
  std::map<long, std::string> by_slot;
  for (const auto& [code, _] : consumption) by_slot[slot(d, code)] = code;
  for (const auto& [n, code] : by_slot) {
    const std::string ing = record(before.ingredients, 123, n);
    ReportRow r;
    r.code = code;
    r.description = ing.substr(8, 45);
    r.unit = ing.substr(65, 4);  // analysis units: the parameters' report unit is "0"
    for (auto [k, x] : consumption.at(code)) r.q[k - 1] = round4(x);
    for (double v : r.q) r.total += v;
    rows.push_back(r);
  }
  return rows;
}
// Cost of sale: each analysis total by its analysis-unit cost rounded to ten-thousandths.
inline double expected_cost_of_sale(const Files& before) {
  const Dims d = dims_of(before.control);
  double cost = 0;
  for (const ReportRow& r : expected_rows(before))
    cost += r.total * round4(read_d8(record(before.ingredients, 123, slot(d, r.code)), 70));
  return cost;
}

inline std::string csv_number(double v) { return plat::number_text(v, false); }

// The CSV export, whole.
inline std::string expected_csv(const Files& before, const std::string& run_date) {
  auto q = [](const std::string& t) { return "\"" + t + "\""; };
  const std::string sales_date = "10-May-99";
  const std::string unit = "Unidad de an\xA0lisis";
  std::string s = q("CONSUMOS POR ALMACEN");
  for (int i = 0; i < 11; ++i) s += "," + q(" ");
  s += "," + q(run_date) + "\r\n";
  s += q("RESTAURANTE BAR LA HACIENDA, S.A.") + "\r\n";
  s += q("VENTAS DEL DIA") + "," + q(" ") + "," + q(sales_date) + "\r\n";
  s += q("INSUMO") + "," + q("DESCRIPCION") + "," + q("UNID");
  for (int k = 1; k <= 9; ++k) s += "," + q("ALM " + std::to_string(k));
  s += "," + q("TOTAL") + "\r\n";
  char type = '1';
  int count = 0;
  const char* titles[] = {"Materia prima", "Mano de obra ", "Equipo       "};
  for (const ReportRow& r : expected_rows(before)) {
    if (r.code[0] != type) {
      s += q(" ") + "," + q("TOTAL") + "," + std::to_string(count) + "," + q(titles[type - '1']) + "," + q(" En ") +
           "," + q(unit) + "," + q(" ") + "\r\n";
      type = r.code[0];
      count = 0;
    }
    s += q(r.code) + "," + q(r.description) + "," + q(r.unit);
    for (double v : r.q) s += "," + csv_number(v);
    s += "," + csv_number(r.total) + "\r\n";
    ++count;
  }
  s += q(" ") + "\r\n" + q(" ") + "," + q("TOTAL") + "," + std::to_string(count) + "," + q(titles[2]) + "," +
       q(" EN ") + "," + q(unit) + "," + q(" DE ") + "," + q(" ") + "\r\n";
  s += q(" ") + "\r\n" + q(" ") + "," + q("TOTAL GLOBAL") + ",14," + q("INSUMOS") + "\r\n";
  s += q(" ") + "," + q("COSTO DE VENTA") + "," + csv_number(expected_cost_of_sale(before)) + "\r\n";
  return s;
}

// The printed consumption report, read through the printout decoder. `run_date` is the
// quantification's date of the day (the computer's), as day-month-year.
inline void check_report(const Files& before, const std::string& printed, const std::string& run_date) {
  using common::printout::Mode;
  const auto pages = common::printout::decode(printed);
  ASSERT_EQ(pages.size(), 1u) << common::printout::render(pages);
  const auto& lines = pages[0].lines;
  ASSERT_GE(lines.size(), 10u) << common::printout::render(pages);
  // Page header.
  EXPECT_EQ(lines[0].text, [] {
    std::string s;
    for (int i = 0; i < 77; ++i) s += "\xE2\x95\x90";  // "═"
    return s;
  }());
  EXPECT_EQ(lines[0].codes, (std::vector<int>{8, 0}));
  EXPECT_EQ(lines[1].at(2, 16), "FECHA: " + run_date);
  EXPECT_EQ(lines[1].at(69, 9), "HOJA:   1");
  EXPECT_EQ(lines[2].at(12, 20), "CONSUMOS POR ALMACEN");
  EXPECT_EQ(lines[2].mode, Mode::DoubleWide);
  EXPECT_EQ(lines[3].at(23, 33), "RESTAURANTE BAR LA HACIENDA, S.A.");  // centred in 77
  EXPECT_EQ(lines[3].at(1, 22), "!" + std::string(21, ' '));
  EXPECT_EQ(lines[4].at(2, 26), "PLANEACION DE COCINA Y BAR");
  EXPECT_EQ(lines[4].at(30, 24), "Ventas del dia 10-May-99");
  EXPECT_EQ(lines[4].at(65, 13), "Materia prima");
  EXPECT_EQ(lines[6].text.find("\xE2\x94\x82INSUMO\xE2\x94\x82"), 0u) << lines[6].text;  // "│INSUMO│"

  // One printed line per ingredient consumed, in record order, each under its group title.
  const auto rows = expected_rows(before);
  std::vector<std::string> codes_printed;
  std::map<std::string, const common::printout::Line*> line_of;
  for (const auto& l : lines) {
    std::string c = l.at(2, 7);
    if (c.find_first_not_of("0123456789") == std::string::npos) {
      codes_printed.push_back(c);
      line_of[c] = &l;
    }
  }
  std::vector<std::string> codes_expected;
  for (const auto& r : rows) codes_expected.push_back(r.code);
  EXPECT_EQ(codes_printed, codes_expected) << common::printout::render(pages);
  for (const auto& r : rows) {
    auto it = line_of.find(r.code);
    if (it == line_of.end()) continue;
    const auto& l = *it->second;
    EXPECT_EQ(l.mode, Mode::Condensed) << r.code;
    EXPECT_EQ(l.at(10, 27), r.description.substr(0, 27)) << r.code;
    EXPECT_EQ(l.at(38, 4), r.unit) << r.code;
    for (int k = 1; k <= 9; ++k) {
      const double v = r.q[k - 1];
      EXPECT_EQ(l.at(42 + 9 * (k - 1), 9), v == 0 ? std::string(9, ' ') : plat::format_using("######.##", {v}))
          << r.code << " warehouse " << k;
    }
    EXPECT_EQ(l.at(123, 10), plat::format_using("#######.##", {r.total})) << r.code;
  }
  // Group titles stand before their first line: the beer's group.
  bool title = false;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].at(7, 8) == "CERVEZAS") {
      title = true;
      EXPECT_EQ(lines[i].mode, Mode::Emphasised);
      EXPECT_EQ(lines[i - 1].trimmed(), "");
      ASSERT_LT(i + 1, lines.size());
      EXPECT_EQ(lines[i + 1].at(2, 7), "1090003");
    }
  EXPECT_TRUE(title) << common::printout::render(pages);

  // Subtotals, global count and cost of sale.
  auto has = [&](const std::string& cp437) {
    for (const auto& l : lines)
      if (l.columns.find(cp437) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("TOTAL         :        8  Materia prima En Unidad de an\xA0lisis")) << common::printout::render(pages);
  EXPECT_TRUE(has("TOTAL         :        3  Mano de obra  En Unidad de an\xA0lisis"));
  EXPECT_TRUE(has("TOTAL         :        3  Equipo        En Unidad de an\xA0lisis"));
  EXPECT_TRUE(has("TOTAL GLOBAL  :       14  Insumos"));
  EXPECT_TRUE(has(plat::format_using("COSTO DE VENTA:  $ ###,###,###.##", {expected_cost_of_sale(before)})))
      << plat::format_using("COSTO DE VENTA:  $ ###,###,###.##", {expected_cost_of_sale(before)});
  // No form feed: one page, filled with blank lines to its end. Every line below the header
  // is counted, so the header (8 lines) and 58 counted or filling lines make the page.
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(lines.size(), 66u) << common::printout::render(pages);
  EXPECT_EQ(lines.back().trimmed(), "");
}

// Everything the day leaves in the files: the capture, the quantification, the hand-off record
// of the sign-on and the system-state flag of the leaving. `run_date`: the computer's date when
// the quantification ran.
inline void check_day(const Files& before, const Files& after, const std::string& printed,
                      const std::string& run_date = "10-May-99") {
  {
    SCOPED_TRACE("centre sales");
    check_centre_sales(before, after);
  }
  {
    SCOPED_TRACE("consumption");
    check_consumption(before, after);
  }
  check_control_record(before, after);
  EXPECT_EQ(testsupport::read_file(after.data / "CUA001.CSV"), expected_csv(before, run_date));
  {
    SCOPED_TRACE("report");
    check_report(before, printed, run_date);
  }
  EXPECT_EQ(after.hand_off, expected_hand_off(before, "10", "May", "99", kToday));
  EXPECT_EQ(after.system_state, "1");
}

}  // namespace e2e_day
