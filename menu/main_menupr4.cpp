/*
 * Hands the process name MENUPR4 and its entry function to the platform's process start.
 */
#include "menu/menu_builds.hpp"
#include "plat/process.hpp"

int main() { return plat::process_main("MENUPR4", menu::menupr4::run); }
