// The three builds of the menu, described in one place. The entry program starts MENUPR; the
// other two are installed for the suite's other stations.
#pragma once
#include "common/edlgrl.hpp"
#include "menu/menu_program.hpp"

namespace menu {

// Leaves to QUIRN2 and carries the field editor (named here so that the build links it).
inline MenuBuild menupr_build() { return MenuBuild{"QUIRN2", &common::edit_field}; }
// Leaves to QUIRN2, without the field editor.
inline MenuBuild menupr2_build() { return MenuBuild{"QUIRN2"}; }
// Leaves to QUIRN4, without the field editor.
inline MenuBuild menupr4_build() { return MenuBuild{"QUIRN4"}; }

// Each build's entry, in a source of its own, so that only MENUPR links the field editor.
namespace menupr {
void run(plat::Runtime& rt);
}
namespace menupr2 {
void run(plat::Runtime& rt);
}
namespace menupr4 {
void run(plat::Runtime& rt);
}

}  // namespace menu
