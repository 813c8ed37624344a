// The process flags of "VRNCRT.GRL": one character changed, everything else as read; the read
// of a flag; a slot outside the record.
#include "common/process_flags.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "common/startup.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/program_rig.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

namespace {

struct Working : common::Context {
  using Context::Context;
};

// 104 flags, hand-built: "1" at the odd places, "0" at the even ones.
std::string sample_flags() {
  std::string s;
  for (int n = 1; n <= 104; ++n) s += n % 2 ? '1' : '0';
  return s;
}

class ProcessFlagsTest : public ::testing::Test {
 protected:
  fs::path file() const { return st.data_dir() / "VRNCRT.GRL"; }
  void run(const std::function<void(Working&)>& body) {
    testsupport::run_as_program<Working>(
        st,
        [&](Working& w) {
          common::install_trap_error(w);
          body(w);
        },
        &reached_end);
  }
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  bool reached_end = false;
};

TEST_F(ProcessFlagsTest, ClearAndSetChangeOneCharacterOnly) {
  struct Case {
    void (*routine)(common::Context&);
    int slot;
    char now;
  };
  const Case cases[] = {
      {common::clear_process_flag, 97, '0'},   // "1" -> "0"
      {common::clear_process_flag, 100, '0'},  // already "0": written again unchanged
      {common::clear_process_flag, 1, '0'},
      {common::set_process_flag, 104, '1'},
      {common::set_process_flag, 101, '1'},  // already "1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // A second record that no routine may touch.
    const std::string second(104, 'x');
    write_file(file(), sample_flags() + second);
    run([&](Working& w) {
      w.process_flag_slot = c.slot;
      c.routine(w);
      EXPECT_FALSE(w.rt.files.is_open(common::fileno::kControlFiles));
    });
    EXPECT_TRUE(reached_end);
    std::string expected = sample_flags() + second;
    expected[size_t(c.slot - 1)] = c.now;
    EXPECT_EQ(read_file(file()), expected);
  }
}

// The kardex registration clears 97, 100 and 101 one after another: each call opens and
// closes the file again.
TEST_F(ProcessFlagsTest, ClearingSeveralFlagsInARow) {
  write_file(file(), std::string(104, '1'));
  run([](Working& w) {
    for (int slot : {97, 100, 101}) {
      w.process_flag_slot = slot;
      common::clear_process_flag(w);
    }
  });
  EXPECT_TRUE(reached_end);
  std::string expected(104, '1');
  expected[96] = expected[99] = expected[100] = '0';
  EXPECT_EQ(read_file(file()), expected);
}

TEST_F(ProcessFlagsTest, ReadGivesTheFlagsValueInTheSlot) {
  write_file(file(), sample_flags());
  std::vector<double> got;
  run([&](Working& w) {
    for (int slot : {1, 2, 103, 104}) {
      w.process_flag_slot = slot;
      common::read_process_flag(w);
      got.push_back(w.process_flag_slot);
    }
  });
  EXPECT_EQ(got, (std::vector<double>{1, 0, 1, 0}));
  EXPECT_EQ(read_file(file()), sample_flags());
}

// A slot outside the record is error 5 through the trap, and the file is left as it was.
TEST_F(ProcessFlagsTest, SlotOutsideTheRecordIsAnErrorAndWritesNothing) {
  for (double slot : {0.0, 105.0, -3.0}) {
    SCOPED_TRACE(slot);
    write_file(file(), sample_flags());
    st.keys("{Enter}");
    run([&](Working& w) {
      w.process_flag_slot = slot;
      common::clear_process_flag(w);
    });
    EXPECT_FALSE(reached_end);
    EXPECT_EQ(st.text_at(23, 1, 23), "Error en los datos  5  ");
    EXPECT_EQ(read_file(file()), sample_flags());
  }
}

}  // namespace
