/*
 * Runs the sales capture inside the process wrapper, whose result becomes the exit status.
 */
#include "capture/capvta/capvta.hpp"
#include "plat/process.hpp"

int main() { return plat::process_main("CAPVTA", [](plat::Runtime& rt) { capvta::run(rt); }); }
