// The end of a period on the sample restaurant with sales in every centre: from the menu, the
// quantification, then the centre initialisation by the menu's item 1, which zeroes the centre
// sales, the location quantities and the current consumption and keeps every other byte (the
// month's consumption that the quantification just added among them); then F1 starts the
// initialisation again, and a cancel there changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "initcentres/inicdc/inicdc.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

using Strings = std::vector<std::string>;
using testsupport::read_file;

const std::string kMenu = "\\PORTAL2\\MENUPR", kCuains = "\\PORTAL2\\CUAINS", kInicdc = "\\PORTAL2\\INICDC",
                  kKarinv = "\\ZIVEDI2\\KARINV";

struct Snapshot {
  std::string lcc, vpl, lci;
};

// Bytes from..to (1-based) of every record of a file made zero.
std::string zero_slots(std::string file, size_t length, size_t from, size_t to) {
  for (size_t at = 0; at + length <= file.size(); at += length)
    for (size_t i = from; i <= to; ++i) file[at + i - 1] = '\0';
  return file;
}

bool any_nonzero_slot(const std::string& file, size_t length, size_t from, size_t to) {
  for (size_t at = 0; at + length <= file.size(); at += length)
    for (size_t i = from; i <= to; ++i)
      if (file[at + i - 1] != '\0') return true;
  return false;
}

}  // namespace

TEST(EndOfPeriod, QuantifyThenInitialiseFromTheMenuByItemOneAndByF1) {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  sample::write_installation(dir.path(), {.with_sales = true});
  const auto data = st.data_dir();
  auto snapshot = [&] {
    return Snapshot{read_file(data / "LCC001.KMN"), read_file(data / "VPL001.KMN"), read_file(data / "LCI001.KMN")};
  };
  std::vector<Snapshot> before_initialising;
  testsupport::add_outside_stand_ins(st);
  testsupport::add_system_programs(st);
  // The initialisation as registered, with a look at the files each time it starts.
  st.add_program(kInicdc, [&](plat::Runtime& rt) {
    before_initialising.push_back(snapshot());
    inicdc::run(rt);
  });
  // 3: the quantification, confirmed; 1: the initialisation, confirmed; F1: again, cancelled.
  st.keys("3|1|{Enter}|1|1|{Enter}|{F1}|{Esc}|{Enter}|{Esc}");
  const auto out = st.run(kMenu);
  ASSERT_FALSE(out.script_exhausted) << st.screen_utf8();
  ASSERT_FALSE(out.error);
  EXPECT_TRUE(st.key_source().exhausted());
  EXPECT_EQ(out.started, (Strings{kMenu, kCuains, kKarinv, kInicdc, kKarinv, kInicdc, kKarinv,
                                  "\\VRNKMN2\\AVISOK", "QUIRN2"}));

  ASSERT_EQ(before_initialising.size(), 2u);
  const Snapshot& quantified = before_initialising[0];
  // The day had sales, and the quantification left current and monthly consumption.
  ASSERT_TRUE(any_nonzero_slot(quantified.lcc, 941, 6, 77));
  ASSERT_TRUE(any_nonzero_slot(quantified.lci, 936, 1, 72));
  ASSERT_TRUE(any_nonzero_slot(quantified.lci, 936, 73, 936));
  const Snapshot after = snapshot();
  EXPECT_TRUE(after.lcc == zero_slots(quantified.lcc, 941, 6, 77));
  EXPECT_TRUE(after.vpl == zero_slots(quantified.vpl, 936, 1, 72));
  EXPECT_TRUE(after.lci == zero_slots(quantified.lci, 936, 1, 72));
  // The cancelled second start found and left what the first one wrote.
  EXPECT_TRUE(before_initialising[1].lcc == after.lcc);
  EXPECT_TRUE(before_initialising[1].lci == after.lci);
}
