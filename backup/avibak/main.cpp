/*
 * Runs the backup reminder under plat::process_main, whose result becomes the exit status.
 */
#include "backup/avibak/avibak.hpp"
#include "plat/process.hpp"

int main() {
  return plat::process_main("AVIBAK", [](plat::Runtime& rt) { avibak::run(rt); });
}
