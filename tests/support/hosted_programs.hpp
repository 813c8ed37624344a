// The system's programs and the stand-ins of the programs outside it, registered on a test
// station under the DOS names by which they start one another, from the two tables of programs
// (common/programs.hpp, outside/outside_programs.hpp).
#pragma once
#include "platform/testing/station.hpp"

namespace testsupport {

// Every program of the system that has its hosted entry, as "\PORTAL2\NAME". A program not
// built yet stays unregistered: starting it is a no-op, as in an installation without it.
void add_system_programs(plat::testing::Station& st);

// The programs outside the system; each only shows up in the log.
void add_outside_stand_ins(plat::testing::Station& st);

}  // namespace testsupport
