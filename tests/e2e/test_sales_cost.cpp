// The sales report against the quantification on the sample restaurant with sales in every
// centre, no surcharges and the waste included: both price the same sales with the same
// ingredient costs, so the cost of the TOTAL AyB line of the analysis of the sale is the
// quantification's COSTO DE VENTA, but for the roundings each report makes on its way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/printout_decoder.hpp"
#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "quantify/cuains/cuains.hpp"
#include "reports/vtacdc/vtacdc.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// "   123,456.78" -> 123456.78.
double amount_of(std::string s) {
  std::string digits;
  for (char c : s)
    if (c != ',' && c != ' ') digits += c;
  return std::stod(digits);
}

// A data file of the installation: its name without the drive that the data-file list gives.
fs::path data_file(const sample::Summary& sum, const std::string& name) {
  return sum.data_dir / (name.size() > 2 && name[1] == ':' ? name.substr(2) : name);
}

void patch_records(const fs::path& f, int length, const std::function<void(plat::Bytes)>& fn) {
  std::string all = read_file(f);
  ASSERT_FALSE(all.empty()) << f;
  for (size_t at = 0; at + size_t(length) <= all.size(); at += size_t(length))
    fn(plat::Bytes(reinterpret_cast<uint8_t*>(all.data()) + at, size_t(length)));
  write_file(f, all);
}

TEST(SalesCost, TheAnalysisCostIsTheQuantifiedCostOfSale) {
  testsupport::TempDir dir;
  sample::Options so;
  so.with_sales = true;
  const sample::Summary sum = sample::write_installation(dir.path(), so);
  const fs::path data = sum.data_dir;
  patch_records(data / "ARCKMN.KMN", common::HandOffRecord::kLength, [](plat::Bytes b) {
    common::HandOffRecord h(b);
    h.set_uh_pct(0);
    h.set_ind_pct(0);
    h.set_iva_pct(0);
    h.set_recipe_costing_switch("SI");
  });
  patch_records(data_file(sum, sum.parameters_file_name), common::ControlRecord::kLength,
                [](plat::Bytes b) { common::ControlRecord(b).set_include_waste('1'); });
  patch_records(data_file(sum, sum.concept_file_name), common::ConceptRecord::kLength, [](plat::Bytes b) {
    common::ConceptRecord c(b);
    if (!c.empty_slot()) c.set_mando_pct(0);
  });

  plat::testing::Station st(dir.path());
  testsupport::add_outside_stand_ins(st);
  st.add_program("CUAINS", [](plat::Runtime& rt) { cuains::run(rt); });
  st.add_program("VTACDC", [](plat::Runtime& rt) { vtacdc::run(rt); });

  st.keys("1|{Enter}");
  ASSERT_FALSE(st.run("CUAINS").script_exhausted);
  const size_t at = st.printed().find("COSTO DE VENTA:  $ ");
  ASSERT_NE(at, std::string::npos);
  const double cost_of_sale = amount_of(st.printed().substr(at + 19, 15));

  st.printer_port().bytes.clear();
  st.keys("{Enter}{Enter}{Enter}2{Enter}1");
  ASSERT_TRUE(st.run("VTACDC").script_exhausted);  // back at Desde
  double analysis_cost = -1, units = 0;
  for (const auto& p : common::printout::decode(st.printed()))
    for (const auto& l : p.lines)
      if (l.at(5, 9) == "TOTAL AyB") {
        analysis_cost = amount_of(l.at(38, 13));
        units = amount_of(l.at(19, 6));
      }
  ASSERT_GT(analysis_cost, 0);
  ASSERT_GT(cost_of_sale, 0);

  // The bound. The costing rounds every line cost and every running sum of a recipe and of its
  // sub-recipes to ten-thousandths (at most half of one each, fewer than 100 roundings for a
  // recipe of the sample), so a unit cost is off by less than .005 and the sale's cost by less
  // than .005 per unit sold; the quantification rounds each ingredient's consumption per
  // warehouse to ten-thousandths before it prices it (far less over the sample's hundred
  // ingredients) and keeps the products of its quantities as 4-byte reals (7 digits, a relative
  // error below 1e-6 of the total). Both print to the cent.
  const double bound = units * 0.005 + 1e-6 * cost_of_sale + 0.02;
  EXPECT_NEAR(analysis_cost, cost_of_sale, bound) << "units " << units;
}

}  // namespace
