// The programs of the suite that lie outside this system, and what their stand-in does for
// each. The stand-in executable, the sample's installation and the test station's stand-ins
// read this table.
#pragma once
#include <array>
#include <string_view>

namespace outside {

struct OutsideProgram {
  std::string_view folder;      // "VRNKMN2", beside the installation's program folders
  std::string_view name;        // "AVISOK"
  std::string_view started_as;  // the DOS name the programs start it by
  // The interface programs take the station over: the session of this system is over.
  bool ends_session;
  // The inventory program draws a screen of its own and clears it as it ends, so the program
  // that started it draws on a clean page.
  bool clears_page;
};

inline constexpr std::array kOutsidePrograms{
    OutsideProgram{"ZIVEDI2", "KARINV", "\\ZIVEDI2\\KARINV", false, true},  // the inventory module
    OutsideProgram{"VRNKMN2", "PUENTE", "\\VRNKMN2\\PUENTE", false, false},  // the common folder's bridge
    OutsideProgram{"VRNKMN2", "AVISOK", "\\VRNKMN2\\AVISOK", false, false},  // the common folder's leaving program
    // The interface programs, found on the program path.
    OutsideProgram{"VRNKMN2", "QUIRN2", "QUIRN2", true, false},
    OutsideProgram{"VRNKMN2", "QUIRN4", "QUIRN4", true, false},
};

// The program named (without folder), or null when it is none of them.
constexpr const OutsideProgram* outside_program(std::string_view name) {
  for (const auto& p : kOutsidePrograms)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace outside
