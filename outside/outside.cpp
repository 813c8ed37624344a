// One stand-in for every program outside the system (see outside_programs.hpp): it is installed
// under each of their names and tells by its own name which one it plays.
#include "outside/outside_programs.hpp"
#include "plat/process.hpp"

namespace {

plat::OutsideRole role_of(std::string_view name) {
  const outside::OutsideProgram* p = outside::outside_program(name);
  if (!p) return {};
  return {.clears_page = p->clears_page, .ends_session = p->ends_session};
}

}  // namespace

int main(int, char** argv) { return plat::outside_main(argv[0], role_of); }
