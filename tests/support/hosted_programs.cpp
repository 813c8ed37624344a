#include "tests/support/hosted_programs.hpp"

#include "common/programs.hpp"
#include "outside/outside_programs.hpp"

// The entries named by the table's entry column, declared from the table itself so that giving
// a program its entry is one line of the table.
namespace unbuilt {
void run(plat::Runtime&) {}
}  // namespace unbuilt
#define VRN_DECLARE_ENTRY(name, folder, record, entry) \
  namespace entry {                                    \
  void run(plat::Runtime&);                            \
  }
VRN_PROGRAMS(VRN_DECLARE_ENTRY)
#undef VRN_DECLARE_ENTRY

namespace testsupport {

namespace {

struct HostedEntry {
  const char* dos_name;
  void (*run)(plat::Runtime&);
};

#define VRN_HOSTED_ENTRY(name, folder, record, entry) HostedEntry{folder "\\" name, &entry::run},
constexpr HostedEntry kEntries[] = {VRN_PROGRAMS(VRN_HOSTED_ENTRY)};
#undef VRN_HOSTED_ENTRY

}  // namespace

void add_system_programs(plat::testing::Station& st) {
  for (const auto& e : kEntries)
    if (e.run != &unbuilt::run) st.add_program(e.dos_name, e.run);
}

// As the shipped stand-in does: the inventory program leaves a cleared page behind, so hosted
// screens show what a user sees after it.
void add_outside_stand_ins(plat::testing::Station& st) {
  for (const auto& p : outside::kOutsidePrograms) {
    const bool clears_page = p.clears_page;
    st.add_program(std::string(p.started_as), [clears_page](plat::Runtime& rt) {
      if (clears_page) rt.screen.cls();
    });
  }
}

}  // namespace testsupport
