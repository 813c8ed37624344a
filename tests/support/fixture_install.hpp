// A small hand-built installation for the tests of the common routines: the control files and
// the six data files of one little restaurant, written through the record views into one
// folder (normally the DATOS folder of a test station, st.data_dir()).
//
//   testsupport::TempDir dir;
//   plat::testing::Station st(dir.path());
//   testsupport::FixtureOptions opt;
//   opt.access_passwords[common::pswrec::kCapvta] = "ABC12";
//   testsupport::write_fixture_install(st.data_dir(), opt);
//
// What it writes (names and dimensions in namespace fixture below):
//   VORENA.KMN   the six data-file names
//   ARCKMN.KMN   the hand-off record as the entry program leaves it (unless with_hand_off is
//                false), date of the day from options.today_date
//   SISTEMA.KMN  options.system_state
//   PSWACC.KMN   records 1-249, all blank but the passwords of options.access_passwords
//   COLORS.KMN   40 characters of colour settings; FECHQRN.KMN the date of the day
//   data file #2 the control record (company name, dimensions, system password "1234",
//                percentages, last sales date, parameters)
//   data files #1, #3, #4, #7 every slot of the dimensions: empty slots (status 255) except the
//                records listed below; data file #5 exists and is empty
#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

namespace fixture {
// The six data-file names (12 characters each).
inline constexpr const char* kIngredientFile = "ARINSRST.DAT";
inline constexpr const char* kParametersFile = "ARPARRST.DAT";
inline constexpr const char* kType4File = "ARSR4RST.DAT";
inline constexpr const char* kConceptFile = "ARCONRST.DAT";
inline constexpr const char* kFifthFile = "ARQUIRST.DAT";
inline constexpr const char* kType5File = "ARSR5RST.DAT";

// Dimensions: groups and codes per group of each type.
inline constexpr int kRawMaterialGroups = 2, kRawMaterialPerGroup = 10;  // records 1-20
inline constexpr int kLabourGroups = 1, kLabourPerGroup = 5;             // records 21-25
inline constexpr int kEquipmentGroups = 1, kEquipmentPerGroup = 5;       // records 26-30
inline constexpr int kType4Groups = 1, kType4PerGroup = 5;
inline constexpr int kConceptGroups = 2, kConceptPerGroup = 10;
inline constexpr int kType5Groups = 1, kType5PerGroup = 5;

inline constexpr const char* kSystemPassword = "1234";

// Records in use (code, record number):
//   ingredients  1010001 "CARNES" (1, group title)  1010002 "FILETE DE RES" KG (2)
//                1010003 "CEBOLLA" KG (3)           1020001 "BEBIDAS" (11, group title)
//                1020002 "REFRESCO DE COLA" PZA (12) 2010001 "MANO DE OBRA" (21, title)
//                2010002 "COCINERO" HR (22)         3010001 "EQUIPO" (26, title)
//                3010002 "ESTUFA" HR (27)
//   type 4       4010001 "SALSAS" (1, title)        4010002 "SALSA ROJA" LT (2)
//   concepts     6010001 "ALIMENTOS" (1, title)     6010002 "FILETE A LA PARRILLA" (2)
//                6020001 "BEBIDAS" (11, title)      6020002 "REFRESCO" (12)
//   type 5       5010001 "GUARNICIONES" (1, title)  5010002 "GUARNICION MIXTA" (2)
}  // namespace fixture

struct FixtureOptions {
  std::string company_name = "RESTAURANTE EL FOGON";
  std::string today_date = "990507";  // yymmdd; the hand-off and FECHQRN.KMN take it
  std::string system_state = "0";
  // Record number of PSWACC.KMN -> its five-character password; every other record is blank.
  std::map<int, std::string> access_passwords;
  bool with_hand_off = true;
};

// Writes the installation into `dir` (created when missing). Existing files are replaced.
void write_fixture_install(const std::filesystem::path& dir, const FixtureOptions& options = {});

// Record `recno` (1-based) of a file of `record_length`-byte records, as stored ("" past the
// end): for byte-exact checks of what a routine wrote.
std::string read_record(const std::filesystem::path& file, int record_length, int recno);

}  // namespace testsupport
