#include "kardex/regkdx/regkdx.hpp"
#include "plat/process.hpp"

int main() {
  return plat::process_main("REGKDX", [](plat::Runtime& rt) { regkdx::run(rt); });
}
