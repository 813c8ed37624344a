#include <string_view>

#include "common/dates.hpp"
#include "common/programs.hpp"
#include "common/records.hpp"
#include "common/screen_buffer.hpp"
#include "common/startup.hpp"
#include "menu/menu_program.hpp"

namespace menu {

namespace {

constexpr int kKeyBarRow = 22;

constexpr std::string_view kLeaveProgram = "\\VRNKMN2\\AVISOK";

// How an entry starts its program.
consteval std::string_view entry(std::string_view program) { return common::program(program).dos_name; }

// A menu's box and its entries, with the program that each entry starts ("" for an entry that
// opens a sub-menu).
struct MenuShape {
  int top, left, bottom, right, count;
  std::array<std::string_view, 5> texts;
  std::array<std::string_view, 5> programs;
};

constexpr MenuShape kMainMenu{8, 10, 14, 34, 5,
                              {"1) Iniciar CDC", "2) Capturar ventas", "3) Cuantificar insumos", "4) Reportes",
                               "5) Mantenimiento"},
                              {entry("INICDC"), entry("CAPVTA"), entry("CUAINS"), "", ""}};
constexpr MenuShape kReportsMenu{13, 31, 17, 65, 3,
                                 {"1) Ventas por centro de consumo", "2) Consumos por almacen",
                                  "3) Forma para captura de ventas", "", ""},
                                 {entry("VTACDC"), entry("CONALM"), entry("FORCAP"), "", ""}};
constexpr MenuShape kMaintenanceMenu{13, 31, 16, 68, 2,
                                     {"1) Registrar movimientos de cardex", "2) Par\xA0metros", "", "", ""},
                                     {entry("REGKDX"), entry("PARAMS"), "", "", ""}};

// F1 to F7 start these; F8 leaves. No key starts the kardex registration.
constexpr std::array<std::string_view, 7> kFunctionKeyPrograms{
    kMainMenu.programs[0],    kMainMenu.programs[1],    kMainMenu.programs[2],       kReportsMenu.programs[0],
    kReportsMenu.programs[1], kReportsMenu.programs[2], kMaintenanceMenu.programs[1]};
constexpr int kLeaveKey = kFunctionKeyBase + 8;

const KeyLabels kKeyLabels{"Iniciar,CDC",        "Capturar,Ventas", "Cuantific,Insumos", "Ventas,por CDC",
                           "Consumos,x Almacen", "Forma,Captura",   "Par\xA0metro, ",    "Salir del,Sistema"};

// How a menu was left.
enum class Exit { FunctionKey, Leave, BackToMain };

class MenuProgram : public common::Context {
 public:
  MenuProgram(plat::Runtime& runtime, const MenuBuild& build) : Context(runtime), build_(build) {}

  [[noreturn]] void run_main_menu() {
    for (;;) {
      start();
      draw_screen();
      if (main_menu() == Exit::Leave) leave(true);
      // F1 to F7: the key's program runs over the screen as it stands, then the menu starts
      // over in full, password included.
      rt.run_child(kFunctionKeyPrograms[size_t(function_key - kFunctionKeyBase - 1)]);
    }
  }

 private:
  // Steps that every start and every start-over go through.
  void start() {
    rt.files.close_all();
    common::load_hand_off_and_open_files(*this);
    main_selection = reports_selection = maintenance_selection = 1;
    main_drawn = 0;
    access_password_record = common::pswrec::kMenu;
    common::check_access_password(*this);
    // A refused password leaves without the common folder's leaving program.
    if (access_refused == 1) leave(false);
  }

  void draw_screen() {
    rt.screen.color(7, 0);
    draw_menu_frame(rt);
    header_title = "PLANEACION DE COCINA Y BAR";
    header_subtitle = "Men\xA3 Principal";
    common::draw_screen_header(*this);
    rt.screen.color(7, 0);
    draw_function_key_bar(rt, kKeyBarRow, kKeyLabels);
  }

  // Calls the kit for one menu, with its texts assigned afresh (each call pads them again)
  // and its box given anew (the kit changes the top row it is given).
  void choose(const MenuShape& m, int& selection, int& drawn) {
    for (int i = 1; i <= m.count; ++i) menu_items[size_t(i)] = std::string(m.texts[size_t(i - 1)]);
    int top = m.top;
    choose_menu_item(rt, menu_items, top, m.left, m.bottom, m.right, m.count, kStyleSingle, selection, drawn,
                     menu_result);
    drawn = 0;
    // The child programs find the cursor visible at the start of row 2; nothing on the
    // screen changes.
    rt.screen.locate(1, 1);
    rt.screen.show_cursor(true);
    rt.screen.new_line();
  }

  Exit after_function_key(int selection) {
    function_key = selection;
    return function_key == kLeaveKey ? Exit::Leave : Exit::FunctionKey;
  }

  Exit main_menu() {
    for (;;) {
      choose(kMainMenu, main_selection, main_drawn);
      if (menu_result == kResultEsc) return Exit::Leave;
      if (main_selection > kFunctionKeyBase) return after_function_key(main_selection);
      if (main_selection <= 3) {
        common::save_screen(*this, 1, screen_buffer);
        rt.run_child(kMainMenu.programs[size_t(main_selection - 1)]);
        common::restore_screen(*this, 1, screen_buffer);
        continue;
      }
      Exit e = main_selection == 4 ? sub_menu(kReportsMenu, reports_selection)
                                   : sub_menu(kMaintenanceMenu, maintenance_selection);
      if (e != Exit::BackToMain) return e;
    }
  }

  // A sub-menu is drawn afresh each time it is shown.
  Exit sub_menu(const MenuShape& m, int& selection) {
    for (;;) {
      // The screen still shows the main menu with its entry lit.
      common::save_screen(*this, 1, screen_buffer);
      int drawn = 0;
      choose(m, selection, drawn);
      if (menu_result == kResultEsc) {
        common::restore_screen(*this, 1, screen_buffer);
        main_drawn = 1;
        return Exit::BackToMain;
      }
      if (selection > kFunctionKeyBase) return after_function_key(selection);
      rt.run_child(m.programs[size_t(selection - 1)]);
      common::restore_screen(*this, 1, screen_buffer);
      main_drawn = 1;
    }
  }

  [[noreturn]] void leave(bool run_leaving_program) {
    rt.files.close_all();
    common::set_system_state_left(*this);
    if (run_leaving_program) rt.run_child(kLeaveProgram);
    rt.replace(build_.successor);
  }

  const MenuBuild& build_;
  int main_selection = 1, main_drawn = 0;
  int reports_selection = 1;
  int maintenance_selection = 1;
  int menu_result = 0;
  int function_key = 0;
  MenuItems menu_items;
};

}  // namespace

void run(plat::Runtime& rt, const MenuBuild& build) {
  MenuProgram program(rt, build);
  program.run_main_menu();
}

}  // namespace menu
