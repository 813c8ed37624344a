// The old runtime's number texts: VAL, STR$, PRINT and PRINT USING. Every expected string
// below was worked out by hand from the rules in plat/numfmt.hpp.
#include "plat/numfmt.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using plat::format_using;
using plat::NumericPicture;
using plat::number_text;
using plat::number_with_blanks;
using plat::text_value;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 4-byte real as the programs hand it over: widened to an 8-byte real.
double single(float f) { return static_cast<double>(f); }

struct UsingCase {
  const char* picture;
  std::vector<double> values;
  const char* expected;
};

void check_using(const std::vector<UsingCase>& cases) {
  for (const UsingCase& c : cases) {
    std::string values;
    for (double v : c.values) values += number_text(v, false) + " ";
    EXPECT_EQ(format_using(c.picture, c.values), c.expected)
        << "picture \"" << c.picture << "\" with values " << values;
  }
}

// Every picture the programs use, each with the values it typically shows, a zero where the
// screen or report shows one, and the value that no longer fits.
TEST(FormatUsing, PicturesInUse) {
  check_using({
      // progress and percentages
      {"###.##%", {0}, "  0.00%"},
      {"###.##%", {12.5}, " 12.50%"},
      {"###.##%", {100.0 * 1 / 3}, " 33.33%"},
      {"###.##%", {100.0 * 2 / 3}, " 66.67%"},
      {"###.##%", {100}, "100.00%"},
      {"###.##%", {1234.5}, "%1234.50%"},
      {"###.##%   ", {50}, " 50.00%   "},
      {"###.##%  ", {7.125}, "  7.13%  "},
      {"###.#%", {100.0 * 1 / 8}, " 12.5%"},
      {"###.#%", {100.0 * 2 / 3}, " 66.7%"},
      {"###.#%", {0.05}, "  0.1%"},
      {"###.#%", {100}, "100.0%"},
      {"ALM #  ###.##%", {3, 100.0 * 7 / 9}, "ALM 3   77.78%"},
      {"UH:###.##%   IND:###.##%   SEL: ", {12.5, 7.25}, "UH: 12.50%   IND:  7.25%   SEL: "},
      {"UH:###.##%   IND:###.##%   SEL: ", {single(2.675f), single(0.5f)},
       "UH:  2.68%   IND:  0.50%   SEL: "},
      {"MU:###%   IVA:###.##", {0, 16}, "MU:  0%   IVA: 16.00"},
      {"MU:###%   IVA:###.##", {0, single(15.5f)}, "MU:  0%   IVA: 15.50"},
      // small decimals
      {"##.##", {0}, " 0.00"},
      {"##.##", {16}, "16.00"},
      {"##.##", {9.5}, " 9.50"},
      {"##.##", {single(2.675f)}, " 2.68"},
      {"##.##", {-5}, "-5.00"},
      {"##.##", {100}, "%100.00"},
      {"#.###", {0.25}, "0.250"},
      {"#.###", {8.5}, "8.500"},
      {"#.###", {0.0625}, "0.063"},
      {"#.###", {single(0.3f)}, "0.300"},
      // quantities and amounts
      {"########   ", {12}, "      12   "},
      {"########   ", {99999999}, "99999999   "},
      {"########.##", {12.5}, "      12.50"},
      {"########.##", {0.125}, "       0.13"},
      {"########.##", {1234.005}, "    1234.01"},
      {"########.##", {99999999.99}, "99999999.99"},
      {"######.##", {12.0 / 1000}, "     0.01"},
      {"######.##", {123456.785}, "123456.79"},
      {"######.##", {-42.1}, "   -42.10"},
      {"#######.##", {1234567.5}, "1234567.50"},
      {"#######.##", {-999}, "   -999.00"},
      {"#######.##", {12345678}, "%12345678.00"},
      {"#", {7}, "7"},
      {"#", {0}, "0"},
      {"#", {12}, "%12"},
      {"##", {20}, "20"},
      {"##", {0}, " 0"},
      {"## ", {7}, " 7 "},
      {" ##", {3}, "  3"},
      {"####", {12}, "  12"},
      {"#####", {152}, "  152"},
      {"######", {2500}, "  2500"},
      {"#######", {1234}, "   1234"},
      {"#######", {2.5}, "      3"},
      {"########", {15000}, "   15000"},
      // thousands separators
      {"##,###,###.##", {12345678.9}, "12,345,678.90"},
      {"##,###,###.##", {1500.5}, "     1,500.50"},
      {"##,###,###.##", {-250000}, "  -250,000.00"},
      {"##,###,###.##", {0}, "         0.00"},
      {"###,###.##", {98765.4321}, " 98,765.43"},
      {"###,###.##", {1234567}, "%1,234,567.00"},
      {"#,###,###.##", {1234567.5}, "1,234,567.50"},
      {"#,###,###.##", {12}, "       12.00"},
      {"###,###,###.##", {12345.678}, "     12,345.68"},
      {"COSTO DE VENTA:  $ ###,###,###.##", {1234567.891}, "COSTO DE VENTA:  $   1,234,567.89"},
      {"COSTO DE VENTA:  $ ###,###,###.##", {0}, "COSTO DE VENTA:  $           0.00"},
      {"COSTO DE VENTA:  $ ###,###,###.##", {999999999.99}, "COSTO DE VENTA:  $ 999,999,999.99"},
      {"COSTO DE VENTA:  $ ###,###,###.##", {1234567890}, "COSTO DE VENTA:  $ %1,234,567,890.00"},
      // counts inside text
      {"HOJA: ###", {1}, "HOJA:   1"},
      {"HOJA: ###", {12}, "HOJA:  12"},
      {"HOJA: ###", {1000}, "HOJA: %1000"},
      {"ALM: # ", {3}, "ALM: 3 "},
      {"S:##", {5}, "S: 5"},
      {"TOTAL         :    #####  ", {37}, "TOTAL         :       37  "},
      {"TOTAL GLOBAL  :    #####  Insumos", {152}, "TOTAL GLOBAL  :      152  Insumos"},
      {"TOTAL: #### CONCEPTOS ", {85}, "TOTAL:   85 CONCEPTOS "},
      {"TOTAL: ##### INSUMOS", {42}, "TOTAL:    42 INSUMOS"},
      {" TOTALES: ##### INSUMOS", {7}, " TOTALES:     7 INSUMOS"},
      {"#### DIAS", {15}, "  15 DIAS"},
      // CP437 bytes of the literal text pass through untouched
      {"La \xa3ltima fecha en que respald\xa2 sus archivos fu\x82 hace: #### DIAS", {15},
       "La \xa3ltima fecha en que respald\xa2 sus archivos fu\x82 hace:   15 DIAS"},
  });
}

TEST(FormatUsing, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  check_using({
      {"#.##", {0.125}, "0.13"},
      {"#.##", {-0.125}, "-.13"},
      {"##.##", {-0.125}, "-0.13"},
      {"##.##", {2.675}, " 2.68"},  // 2.67499999... in binary: the decimal typed counts
      {"##.##", {-2.675}, "-2.68"},
      {"#.##", {1.005}, "1.01"},
      {"#.##", {0.1 + 0.2}, "0.30"},
      {"###", {0.5}, "  1"},
      {"###", {-0.5}, " -1"},
      {"###", {1.5}, "  2"},
      {"###", {2.5}, "  3"},
      {"#.##", {1.994}, "1.99"},
      {"#.##", {1.995}, "2.00"},
      {"##.##", {99.995}, "%100.00"},  // rounding can make the value too wide
      // a 4-byte real counts with its own shortest decimal ...
      {"#.##", {single(1.005f)}, "1.01"},
      {"##.###", {single(0.1f)}, " 0.100"},
      // ... but whole numbers beyond its fractions print exactly
      {"#########", {123456792.0}, "123456792"},
  });
}

TEST(FormatUsing, SignAndZeroBeforeThePoint) {
  check_using({
      {"###.##", {-5}, " -5.00"},
      {"###.##", {-12}, "-12.00"},
      {"###.##", {-123}, "%-123.00"},
      {"###.##", {-1234}, "%-1234.00"},
      {"##.##", {0.5}, " 0.50"},
      {"#.##", {0.5}, "0.50"},
      {"#.##", {-0.5}, "-.50"},
      {"##.##", {-0.5}, "-0.50"},
      {".##", {0.5}, ".50"},
      {".##", {0}, ".00"},
      {".##", {-0.5}, "%-.50"},
      {".##", {1.5}, "%1.50"},
      {"#.##", {-0.001}, "0.00"},  // rounds to zero: no sign
      {"###", {-0.4}, "  0"},
      {"###", {0}, "  0"},
      {"##.", {5}, " 5."},
      {"##.", {4.6}, " 5."},
  });
}

TEST(FormatUsing, ThousandsSeparatorsAndOverflow) {
  check_using({
      {"#,###", {999}, "  999"},
      {"#,###", {1000}, "1,000"},
      {"##,###", {-1000}, "-1,000"},
      {"##,###", {1234567}, "%1,234,567"},
      {"###,###", {1000000}, "%1,000,000"},
      {"###.##", {1234.5}, "%1234.50"},
      {"###.##", {999.995}, "%1000.00"},
      {"##", {1e20}, "%100000000000000000000"},
      {"###", {kNaN}, "%NaN"},
      {"###", {kInf}, "%Inf"},
      {"###", {-kInf}, "%-Inf"},
  });
}

TEST(FormatUsing, FieldsValuesAndLiterals) {
  check_using({
      // values run out: output stops at the next field
      {"UH:###.##%   IND:###.##%   SEL: ", {12.5}, "UH: 12.50%   IND:"},
      {"UH:###.##%   IND:###.##%   SEL: ", {}, "UH:"},
      {"HOJA: ###", {}, "HOJA: "},
      // values left over: the picture starts again
      {"##", {1, 2, 3}, " 1 2 3"},
      {"A## ", {1, 2}, "A 1 A 2 "},
      // a picture without a field is copied once
      {"HOLA", {1, 2}, "HOLA"},
      {"HOLA", {}, "HOLA"},
      {"", {1}, ""},
      // ',' and '.' outside a field are text
      {"###, ###", {1, 2}, "  1,   2"},
      {",##", {5}, ", 5"},
      {"##,", {5}, " 5,"},
      {"Total. ##", {5}, "Total.  5"},
      {"... #", {5}, "... 5"},
      // the old runtime's other picture characters are plain text here
      {"$$##", {5}, "$$ 5"},
      {"**#", {5}, "**5"},
      {"+##", {5}, "+ 5"},
      {"##-", {-5}, "-5-"},
      {"_##", {5}, "_ 5"},
  });
}

TEST(FormatUsing, SpanAndListAgree) {
  const std::vector<double> values{3, 45.5};
  EXPECT_EQ(format_using("ALM #  ###.##%", std::span<const double>(values)), "ALM 3   45.50%");
  EXPECT_EQ(format_using("ALM #  ###.##%", {3, 45.5}), "ALM 3   45.50%");
}

TEST(FormatUsing, APictureReadOnceAddsToTheLine) {
  const NumericPicture total("TOTAL: ###,###.## x");
  std::string line = "ab";
  total.append(line, 1234.5);
  total.append(line, -0.004);
  EXPECT_EQ(line, "abTOTAL:   1,234.50 xTOTAL:       0.00 x");
  // Values left over take the picture again, as format_using does.
  const std::vector<double> values{1, 22, 333};
  std::string again;
  NumericPicture("[##]").append(again, std::span<const double>(values));
  EXPECT_EQ(again, format_using("[##]", std::span<const double>(values)));
  EXPECT_EQ(again, "[ 1][22][%333]");
  EXPECT_EQ(NumericPicture("###.#%").format(99.95), "100.0%");
}

struct TextCase {
  double value;
  bool single_precision;
  const char* expected;
};

TEST(NumberText, PlainAndExponentForms) {
  const std::vector<TextCase> cases{
      {53, true, "53"},
      {53, false, "53"},
      {-53, false, "-53"},
      {0, false, "0"},
      {-0.0, true, "0"},
      {0.5, false, ".5"},
      {-0.25, true, "-.25"},
      {12.5, true, "12.5"},
      {100, false, "100"},
      {0.125, false, ".125"},
      {9.3, false, "9.3"},  // not 9.300000000000001
      {9.3, true, "9.3"},
      {1.0 / 3, true, ".3333333"},
      {1.0 / 3, false, ".3333333333333333"},
      {2.0 / 3, true, ".6666667"},
      {0.1 + 0.2, false, ".3"},
      {single(0.1f), true, ".1"},
      {single(0.1f), false, ".1000000014901161"},
      {123456.7, true, "123456.7"},
      {1234567, true, "1234567"},
      {1000000, true, "1000000"},
      {1234567.5, true, "1234568"},
      {16777216, true, "1.677722E+07"},
      {1234566.5, true, "1234567"},  // half away from zero, not to even
      {1e7, true, "1E+07"},
      {1e7, false, "10000000"},
      {12345678, true, "1.234568E+07"},
      {12345678, false, "12345678"},
      {1234567890123456, false, "1234567890123456"},
      // Seventeen digits with a half in the last: the exact value is rounded half away from
      // zero, where the nearest sixteen-digit decimal (to even) would end in 6.
      {1234567890123456.5, false, "1234567890123457"},
      {-1234567890123456.5, false, "-1234567890123457"},
      {1e16, false, "1D+16"},
      {-1.5e20, false, "-1.5D+20"},
      {0.01, true, ".01"},
      {0.001, true, ".001"},
      {12.0 / 1000, false, ".012"},
      {1e-7, true, ".0000001"},
      {1e-8, true, "1E-08"},
      {1.5e-7, true, "1.5E-07"},
      {1e-16, false, ".0000000000000001"},
      {1e-17, false, "1D-17"},
      {1.0 / 30, true, "3.333334E-02"},
      {1.0 / 30, false, "3.333333333333333D-02"},
      {1e300, true, "1E+300"},
      {FLT_MAX, true, "3.402823E+38"},
      {kNaN, false, "NaN"},
      {kInf, true, "Inf"},
      {-kInf, false, "-Inf"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(number_text(c.value, c.single_precision), c.expected)
        << "value " << c.value << (c.single_precision ? " as 4-byte real" : " as 8-byte real");
}

TEST(NumberText, PrintFormHasItsBlanks) {
  const std::vector<TextCase> cases{
      {53, false, " 53 "}, {-53, false, "-53 "},  {0, false, " 0 "},
      {0.5, false, " .5 "}, {-2.5, true, "-2.5 "}, {single(0.1f), true, " .1 "},
      {1e16, false, " 1D+16 "},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(number_with_blanks(c.value, c.single_precision), c.expected) << "value " << c.value;
}

// The text reads back as the same real when its digits are enough to say it; otherwise as
// the real rounded to 7 or 16 digits.
TEST(NumberText, ReadsBackThroughTextValue) {
  const std::vector<double> values{1,      -1,     0.5,    9.3,        12.5,      0.012,     1234567.89,
                                   99999999.99, 1e-5, 1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1.0 / 30, 123456789.125,
                                   1e16,  -1.5e20, 1e-17, 3.14159265358979, 1e300, 1e-300};
  for (double v : values) {
    std::string t = number_text(v, false);
    double back = text_value(t);
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-15) << t;
    EXPECT_EQ(number_text(back, false), t) << t;
    float f = static_cast<float>(v);
    if (std::fabs(v) > FLT_MAX || (f == 0 && v != 0)) continue;
    std::string ts = number_text(v, true);
    float fback = static_cast<float>(text_value(ts));
    EXPECT_NEAR(fback, f, std::fabs(f) * 1e-6) << ts;
    EXPECT_EQ(number_text(fback, true), ts) << ts;
  }
  // the texts a person types, and the counts and amounts of the system, come back exactly
  for (double v : {9.3, 12.5, 0.012, 1234567.89, 99999999.99, 1.0 / 3, 100.0 * 2 / 3})
    EXPECT_EQ(text_value(number_text(v, false)), v) << v;
  for (float f : {9.3f, 2.675f, 0.1f, 16.0f, 123456.7f, 1234567.0f})
    EXPECT_EQ(static_cast<float>(text_value(number_text(f, true))), f) << f;
}

struct ValueCase {
  const char* text;
  double expected;
};

TEST(TextValue, ReadsLikeTheOldRuntime) {
  const std::vector<ValueCase> cases{
      {"", 0},
      {"   ", 0},
      {"12", 12},
      {"  12", 12},
      {"12ABC", 12},
      {"0001", 1},
      {"-7", -7},
      {"+7", 7},
      {"1 2 3", 123},  // blanks inside a number are skipped
      {"- 5", -5},
      {"1.5 E 2", 150},
      {"12  X", 12},
      {".5", 0.5},
      {"-.25", -0.25},
      {"0.05", 0.05},
      {"00012.50", 12.5},
      {"9.3", 9.3},
      {"99999999.99", 99999999.99},
      {"1.2.3", 1.2},
      {"1,234", 1},
      {"12E", 12},
      {"12E+", 12},
      {"12EX", 12},
      {"2e3", 2000},
      {"12D3", 12000},
      {"1.5d-2", 0.015},
      {"1.234568E+07", 12345680},
      {"3.333333333333333D-02", 0.03333333333333333},
      {"ABC", 0},
      {"-", 0},
      {".", 0},
      {"--5", 0},
      {"+-5", 0},
      {"&H10", 0},
      {"\t5", 0},  // only the blank is skipped
      {"1e400", DBL_MAX},
      {"-1e400", -DBL_MAX},
      {"1E99999999999999", DBL_MAX},
      {"1e-400", 0},
      {"0E99999", 0},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(text_value(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_FALSE(std::signbit(text_value("-0")));
  EXPECT_FALSE(std::signbit(text_value("-1e-400")));
}

}  // namespace
