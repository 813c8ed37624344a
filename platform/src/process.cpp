#include "plat/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "plat/ansi_renderer.hpp"
#include "plat/config.hpp"
#include "plat/cp437.hpp"
#include "plat/key_decoder.hpp"
#include "plat/screen.hpp"
#include "plat/terminal.hpp"
#include "process_devices.hpp"
#include "shared_block.hpp"

extern char** environ;

namespace plat {
namespace {

using process_detail::attach_or_create;
using process_detail::NullDisplay;
using process_detail::ScriptFileKeys;
using process_detail::SharedBlock;
using process_detail::SystemClock;
using process_detail::TerminalDisplay;
using process_detail::TerminalKeys;

struct Session;

class PosixLauncher : public Launcher {
 public:
  PosixLauncher(Machine& m, Session& s) : m_(m), s_(s) {}
  void run_child(Runtime& parent, std::string_view name) override;
  [[noreturn]] void replace(Runtime& current, std::string_view name) override;

 private:
  bool find(std::string_view name, std::filesystem::path& path);
  Machine& m_;
  Session& s_;
};

// Everything one process of the session needs.
struct Session {
  MachineConfig cfg;
  SharedBlock* block = nullptr;
  bool owner = false;
  std::unique_ptr<Terminal> term;
  std::unique_ptr<Display> display;
  TerminalDisplay* terminal_display = nullptr;  // the display above, when it is the terminal
  std::unique_ptr<KeySource> keys;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<PrinterPort> printer;
  std::unique_ptr<EventLog> log;
  std::unique_ptr<PosixLauncher> launcher;
  Machine machine;
  std::string leave_sequence;

  ~Session();
  // 0, or the exit status with the message already given.
  int setup(const std::string& program);
  bool make_work_folder(std::string& why);
  void end_session(const std::optional<RuntimeError>& error, const std::string& program);
  void dump_screen();
};

int Session::setup(const std::string& program) {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  std::string why;
  auto c = MachineConfig::load_for(cwd, why);
  if (!c) {
    std::cerr << program << ": " << why << "\n";
    return 2;
  }
  cfg = *c;
  // Checked before anything is made: a drive outside the installation would have files created
  // there, and a current folder outside every drive would silently become a drive's root.
  why = folder_layout_refusal(cfg, cwd);
  if (!why.empty()) {
    std::cerr << program << ": " << why << "\n";
    return 2;
  }
  bool created = false;
  block = attach_or_create(created);
  if (!block) {
    std::cerr << program << ": cannot set up the station's shared memory\n";
    return 2;
  }
  owner = block->owner == getpid();
  if (created && !make_work_folder(why)) {
    std::cerr << program << ": " << why << "\n";
    return 2;
  }
  log = std::make_unique<EventLog>(cfg.log_file.empty() ? std::filesystem::path() : cfg.in_install(cfg.log_file));

  bool render = cfg.render != "none";
  if (render) {
    // Only the session's first program refuses a small window; a later one finds the session
    // going and shows the refusal until the window is big enough.
    term = Terminal::open(0, 1, why, created);
    if (!term) {
      std::cerr << program << ": " << why << "\n";
      return 2;
    }
    RenderOptions o;
    if (cfg.render == "ansi8") o.colours = RenderOptions::Colours::Ansi8;
    if (cfg.render == "vga-rgb") o.colours = RenderOptions::Colours::VgaRgb;
    if (cfg.render == "mono") o.mono = true;
    o.bit7_blink = cfg.bit7_blink;
    auto d = std::make_unique<TerminalDisplay>(*block, *term, o, !created);
    terminal_display = d.get();
    term->watch_window_size();
    leave_sequence = d->renderer().leave();
    if (owner) {
      if (created) {
        block->original_modes = term->saved_modes();
        block->modes_known = 1;
      } else if (block->modes_known) {
        term->adopt_modes(block->original_modes);
      }
      term->enter_raw();
      install_terminal_restore_on_signals(0, 1, leave_sequence, term->saved_modes());
      // A program that replaced another finds the terminal taken over and showing the page
      // (its shadow is still right): it goes on drawing without a clear screen in between.
      if (created) {
        term->write_all(d->renderer().enter());
        block->shadow.valid = false;
      }
    }
    display = std::move(d);
  } else {
    display = std::make_unique<NullDisplay>();
  }
  if (!cfg.key_script.empty()) {
    std::ifstream in(cfg.in_install(cfg.key_script));
    std::stringstream ss;
    ss << in.rdbuf();
    auto chunks = parse_key_script(ss.str(), why);
    if (!why.empty()) {
      std::cerr << program << ": " << why << "\n";
      return 2;
    }
    keys = std::make_unique<ScriptFileKeys>(*block, std::move(chunks));
  } else if (term) {
    keys = std::make_unique<TerminalKeys>(*block, *term, *terminal_display);
  } else {
    std::cerr << program << ": no terminal and no key script\n";
    return 2;
  }
  clock = std::make_unique<SystemClock>(cfg.clock_date);
  printer = make_printer_port(cfg);

  // Drives and the current folder: the process's folder, as a folder of the drive it lies in.
  std::map<char, std::string> current;
  char cur_drive = cfg.default_drive;
  for (auto& [letter, root] : cfg.drives) {
    std::string dos;
    if (DosPaths::folder_inside(root, cwd, dos)) {
      current[letter] = dos;
      cur_drive = letter;
    }
  }
  machine.paths = std::make_unique<DosPaths>(cfg.drives, cur_drive, current, std::filesystem::path(block->work_folder));
  machine.program_path = cfg.program_path;
  machine.page = &block->page;
  machine.keys = keys.get();
  machine.display = display.get();
  machine.clock = clock.get();
  machine.printer = printer.get();
  machine.log = log.get();
  launcher = std::make_unique<PosixLauncher>(machine, *this);
  machine.launcher = launcher.get();
  return 0;
}

// A session ended by a hang-up or a kill leaves its work folder behind: the next session of
// the same user removes the folders whose first program is gone. The name carries that pid.
void remove_stale_work_folders(const std::filesystem::path& base) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(base, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    int pid = 0;
    if (std::sscanf(name.c_str(), "vrn-work-%d-", &pid) != 1 || pid <= 0) continue;
    struct stat st{};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rec;
    std::filesystem::remove_all(it->path(), rec);
  }
}

bool Session::make_work_folder(std::string& why) {
  // Private to the user (mkdtemp makes it 0700) and one per session, so that no two stations,
  // and no two sessions of one user, ever share a work file.
  const std::filesystem::path base = cfg.work_base.empty() ? std::filesystem::path("/tmp") : cfg.in_install(cfg.work_base);
  remove_stale_work_folders(base);
  std::string tmpl = (base / ("vrn-work-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (tmpl.size() >= sizeof block->work_folder || !mkdtemp(tmpl.data())) {
    why = "cannot make the session's work folder in " + base.string() + ": " + std::strerror(errno);
    return false;
  }
  std::memcpy(block->work_folder, tmpl.c_str(), tmpl.size() + 1);
  return true;
}

Session::~Session() {
  // The session ends with its first program (a replacement keeps its pid; exec runs no
  // destructor, so the folder passes on to it).
  if (!block || !owner || block->work_folder[0] == 0) return;
  std::error_code ec;
  std::filesystem::remove_all(block->work_folder, ec);
  block->work_folder[0] = 0;
}

void Session::dump_screen() {
  if (cfg.dump_file.empty()) return;
  std::ofstream out(cfg.in_install(cfg.dump_file), std::ios::binary | std::ios::trunc);
  for (int r = 1; r <= kRows; ++r) {
    std::string row;
    for (int c = 1; c <= kCols; ++c) row += char(block->page.at(r, c).ch);
    out << cp437_to_utf8(row) << "\n";
  }
  for (int r = 1; r <= kRows; ++r) {
    char hex[4];
    for (int c = 1; c <= kCols; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", block->page.at(r, c).attr);
      out << hex;
    }
    out << "\n";
  }
  const auto& cur = block->page.cursor;
  out << "cursor " << int(cur.row) << " " << int(cur.col) << " " << (cur.visible ? "visible" : "hidden") << " "
      << int(cur.shape_start) << "-" << int(cur.shape_end) << "\n";
}

void Session::end_session(const std::optional<RuntimeError>& error, const std::string& program) {
  if (display) display->flush(true);
  if (!owner) return;
  dump_screen();
  if (term) {
    term->write_all(leave_sequence);
    term->restore();
    remove_terminal_restore_on_signals();
  }
  // The message table is code page 437, like the screen; the terminal reads UTF-8.
  if (error)
    std::cerr << program << ": " << cp437_to_utf8(error_text(error->code)) << " (error " << error->code
              << ", linea " << error->place << ")\n";
}

bool PosixLauncher::find(std::string_view name, std::filesystem::path& path) {
  std::error_code ec;
  return m_.paths->resolve_program(name, m_.program_path, path) == 0 && std::filesystem::is_regular_file(path, ec) &&
         access(path.c_str(), X_OK) == 0;
}

void PosixLauncher::run_child(Runtime& parent, std::string_view name) {
  std::filesystem::path path;
  std::string key = program_key(name);
  if (!find(name, path)) {
    // Programs outside the system may be absent from an installation: starting one is a no-op.
    m_.log->add("missing " + key);
    return;
  }
  m_.log->add("child " + key + " of " + parent.program());
  if (m_.display) m_.display->flush(true);
  std::string arg0 = key;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    m_.log->add("cannot start " + key);
    return;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    // A child that crashed may have died between telling the shadow and the terminal what it
    // drew: the next flush repaints everything.
    m_.log->add("child " + key + " ended by signal " + std::to_string(WTERMSIG(status)));
    s_.block->shadow.valid = false;
  }
  if (s_.block->session_over) {
    // The interface program was reached inside the child: the session is over.
    throw ProgramEnd{};
  }
}

void PosixLauncher::replace(Runtime& current, std::string_view name) {
  std::filesystem::path path;
  std::string key = program_key(name);
  m_.log->add("replace " + current.program() + " -> " + key);
  if (find(name, path)) {
    if (m_.display) m_.display->flush(true);
    std::string arg0 = key;
    char* argv[] = {arg0.data(), nullptr};
    execv(path.c_str(), argv);
  }
  m_.log->add("missing " + key);
  throw ProgramEnd{};
}

}  // namespace

int process_main(const std::string& program_name, const ProgramMain& entry) {
  Session s;
  if (int rc = s.setup(program_name)) return rc;
  s.log->add("start " + program_name);
  std::optional<RuntimeError> error;
  int rc = 0;
  try {
    Runtime rt(s.machine, program_name);
    try {
      entry(rt);
    } catch (ProgramEnd&) {
    }
    rt.printer.flush();
  } catch (ProgramEnd&) {
  } catch (RuntimeError& e) {
    error = e;
    rc = 1;
  } catch (ScriptExhausted&) {
    s.log->add("key script exhausted in " + program_name);
    rc = 3;
  }
  s.log->add("end " + program_name);
  s.end_session(error, program_name);
  return rc;
}

int outside_main(const std::string& invoked_as, OutsideRole (*role_of)(std::string_view name)) {
  // Started by path from a shell, or by a program under its DOS name ("\ZIVEDI2\KARINV"): the
  // part after the last separator of either kind is the program it plays.
  std::string name = invoked_as;
  if (size_t cut = name.find_last_of("/\\"); cut != std::string::npos) name = name.substr(cut + 1);
  Session s;
  if (int rc = s.setup(name)) return rc;
  s.log->add("ran " + program_key(name));
  const OutsideRole role = role_of(program_key(name));
  if (role.clears_page) {
    Screen screen(s.machine);
    screen.cls();
    s.display->flush(true);
  }
  if (role.ends_session) {
    s.block->session_over = 1;
    // The interface program is the session's last: the terminal is given back.
    s.owner = true;
    s.end_session(std::nullopt, name);
  }
  return 0;
}

}  // namespace plat
