/*
 * Starts the consumption report inside the platform's process wrapper as CONALM.
 */
#include "plat/process.hpp"
#include "reports/conalm/conalm.hpp"

int main() {
  return plat::process_main("CONALM", [](plat::Runtime& rt) { conalm::run(rt); });
}
