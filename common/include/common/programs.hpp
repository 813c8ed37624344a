// The programs of the system, in one table: the menu's entries, the sample's installation and
// password records, the test station and the tests all read it here.
#pragma once
#include <array>
#include <string_view>

namespace common {

// One row per program: its name, its program folder, its record in "PSWACC.KMN" (0: it asks no
// access password; the three menu builds share one), and its hosted entry, the namespace whose
// `void run(plat::Runtime&)` the test station calls. A program not written yet has `unbuilt`
// there: nothing registers it, so starting it is a no-op, as with a program missing from an
// installation. Giving it its entry is this one line.
//
// The table is a list macro so that the entry column is only expanded where the programs are
// linked (the tests' hosted station); everything else reads `kPrograms`, which holds no entry,
// so no program, tool or menu build links another program through it.
#define VRN_PROGRAMS(X)                        \
  X("PORTAL", "\\PORTAL2", 0, portal)          \
  X("MENUPR", "\\PORTAL2", 6, menu::menupr)    \
  X("MENUPR2", "\\PORTAL2", 6, menu::menupr2)  \
  X("MENUPR4", "\\PORTAL2", 6, menu::menupr4)  \
  X("INICDC", "\\PORTAL2", 242, inicdc)        \
  X("CAPVTA", "\\PORTAL2", 243, capvta)        \
  X("CUAINS", "\\PORTAL2", 244, cuains)        \
  X("VTACDC", "\\PORTAL2", 245, vtacdc)        \
  X("CONALM", "\\PORTAL2", 246, conalm)        \
  X("FORCAP", "\\PORTAL2", 247, forcap)        \
  X("REGKDX", "\\PORTAL2", 248, regkdx)        \
  X("PARAMS", "\\PORTAL2", 249, params)        \
  X("AVIBAK", "\\PORTAL2", 0, avibak)

struct ProgramInfo {
  std::string_view name;      // "CAPVTA": the executable, and the program's name in the event log
  std::string_view folder;    // "\PORTAL2"
  std::string_view dos_name;  // "\PORTAL2\CAPVTA": how the others start it
  int password_record;        // 0: none
};

#define VRN_PROGRAM_INFO(name, folder, record, entry) ProgramInfo{name, folder, folder "\\" name, record},
inline constexpr std::array kPrograms{VRN_PROGRAMS(VRN_PROGRAM_INFO)};
#undef VRN_PROGRAM_INFO

// The row of a program by name; a name not in the table does not compile.
consteval const ProgramInfo& program(std::string_view name) {
  for (const auto& p : kPrograms)
    if (p.name == name) return p;
  throw "not a program of the system";
}

// Each program's record in "PSWACC.KMN".
namespace pswrec {
constexpr int kMenu = program("MENUPR").password_record;
constexpr int kInicdc = program("INICDC").password_record;
constexpr int kCapvta = program("CAPVTA").password_record;
constexpr int kCuains = program("CUAINS").password_record;
constexpr int kVtacdc = program("VTACDC").password_record;
constexpr int kConalm = program("CONALM").password_record;
constexpr int kForcap = program("FORCAP").password_record;
constexpr int kRegkdx = program("REGKDX").password_record;
constexpr int kParams = program("PARAMS").password_record;
}  // namespace pswrec

}  // namespace common
