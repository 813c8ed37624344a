// The file numbers under which the programs open their files, all in one place: the numbers
// are shared by the programs that pass files to one another's routines, and no two files of
// one program may share a number.
#pragma once

namespace common::fileno {

// The shared data files.
constexpr int kIngredients = 1;
constexpr int kParameters = 2;
constexpr int kType4 = 3;
constexpr int kConcepts = 4;
constexpr int kFifth = 5;
constexpr int kDataFileList = 6;
constexpr int kType5 = 7;
// The files of the centres and the quantification.
constexpr int kCentreSales = 9;      // LCC
constexpr int kControlFiles = 11;    // SISTEMA.KMN, FECHQRN.KMN, VRNCRT.GRL, in turn
constexpr int kConsumption = 13;     // LCI
constexpr int kTsa = 15;
constexpr int kTitles = 16;          // TIT
constexpr int kParametersGroupNames = 17;  // SUB, in the parameters program
constexpr int kPlu = 18;
constexpr int kLocations = 19;
// Sequential: the quantification's CSV export.
constexpr int kExport = 20;
constexpr int kIngredientIndex = 22; // ingredient lookup window
constexpr int kLookupIndex = 25;     // concept lookup window
constexpr int kGroupNames = 32;      // SUB, in the consumption report
constexpr int kColours = 39;
constexpr int kAccessPasswords = 41;
constexpr int kHandOff = 50;
// The inventory module's files of the kardex registration: name j of its list "VORENA.ALM"
// is file kInventoryBase + j (51 to 59), the list itself kInventoryList, the kardex lines kCdx.
// Its INS, TIT and LCI files take the numbers of the ingredient, titles and consumption files.
constexpr int kInventoryBase = 50;
constexpr int kInventoryHeaders = kInventoryBase + 3;
constexpr int kInventoryControl = kInventoryBase + 4;
constexpr int kInventoryTotals = kInventoryBase + 5;
constexpr int kInventoryStock = kInventoryBase + 6;
constexpr int kInventoryDetails = kInventoryBase + 7;
constexpr int kInventoryList = 60;
constexpr int kCdx = 61;

}  // namespace common::fileno
