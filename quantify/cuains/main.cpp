/*
 * Runs the quantification as a process, returning its exit status.
 */
#include "plat/process.hpp"
#include "quantify/cuains/cuains.hpp"

int main() {
  // The lambda picks the overload without options.
  return plat::process_main("CUAINS", [](plat::Runtime& rt) { cuains::run(rt); });
}
