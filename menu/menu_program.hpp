// The main menu: the main menu and its two sub-menus above the function-key bar, each working
// program started as a child with the screen restored afterwards, and the way out of the
// system. One source gives the three builds; they differ only in their `MenuBuild`.
#pragma once
#include <string>

#include "common/context.hpp"
#include "menu/menu_kit.hpp"
#include "plat/runtime.hpp"

namespace menu {

// What tells the builds apart.
struct MenuBuild {
  // The interface program that takes over when the user leaves or the password is refused,
  // named without folder or extension.
  std::string successor;
  // The field editor, when the build links it. No step of the menu calls it: the build that
  // names it here only carries it.
  void (*field_editor)(common::Context&, double&, double&, double&, std::string&, double&) = nullptr;
};

// The menu's body: never returns; it ends by replacing itself by the build's successor.
void run(plat::Runtime& rt, const MenuBuild& build);

}  // namespace menu
