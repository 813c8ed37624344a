/*
 * Runs the report program under the platform's process wrapper as VTACDC.
 */
#include "plat/process.hpp"
#include "reports/vtacdc/vtacdc.hpp"

int main() { return plat::process_main("VTACDC", [](plat::Runtime& rt) { vtacdc::run(rt); }); }
