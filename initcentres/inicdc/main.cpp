#include "initcentres/inicdc/inicdc.hpp"
#include "plat/process.hpp"

int main() {
  return plat::process_main("INICDC", [](plat::Runtime& rt) { inicdc::run(rt); });
}
