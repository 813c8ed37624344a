// One stand-in for every program outside the system (the inventory module's KARINV, the common
// folder's PUENTE and AVISOK, the interface programs QUIRN2 and QUIRN4): it is installed under
// each of those names and tells by its own name which one it plays.
#include "plat/process.hpp"

int main(int, char** argv) { return plat::outside_main(argv[0]); }
