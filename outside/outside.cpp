// One stand-in for every program outside the system (see outside_programs.hpp): it is installed
// under each of their names and tells by its own name which one it plays.
#include "outside/outside_programs.hpp"
#include "plat/process.hpp"

int main(int, char** argv) { return plat::outside_main(argv[0], outside::ends_session); }
