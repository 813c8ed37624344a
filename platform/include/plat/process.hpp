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

// The main() of the stand-in for the programs outside the system: it records that it ran; when
// `ends_session` says so for the program it plays (its upper-cased name without folder), it
// also ends the session and gives the terminal back.
int outside_main(const std::string& invoked_as, bool (*ends_session)(std::string_view name));

}  // namespace plat
