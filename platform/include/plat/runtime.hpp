// One run of one program on the station: its screen and keyboard access, its numbered files,
// its printer and its error trap. A program is an entry function over a Runtime; it never
// sees terminals, descriptors or processes.
#pragma once
#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "plat/errors.hpp"
#include "plat/keyboard.hpp"
#include "plat/machine.hpp"
#include "plat/printer.hpp"
#include "plat/record_file.hpp"
#include "plat/screen.hpp"
#include "plat/seq_file.hpp"

namespace plat {

class Runtime : public ErrorPort {
 public:
  Runtime(Machine& m, std::string program);
  ~Runtime() override;

  Screen screen;
  Keyboard keyboard;
  FileTable files;
  SeqFiles seq;
  Printer printer;

  // The error trap: installed first thing by the programs that have one. It returns Retry to
  // have the failing access tried again, End after it has told the user.
  using Trap = std::function<TrapAction(int code, int place)>;
  void set_trap(Trap t) { trap_ = std::move(t); }
  bool has_trap() const { return bool(trap_); }
  void raise(int code, int place) override;
  // Raises a run-time error at the caller's place.
  [[noreturn]] void fail(int code, std::source_location loc = std::source_location::current());

  // The machine's date, "MM-DD-YYYY".
  std::string date_text();
  void run_child(std::string_view dos_name);
  [[noreturn]] void replace(std::string_view dos_name);
  // Ends the program from anywhere inside it.
  [[noreturn]] void end_program() { throw ProgramEnd{}; }
  void log(const std::string& event);

  const std::string& program() const { return program_; }
  Machine& machine() { return m_; }

 private:
  Machine& m_;
  std::string program_;
  Trap trap_;
  bool in_trap_ = false;
};

using ProgramMain = std::function<void(Runtime&)>;

// Runs a program and whatever replaces it, until the chain ends. Returns the platform error
// that ended a program without a trap, if any.
std::optional<RuntimeError> run_program_chain(Machine& m, std::string name,
                                              const std::function<const ProgramMain*(const std::string&)>& find);

// Upper-cased DOS name, as programs are registered.
std::string program_key(std::string_view dos_name);

}  // namespace plat
