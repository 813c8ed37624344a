/*
 * Runs the portal's body as a process named PORTAL.
 */
#include "plat/process.hpp"
#include "portal/portal.hpp"

int main() { return plat::process_main("PORTAL", [](plat::Runtime& rt) { portal::run(rt); }); }
