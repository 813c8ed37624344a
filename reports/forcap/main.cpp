/*
 * Runs the capture form through the platform's process wrapper as FORCAP.
 */
#include "plat/process.hpp"
#include "reports/forcap/forcap.hpp"

int main() { return plat::process_main("FORCAP", [](plat::Runtime& rt) { forcap::run(rt); }); }
