// One program run on a test station with a test's body as the program: the body gets a fresh
// program object over the run's Runtime (a Context, or a test's class derived from it), and
// `reached_end` tells whether it ran to its last line (a trap that ends the program does not).
//
//   testsupport::ProgramRig<> rig;
//   rig.run([](common::Context& cx) { common::set_system_state_left(cx); });
//   rig.reached_end;  rig.st.events();
#pragma once
#include <functional>
#include <string>

#include "common/context.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/temp_dir.hpp"

namespace testsupport {

// Runs `body` as the program `name` on `st`; `reached_end`, when given, is set when the body
// returned.
template <class Program = common::Context>
plat::testing::RunOutcome run_as_program(plat::testing::Station& st, const std::function<void(Program&)>& body,
                                         bool* reached_end = nullptr, const std::string& name = "PRUEBA") {
  if (reached_end) *reached_end = false;
  st.add_program(name, [&](plat::Runtime& rt) {
    Program program(rt);
    body(program);
    if (reached_end) *reached_end = true;
  });
  return st.run(name);
}

// A station of its own in a fresh folder, and the runs on it.
template <class Program = common::Context>
struct ProgramRig {
  TempDir dir;
  plat::testing::Station st{dir.path()};
  bool reached_end = false;

  plat::testing::RunOutcome run(const std::function<void(Program&)>& body, const std::string& name = "PRUEBA") {
    return run_as_program<Program>(st, body, &reached_end, name);
  }
};

}  // namespace testsupport
