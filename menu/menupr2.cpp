/*
 * Hands the runtime to the shared menu with menupr2_build()'s description.
 */
#include "menu/menu_builds.hpp"

namespace menu::menupr2 {

void run(plat::Runtime& rt) { menu::run(rt, menupr2_build()); }

}  // namespace menu::menupr2
