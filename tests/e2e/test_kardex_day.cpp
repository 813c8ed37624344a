// The quantification and then the kardex registration on the sample restaurant with sales in
// all nine centres: every consumption that the quantification left becomes one kardex line of
// its warehouse in purchase units, the stock records take the exits, and the stock reports of
// the two flagged warehouses show them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "common/printout_decoder.hpp"
#include "common/records_inventory.hpp"
#include "common/records_quantify.hpp"
#include "kardex/regkdx/regkdx.hpp"
#include "plat/numfmt.hpp"
#include "platform/testing/station.hpp"
#include "quantify/cuains/cuains.hpp"
#include "tests/support/kardex_install.hpp"
#include "tests/support/bytes.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace bytes = testsupport::bytes;

namespace {

using testsupport::Rec;

// Record n of a file read once.
class Records {
 public:
  Records(const std::filesystem::path& file, int length) : bytes_(testsupport::read_file(file)), length_(length) {}
  Rec operator()(int n) const {
    Rec r(size_t(length_), 0);
    for (size_t i = 0, at = size_t(length_) * size_t(n - 1); i < r.size() && at + i < bytes_.size(); ++i)
      r[i] = uint8_t(bytes_[at + i]);
    return r;
  }

 private:
  std::string bytes_;
  int length_;
};

// Consumption in analysis units to purchase units, to hundredths, an exact half down.
double in_purchase_units(double c, double f) {
  if (f == 0) f = 1;
  return std::floor(c * 100 / f + (0.5 - 3.0 / 268435456.0)) / 100;
}

TEST(KardexDay, QuantifiedConsumptionBecomesKardexLinesAndStockExits) {
  testsupport::TempDir dir;
  plat::testing::Station st(dir.path());
  const auto s = sample::write_installation(dir.path(), {.size = 0, .seed = 1, .passwords = false, .with_sales = true});
  testsupport::add_outside_stand_ins(st);
  st.add_program("CUAINS", [](plat::Runtime& rt) { cuains::run(rt); });
  st.add_program("REGKDX", regkdx::run);
  st.keys("1|{Enter}");
  ASSERT_FALSE(st.run("CUAINS").script_exhausted);
  const size_t quantified_bytes = st.printed().size();
  st.keys("1|{Enter}");
  ASSERT_FALSE(st.run("REGKDX").script_exhausted) << st.screen_utf8();
  ASSERT_EQ(st.text_at(23, 2, 21), "Fin de proceso...    ");

  const auto data = s.data_dir;
  const Records ins_file(data / "INS001.KMN", 123), lci_file(data / "LCI001.KMN", 936),
      cdx_file(data / "CDX001.ALM", 46), stock_file(data / "EXI001.ALM", 2941);
  const double n_ing = common::ingredient_slot_count(s.dimensions);
  // The expected lines, warehouse by warehouse in record order: (warehouse, record, quantity).
  struct Line {
    int warehouse, record;
    double quantity;
  };
  std::vector<Line> want;
  std::map<int, std::map<int, double>> exits;
  for (int k = 1; k <= 9; ++k)
    for (int n = 1; n <= int(n_ing); ++n) {
      Rec ins = ins_file(n);
      if (ins[7] == 255) continue;
      Rec lci = lci_file(n);
      const double q = in_purchase_units(bytes::read_d8(lci, 1 + 8 * (k - 1)), bytes::read_d8(ins, 116));
      if (q == 0) continue;
      want.push_back({k, n, q});
      exits[n][k] = q;
    }
  ASSERT_GT(want.size(), 100u);
  Rec control = testsupport::record_of(data / "CTL001.ALM", 535, 1);
  ASSERT_EQ(bytes::read_s4(control, 511), float(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("kardex line " + std::to_string(i + 1));
    Rec k = cdx_file(int(i) + 1);
    Rec ins = ins_file(want[i].record);
    EXPECT_EQ(bytes::read_text(k, 2, 7), bytes::read_text(ins, 1, 7));
    EXPECT_EQ(bytes::read_d8(k, 19), want[i].quantity);
    EXPECT_EQ(k[42], uint8_t('0' + want[i].warehouse));
  }
  // Documents of 24 lines, a warehouse's last one with the rest.
  int documents = 0;
  for (int k = 1; k <= 9; ++k) {
    int lines = 0;
    for (const Line& l : want) lines += l.warehouse == k;
    documents += (lines + 23) / 24;
  }
  EXPECT_EQ(bytes::read_i2(control, 1), documents);

  for (const auto& [n, by_warehouse] : exits) {
    Rec stock = stock_file(n);
    for (const auto& [k, q] : by_warehouse) EXPECT_EQ(bytes::read_d8(stock, 1873 + 104 * (k - 1) + 8 * 4), q) << n;
  }

  // The stock of warehouses 1 and 2 (the sample's print flags), with the exits of May.
  const auto pages = common::printout::decode(std::string_view(st.printed()).substr(quantified_bytes));
  std::map<std::string, std::string> printed_exits;  // "warehouse code" -> the SALIDAS column
  int warehouse = 0;
  for (const auto& p : pages)
    for (const auto& l : p.lines) {
      if (l.at(28, 5) == "ALM: ") warehouse = l.at(33, 1)[0] - '0';
      if (l.mode == common::printout::Mode::Condensed && l.at(2, 1).find_first_of("123") == 0 && l.at(9, 1) == " ")
        printed_exits[std::to_string(warehouse) + " " + l.at(2, 7)] = l.at(76, 10);
    }
  int shown = 0;
  for (const Line& l : want) {
    if (l.warehouse > 2) continue;
    Rec ins = ins_file(l.record);
    const auto it = printed_exits.find(std::to_string(l.warehouse) + " " + bytes::read_text(ins, 1, 7));
    ASSERT_NE(it, printed_exits.end()) << l.record;
    EXPECT_EQ(it->second, plat::format_using("#######.##", {l.quantity}));
    ++shown;
  }
  EXPECT_GT(shown, 50);
}

}  // namespace
