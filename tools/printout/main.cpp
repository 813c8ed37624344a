// printout: the printer spool of an installation as readable pages.
//
//   printout [SPOOL]      (no SPOOL, or "-": the standard input)
//
// Code page 437 becomes UTF-8, each form feed starts a new page under a heading, and each line
// carries its print mode in the margin (N normal, C condensed, E emphasised, W double-width
// emphasised, ? any other code); a mode that changes inside a line is shown there as "{E}".
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/printout_decoder.hpp"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::cerr << "usage: printout [SPOOL]   (the printer spool file; none or - reads the standard input)\n";
    return argc > 2 ? 2 : 0;
  }
  std::string bytes;
  if (argc == 2 && std::string(argv[1]) != "-") {
    // A folder opens as a stream too, and only fails on the first read.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(argv[1], ec)) in.open(argv[1], std::ios::binary);
    if (!in.is_open()) {
      std::cerr << "printout: cannot read " << argv[1] << "\n";
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    bytes = ss.str();
  }
  std::cout << common::printout::render(common::printout::decode(bytes));
  return 0;
}
