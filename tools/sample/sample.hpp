// The sample installation: "RESTAURANTE BAR LA HACIENDA, S.A.", a restaurant and bar with nine
// consumption centres, written through the record views of the common library. Tests lay it
// out in a fresh folder, benchmarks ask for a large one, and mkinstall makes a whole
// installation of it with the programs beside it.
//
//   auto s = sample::write_installation(dir, {.size = 0, .seed = 1, .passwords = false});
//   // dir/machine.ini and dir/DATOS/ (the data folder, drive C's current folder "\DATOS")
//
// The same options give the same bytes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/records.hpp"

namespace sample {

// The four keys of the sign-on (the control record's system password).
inline constexpr std::string_view kSystemPassword = "CHEF";
inline constexpr std::string_view kCompanyName = "RESTAURANTE BAR LA HACIENDA, S.A.";
inline constexpr std::string_view kDataFolder = "DATOS";
// The date of the day the installation is left with unless told otherwise (FECHQRN.KMN,
// ARCKMN.KMN) and the date of its last captured sales (control record), yymmdd.
inline constexpr std::string_view kTodayDate = "990507";
inline constexpr std::string_view kLastSalesDate = "990506";
// The last backup of the data as the suite's backup procedure left it in the backup-date file
// (yymmdd, "hh:mm"): four days before kTodayDate, so that on that date the backup reminder
// warns and two days earlier it does not.
inline constexpr std::string_view kLastBackupDate = "990503";
inline constexpr std::string_view kLastBackupTime = "19:45";

struct Options {
  int size = 0;             // about this many concepts; up to the restaurant's own (46): the restaurant
  uint32_t seed = 1;        // draws the generated part of a large installation and the sales
  bool passwords = false;   // the nine programs ask access passwords (else five blanks: none)
  bool with_sales = false;  // every concept has sales in all nine centres (else all zero)
  // yymmdd: the date of the day in FECHQRN.KMN and ARCKMN.KMN, which a quick re-entry goes on
  // with (mkinstall gives the day it lays the installation out).
  std::string today_date = std::string(kTodayDate);
};

struct AccessPassword {
  int record;                // in PSWACC.KMN
  std::string program;       // "MENUPR", "CAPVTA", ...
  std::string password;      // five characters; five blanks = none asked
};

struct Summary {
  std::filesystem::path data_dir;
  std::string company_name;
  std::string system_password;
  std::vector<AccessPassword> access_passwords;  // the nine programs, in record order
  common::CodeDimensions dimensions;
  // Records in use, group titles not counted.
  int raw_materials = 0, labour = 0, equipment = 0, type4 = 0, type5 = 0;
  int concepts = 0, food_concepts = 0, beverage_concepts = 0;
  int group_titles = 0;  // of all six code types
  int concepts_with_sales = 0;
  // VORENA.KMN's six names (12 characters each).
  std::string ingredient_file_name, type4_file_name, concept_file_name, fifth_file_name, parameters_file_name,
      type5_file_name;
  std::vector<std::string> centre_titles;  // the nine centres, trimmed
  std::vector<std::string> inventory_file_names;  // VORENA.ALM's nine names
  std::vector<std::string> group_names;    // the named selection groups 1, 2, ..., trimmed
};

// Writes root/machine.ini and the data folder root/DATOS. A data folder that already holds an
// installation (VORENA.KMN) is emptied first, so nothing of an earlier one is left behind.
Summary write_installation(const std::filesystem::path& root, const Options& options = {});

// machine.ini alone: drive C at the installation, the spool file LPT1.PRN beside it, the
// common folder on the program path (where the interface program is found).
void write_machine_ini(const std::filesystem::path& root);

// True when root's data folder holds an installation.
bool has_installation(const std::filesystem::path& root);

struct ProgramsInstalled {
  std::vector<std::string> installed;  // DOS names, "\PORTAL2\MENUPR", ...
  std::vector<std::string> missing;    // built executables not found in bin_dir
};

// Copies the executables found in bin_dir into the program folders: the system's programs
// into PORTAL2, and the stand-in OUTSIDE under the names of the programs outside the system
// ("\ZIVEDI2\KARINV", "\VRNKMN2\PUENTE", "\VRNKMN2\AVISOK", and QUIRN2 and QUIRN4 in the common
// folder). An executable that is not built yet is left out.
ProgramsInstalled install_programs(const std::filesystem::path& root, const std::filesystem::path& bin_dir);

}  // namespace sample
