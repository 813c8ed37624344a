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
};

inline constexpr std::array kOutsidePrograms{
    OutsideProgram{"ZIVEDI2", "KARINV", "\\ZIVEDI2\\KARINV", false},  // the inventory module
    OutsideProgram{"VRNKMN2", "PUENTE", "\\VRNKMN2\\PUENTE", false},  // the common folder's bridge
    OutsideProgram{"VRNKMN2", "AVISOK", "\\VRNKMN2\\AVISOK", false},  // the common folder's leaving program
    // The interface programs, found on the program path.
    OutsideProgram{"VRNKMN2", "QUIRN2", "QUIRN2", true},
    OutsideProgram{"VRNKMN2", "QUIRN4", "QUIRN4", true},
};

// Whether the program named (without folder) ends the session.
constexpr bool ends_session(std::string_view name) {
  for (const auto& p : kOutsidePrograms)
    if (p.name == name) return p.ends_session;
  return false;
}

}  // namespace outside
