/*
 * Enters the common menu body, configured by what menupr4_build() returns.
 */
#include "menu/menu_builds.hpp"

namespace menu::menupr4 {

void run(plat::Runtime& rt) { menu::run(rt, menupr4_build()); }

}  // namespace menu::menupr4
