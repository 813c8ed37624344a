// Process mode: the executables of the installation. The station's shared state (video page,
// terminal shadow, typeahead) lives in one shared memory block that the first program creates
// and every program it starts or is replaced by inherits, so one screen spans the programs.
#pragma once
#include <string>
#include <string_view>

#include "plat/runtime.hpp"

namespace plat {

// The whole main() of a program executable.
int process_main(const std::string& program_name, const ProgramMain& entry);

// What the stand-in does besides recording that it ran, as the program it plays.
struct OutsideRole {
  // Clears the page as it ends, as a program that drew a screen of its own.
  bool clears_page = false;
  // Ends the session and gives the terminal back.
  bool ends_session = false;
};

// The main() of the stand-in for the programs outside the system: it records that it ran and
// does what `role_of` gives for the program it plays (its upper-cased name without folder).
int outside_main(const std::string& invoked_as, OutsideRole (*role_of)(std::string_view name));

}  // namespace plat
