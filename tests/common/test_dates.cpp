// Rounding and text form of amounts, month names, the date check, centring and the screen
// header.
#include "common/dates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/testing/station.hpp"
#include "tests/support/program_rig.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct Probe : common::Context {
  using Context::Context;
};

// Runs body inside a program on a fresh station; the screen is inspected afterwards.
struct Rig {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  uint8_t attr_after = 0;

  void run(const std::function<void(Probe&)>& body) {
    testsupport::run_as_program<Probe>(st, [&](Probe& p) {
      body(p);
      attr_after = p.rt.screen.attribute();
    });
  }
};

// The routines that need no screen run on one program object.
template <class F>
void with_context(F&& f) {
  Rig rig;
  rig.run([&](Probe& p) { f(p); });
}

struct RoundCase {
  const char* what;
  double amount;
  double hundredths;
  double ten_thousandths;
};

TEST(Rounding, ByThePartsConstants) {
  const std::vector<RoundCase> cases = {
      {"plain", 12.5, 1250, 125000},
      {"one hundredth and a bit", 0.07, 7, 700},
      {"2.675 is stored below the half", 2.675, 267, 26750},
      {"an exact half is cut", 0.125, 12, 1250},
      {"an exact half is cut, negative", -0.125, -12, -1250},
      {"an exact ten-thousandth half is cut", 0.00005, 0, 0},
      {"1.5 ten-thousandths half is cut", 1.23455, 123, 12345},
      {"a hair above the half is still cut", 0.1250000001, 12, 1250},
      {"a hair above the ten-thousandths half is still cut", 1.00005, 100, 10000},
      {"clearly above the half goes away from zero", 0.12500002, 13, 1250},
      {"clearly above, negative", -0.12500002, -13, -1250},
      {"ten-thousandths above the half", 0.000051, 0, 1},
      {"negative", -2.675, -267, -26750},
      {"zero", 0, 0, 0},
      {"a negative that rounds to zero", -0.001, 0, -10},
      {"a tiny negative", -0.00001, 0, 0},
      // Where the real's own precision is coarser than the constant's margin, a half is raised.
      {"large amount, half hundredth", 123456789.125, 12345678913, 1234567891250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    with_context([&](Probe& p) {
      p.amount = c.amount;
      common::round_to_hundredths(p);
      EXPECT_EQ(p.amount, c.hundredths);
      EXPECT_FALSE(std::signbit(p.amount) && p.amount == 0) << "a zero result is a plain zero";
      p.amount = c.amount;
      common::round_to_ten_thousandths(p);
      EXPECT_EQ(p.amount, c.ten_thousandths);
      EXPECT_FALSE(std::signbit(p.amount) && p.amount == 0) << "a zero result is a plain zero";
    });
  }
}

TEST(Rounding, OverflowAndDamagedValuesDoNotCrash) {
  with_context([](Probe& p) {
    p.amount = 1e307;
    common::round_to_hundredths(p);
    EXPECT_TRUE(std::isinf(p.amount));
    p.amount = std::numeric_limits<double>::quiet_NaN();
    common::round_to_ten_thousandths(p);
    EXPECT_TRUE(std::isnan(p.amount));
  });
}

struct FormatCase {
  double amount;
  std::string hundredths;
  std::string ten_thousandths;
};

TEST(AmountText, Pictures) {
  const std::vector<FormatCase> cases = {
      {12.5, "12.50", "12.5000"},
      {0.07, ".07", ".0700"},
      {0, ".00", ".0000"},
      {1.5, "1.50", "1.5000"},
      {0.25, ".25", ".2500"},
      {0.0001, ".00", ".0001"},
      {0.005, ".00", ".0050"},
      {2.675, "2.67", "2.6750"},
      {0.125, ".12", ".1250"},
      {100, "100.00", "100.0000"},
      {1234567.891, "1234567.89", "1234567.8910"},
      {-12.5, "-12.50", "-12.5000"},
      {-0.07, "-.07", "-.0700"},
      {-0.001, ".00", "-.0010"},
      {99999999999999.0, "99999999999999.00", "%99999999999999.0000"},
      // Beyond the digits of an 8-byte real: shown like a value that does not fit a picture.
      {1e20, "%100000000000000000000.00", "%100000000000000000000.0000"},
      {-1e20, "%-100000000000000000000.00", "%-100000000000000000000.0000"},
      {std::numeric_limits<double>::infinity(), "%Inf", "%Inf"},
      {std::numeric_limits<double>::quiet_NaN(), "%NaN", "%NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    with_context([&](Probe& p) {
      p.amount = c.amount;
      common::format_hundredths(p);
      EXPECT_EQ(p.amount_text, c.hundredths);
      p.amount = c.amount;
      common::format_ten_thousandths(p);
      EXPECT_EQ(p.amount_text, c.ten_thousandths);
    });
  }
}

TEST(AmountText, AmountKeepsTheRoundedScaledValue) {
  with_context([](Probe& p) {
    p.amount = 12.5;
    common::format_hundredths(p);
    EXPECT_EQ(p.amount, 1250);
    p.amount = 0.25;
    common::format_ten_thousandths(p);
    EXPECT_EQ(p.amount, 2500);
  });
}

struct DateCase {
  std::string text;
  double failed;
};

TEST(DateCheck, Cases) {
  const std::vector<DateCase> cases = {
      {"000101", 0},    {"991231", 0},   {"930605", 0},  {"990231", 0},  // 31 February passes
      {"990001", 1},    {"991301", 1},   {"991232", 1},  {"990100", 1},  {"99 101", 1},
      {" 90101", 1},    {"99010 ", 1},   {"9901", 1},    {"99010", 1},   {"", 1},
      {"A90101", 1},    {"99-1-1", 1},   {"9901011X", 0},  // characters behind the sixth are not looked at
      {"990231 ", 0},   {"999901", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    with_context([&](Probe& p) {
      p.check_failed = -1;
      p.date_text = c.text;
      common::validate_date(p);
      EXPECT_EQ(p.check_failed, c.failed);
    });
  }
  with_context([](Probe& p) {
    p.date_text = "930605";
    common::validate_date(p);
    EXPECT_EQ(p.date_year, "93");
    EXPECT_EQ(p.date_month, "06");
    EXPECT_EQ(p.date_day, "05");
  });
}

TEST(MonthNames, AllTwelveAndOutOfRange) {
  const std::vector<std::string> names = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                          "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
  with_context([&](Probe& p) {
    for (int m = 1; m <= 12; ++m) {
      p.date_text = std::string("99") + char('0' + m / 10) + char('0' + m % 10) + "01";
      common::get_month_abbreviation(p);
      EXPECT_EQ(p.date_month, names[size_t(m - 1)]) << m;
    }
    for (const std::string bad : {"990001", "991301", "99", ""}) {
      p.date_text = bad;
      p.date_month = "xx";
      common::get_month_abbreviation(p);
      EXPECT_EQ(p.date_month, "") << bad;
    }
  });
}

TEST(Centring, Columns) {
  struct Case {
    std::string text;
    double width;
    double column;
  };
  const std::vector<Case> cases = {
      {"", 79, 40},
      {std::string(11, 'x'), 79, 35},
      {std::string(10, 'x'), 79, 35},
      {std::string(79, 'x'), 79, 1},
      {std::string(80, 'x'), 79, 0},  // longer than the width: below 1
      {std::string(83, 'x'), 79, -1},
      {std::string(20, 'x'), 77, 29},
  };
  with_context([&](Probe& p) {
    for (const auto& c : cases) {
      p.centre_text = c.text;
      p.centre_width = c.width;
      common::compute_centre_column(p);
      EXPECT_EQ(p.centre_column, c.column) << c.text.size() << " in " << c.width;
    }
  });
}

TEST(ScreenHeader, AsShown) {
  Rig rig;
  for (auto& cell : rig.st.page().cells) cell = plat::Cell{'.', 0x07};
  std::string year;
  rig.run([&](Probe& p) {
    p.company_name = "RESTAURANTE EL PATIO";
    p.today_day = "05";
    p.today_month_name = "Jun";
    p.today_year = "93";
    p.header_title = "CAPTURA DE VENTAS";
    p.header_subtitle = "Por centro";
    common::draw_screen_header(p);
    year = p.today_year;
  });
  EXPECT_EQ(year, "1993");
  const auto& pg = rig.st.page();
  EXPECT_EQ(rig.st.text_at(2, 3, 11), "05-Jun-1993");
  // Centred in 79 columns: (79 - 17) / 2 + 1 = 32 and (79 - 20) / 2 + 1 = 30.
  EXPECT_EQ(rig.st.text_at(2, 31, 19), ".CAPTURA DE VENTAS.");
  EXPECT_EQ(rig.st.text_at(3, 3, 10), "Por centro");
  EXPECT_EQ(rig.st.text_at(3, 29, 22), ".RESTAURANTE EL PATIO.");
  for (auto [r, c, len] : {std::tuple{2, 3, 11}, {2, 32, 17}, {3, 3, 10}, {3, 30, 20}})
    for (int i = 0; i < len; ++i) EXPECT_EQ(pg.at(r, c + i).attr, 0x7F) << r << "," << c + i;
  // The rights notice, in the same colours, from row 2 column 59 and row 3 column 61.
  EXPECT_NE(pg.at(2, 59).ch, '.');
  EXPECT_EQ(pg.at(2, 59).attr, 0x7F);
  EXPECT_EQ(pg.at(2, 58).ch, '.');
  EXPECT_NE(pg.at(3, 61).ch, '.');
  EXPECT_EQ(pg.at(3, 61).attr, 0x7F);
  EXPECT_EQ(pg.at(3, 60).ch, '.');
  // The header does not clear the rows first, and draws nowhere else.
  EXPECT_EQ(pg.at(2, 1), (plat::Cell{'.', 0x07}));
  EXPECT_EQ(pg.at(2, 14), (plat::Cell{'.', 0x07}));
  for (int r : {1, 4, 23, 25}) EXPECT_EQ(rig.st.row(r), std::string(80, '.'));
  EXPECT_EQ(rig.attr_after, 0x07);
}

TEST(ScreenHeader, FourDigitYear) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"79", "2079"}, {"80", "1980"}, {"00", "2000"}, {"99", "1999"}, {"1999", "1999"}, {"2003", "2003"},
  };
  for (const auto& [given, shown] : cases) {
    Rig rig;
    std::string kept;
    rig.run([&](Probe& p) {
      p.today_day = "31";
      p.today_month_name = "Dic";
      p.today_year = given;
      common::draw_screen_header(p);
      kept = p.today_year;
    });
    EXPECT_EQ(kept, shown);
    EXPECT_EQ(rig.st.text_at(2, 3, 11), "31-Dic-" + shown);
  }
}

}  // namespace
