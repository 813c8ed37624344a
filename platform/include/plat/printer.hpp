// The printer as the programs drive it: bytes with Epson codes, sent a whole line at a time, so
// that a line the printer refused is sent again whole and never printed twice.
#pragma once
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "plat/config.hpp"
#include "plat/errors.hpp"
#include "plat/file_system.hpp"
#include "plat/machine.hpp"

namespace plat {

class Printer {
 public:
  Printer(Machine& m, ErrorPort& errors) : m_(m), errors_(errors) {}
  ~Printer();
  using Loc = std::source_location;
  // Line width: a line is ended by the printer side when it reaches this many columns.
  void set_width(int w) { width_ = w; }
  int width() const { return width_; }
  // Appends bytes; every CR LF sends the line. Column = bytes of 32 and above since the last
  // line end (control codes take no column).
  void print(std::string_view bytes, Loc loc = Loc::current());
  void end_line(Loc loc = Loc::current()) { print("\r\n", loc); }
  int column() const { return column_; }
  // Sends what is pending (end of a run).
  void flush(Loc loc = Loc::current());

 private:
  void send_pending(const Loc& loc);
  Machine& m_;
  ErrorPort& errors_;
  std::string line_;
  int width_ = 80;
  int column_ = 0;
};

// Printer ports of an installation: a spool file (appended), a device, or a print command
// whose standard input takes the bytes. An unwritable destination is "printer not ready".
std::unique_ptr<PrinterPort> make_printer_port(const MachineConfig& cfg, FileSystem& fs = posix_file_system());
// The spool file (appended) or the device (written, never created) of such a port.
std::unique_ptr<PrinterPort> make_file_printer_port(FileSystem& fs, std::filesystem::path p, bool append);

// Collects printer bytes in memory (tests); can be told to refuse the next lines.
class MemoryPrinterPort : public PrinterPort {
 public:
  int send(std::string_view bytes) override;
  std::string bytes;
  int fail_next = 0;            // refuse this many sends
  int fail_code = 27;           // with this error
};

}  // namespace plat
