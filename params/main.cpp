/*
 * Runs params::run as the process body under the name PARAMS.
 */
#include "params/params.hpp"
#include "plat/process.hpp"

int main() { return plat::process_main("PARAMS", [](plat::Runtime& rt) { params::run(rt); }); }
