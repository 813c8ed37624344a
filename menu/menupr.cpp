/*
 * Runs the shared menu with the build that menupr_build() describes.
 */
#include "menu/menu_builds.hpp"

namespace menu::menupr {

void run(plat::Runtime& rt) { menu::run(rt, menupr_build()); }

}  // namespace menu::menupr
