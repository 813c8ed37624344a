/*
 * Runs programs on a machine and settles how each one ends: normally, by an error or by making way
 * for another. File errors come to raise, which asks the program's trap and then throws or returns
 * for a retry. An end travels as an exception, so it can leave from any depth of the program's
 * calls and is caught where the program was started.
 */
#include "plat/runtime.hpp"

#include <chrono>
#include <thread>

namespace plat {

Runtime::Runtime(Machine& m, std::string program)
    : screen(m),
      keyboard(m),
      files(*m.paths, *this, m.file_system()),
      seq(*m.paths, *this, m.file_system()),
      printer(m, *this),
      m_(m),
      program_(std::move(program)) {}

Runtime::~Runtime() = default;

void Runtime::log(const std::string& event) {
  if (m_.log) m_.log->add(event);
}

void Runtime::raise(int code, int place) {
  log("error " + std::to_string(code) + " line " + std::to_string(place) + " in " + program_);
  // An error inside the trap itself is not given to the trap again: it goes out as RuntimeError,
  // as it does when no trap is set.
  if (!trap_ || in_trap_) throw RuntimeError{code, place};
  in_trap_ = true;
  TrapAction a;
  try {
    a = trap_(code, place);
  } catch (...) {
    in_trap_ = false;
    throw;
  }
  in_trap_ = false;
  if (a == TrapAction::End) throw ProgramEnd{};
  // A record locked by another station is tried again; a millisecond between tries keeps the
  // wait from eating a whole processor.
  if (code == err::kPermissionDenied && m_.clock) m_.clock->sleep_ms(1);
}

void Runtime::fail(int code, std::source_location loc) {
  raise(code, int(loc.line()));
  // A trap that asks to retry a statement that is not an access cannot retry it: end.
  throw ProgramEnd{};
}

std::string Runtime::date_text() { return m_.clock ? m_.clock->date_text() : std::string("01-01-2000"); }

void Runtime::run_child(std::string_view dos_name) {
  printer.flush();
  m_.launcher->run_child(*this, dos_name);
}

void Runtime::replace(std::string_view dos_name) {
  // The launcher may exec, which runs no destructors, so the printed text and the files are
  // finished first.
  printer.flush();
  files.close_all();
  seq.close_all();
  m_.launcher->replace(*this, dos_name);
  throw ProgramEnd{};  // a launcher that cannot replace ends the program
}

// "karinv  " becomes "KARINV"; a folder in front of the name stays.
std::string program_key(std::string_view dos_name) {
  std::string r(dos_name);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

std::optional<RuntimeError> run_program_chain(Machine& m, std::string name,
                                              const std::function<const ProgramMain*(const std::string&)>& find) {
  for (;;) {
    const ProgramMain* entry = find(program_key(name));
    if (!entry) {
      if (m.log) m.log->add("missing " + program_key(name));
      return std::nullopt;
    }
    if (m.log) m.log->add("start " + program_key(name));
    try {
      Runtime rt(m, program_key(name));
      try {
        (*entry)(rt);
      } catch (ProgramEnd&) {
      }
      // Reached after a ProgramEnd from the program too, so its last printed text goes out; a
      // RuntimeError skips it. The outer ProgramEnd catch covers one thrown from here.
      rt.printer.flush();
    } catch (ReplaceProgram& r) {
      // The old Runtime is already destroyed here; the next program gets a new one on the same
      // machine.
      if (m.log) m.log->add("end " + program_key(name));
      name = r.name;
      continue;
    } catch (RuntimeError& e) {
      if (m.log) m.log->add("end " + program_key(name) + " by error " + std::to_string(e.code));
      if (m.display) m.display->flush(true);
      return e;
    } catch (ProgramEnd&) {
    }
    if (m.log) m.log->add("end " + program_key(name));
    if (m.display) m.display->flush(true);
    return std::nullopt;
  }
}

}  // namespace plat
