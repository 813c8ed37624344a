/*
 * Runs the menu as process MENUPR2; the build is a temporary that lives until menu::run returns,
 * as MenuProgram keeps only a reference to it.
 */
#include "menu/menu_builds.hpp"
#include "plat/process.hpp"

int main() {
  return plat::process_main("MENUPR2", [](plat::Runtime& rt) { menu::run(rt, menu::menupr2_build()); });
}
