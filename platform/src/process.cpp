#include "plat/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "plat/ansi_renderer.hpp"
#include "plat/config.hpp"
#include "plat/cp437.hpp"
#include "plat/key_decoder.hpp"
#include "plat/screen.hpp"
#include "plat/terminal.hpp"

extern char** environ;

namespace plat {
namespace {

// The inherited descriptor of the shared block: a fixed number, so nothing has to be passed
// on the command line or in the environment.
constexpr int kShareFd = 100;
constexpr uint64_t kMagic = 0x56524e5354415431ULL;  // "VRNSTAT1"

struct SharedBlock {
  uint64_t magic;
  pid_t owner;                 // the session's first program (exec keeps the pid)
  VideoPage page;
  TerminalShadow shadow;
  KeyRing ring;
  uint32_t script_chunk;       // next chunk of the key script to release
  uint32_t session_over;       // the interface program has taken over
  long long last_beep_ms;
  // The terminal's modes as the session's first program found them. A program that replaces
  // another finds the terminal raw already; it must still give back these at the end.
  termios original_modes;
  uint32_t modes_known;
  // The session's private work folder, made by its first program and removed at its end.
  char work_folder[512];
};

SharedBlock* attach_or_create(bool& created) {
  created = false;
  struct stat st{};
  if (fstat(kShareFd, &st) == 0 && size_t(st.st_size) == sizeof(SharedBlock)) {
    void* p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, kShareFd, 0);
    if (p != MAP_FAILED && static_cast<SharedBlock*>(p)->magic == kMagic) {
      // The next program of the session must inherit it too.
      fcntl(kShareFd, F_SETFD, 0);
      return static_cast<SharedBlock*>(p);
    }
    if (p != MAP_FAILED) munmap(p, sizeof(SharedBlock));
  }
  int fd = memfd_create("vrn-station", 0);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, sizeof(SharedBlock)) != 0) return nullptr;
  if (fd != kShareFd) {
    if (dup2(fd, kShareFd) < 0) return nullptr;
    close(fd);
  }
  fcntl(kShareFd, F_SETFD, 0);
  void* p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, kShareFd, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* b = new (p) SharedBlock{};
  b->magic = kMagic;
  b->owner = getpid();
  for (auto& c : b->page.cells) c = Cell{' ', 0x07};
  created = true;
  return b;
}

long long now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class SystemClock : public Clock {
 public:
  explicit SystemClock(std::string fixed) : fixed_(std::move(fixed)) {}
  std::string date_text() override {
    if (!fixed_.empty()) {
      // "YYYY-MM-DD" in the settings; any other text is handed over as it stands (tests of
      // the programs' handling of a strange date).
      if (fixed_.size() == 10 && fixed_[4] == '-' && fixed_[7] == '-')
        return fixed_.substr(5, 2) + "-" + fixed_.substr(8, 2) + "-" + fixed_.substr(0, 4);
      return fixed_;
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    return buf;
  }
  void sleep_ms(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  std::string fixed_;
};

// The screen on the terminal. Key waits and starts and ends of programs show the page at once.
// While a program computes, a change shows the page when the oldest change not yet shown has
// waited kChangeDelayMs: a screen drawn in one go appears whole, and a long run's progress
// several times a second. (A run that changes nothing more is seen at its next change or key
// wait.) A window below 80 x 25 shows the refusal instead, until it is big enough again.
class TerminalDisplay : public Display {
 public:
  // `joined`: the program was started by another of the session, which may have left the
  // window too small.
  TerminalDisplay(SharedBlock& b, Terminal& t, RenderOptions o, bool joined)
      : b_(b), t_(t), r_(o), check_size_(joined) {}
  void flush(bool force) override {
    if (t_.window_changed()) {
      repaint();
    } else if (check_size_) {
      int cols = 0, rows = 0;
      if (t_.too_small(cols, rows)) repaint();
    }
    check_size_ = false;
    if (refusing_) return;
    const long long now = now_ms();
    if (!force && now - last_ < 30) return;
    last_ = now;
    unshown_since_ = -1;
    std::string out = r_.render(b_.page, b_.shadow);
    if (!out.empty()) t_.write_all(out);
  }
  void page_changed() override {
    const long long now = now_ms();
    if (unshown_since_ < 0) {
      unshown_since_ = now;
    } else if (now - unshown_since_ >= kChangeDelayMs) {
      flush(true);
    }
  }
  // Everything again on a cleared terminal: after the window changed size (rows cut off, or
  // moved when it grew back), or when the person at the keyboard asks for it (Ctrl+L).
  void repaint() {
    int cols = 0, rows = 0;
    refusing_ = t_.too_small(cols, rows);
    if (refusing_) {
      t_.write_all(r_.refusal(terminal_too_small_message(cols, rows), cols, rows));
      b_.shadow.valid = false;
      return;
    }
    last_ = now_ms();
    unshown_since_ = -1;
    t_.write_all(r_.repaint(b_.page, b_.shadow));
  }
  // While the refusal shows, the keys typed are not the program's.
  bool refusing() const { return refusing_; }
  void beep() override {
    flush(true);
    // Beeps in a row stay apart, so that three beeps are heard as three.
    long long now = now_ms();
    if (now - b_.last_beep_ms < 150) std::this_thread::sleep_for(std::chrono::milliseconds(150 - (now - b_.last_beep_ms)));
    t_.write_all("\a");
    b_.last_beep_ms = now_ms();
  }
  const AnsiRenderer& renderer() const { return r_; }

 private:
  static constexpr long long kChangeDelayMs = 40;
  SharedBlock& b_;
  Terminal& t_;
  AnsiRenderer r_;
  long long last_ = 0;
  long long unshown_since_ = -1;  // when the first change not yet shown was made; -1: none
  bool check_size_;
  bool refusing_ = false;
};

class NullDisplay : public Display {
 public:
  void flush(bool) override {}
  void beep() override {}
  bool watched() const override { return false; }
};

// Ctrl+L: the whole screen drawn again, at any key wait; the program never sees it.
constexpr Key kRepaintKey{12, 0};

class TerminalKeys : public KeySource {
 public:
  TerminalKeys(SharedBlock& b, Terminal& t, TerminalDisplay& d) : b_(b), t_(t), d_(d) {}
  std::optional<Key> poll() override {
    read_available(0);
    if (b_.ring.empty()) return std::nullopt;
    return b_.ring.pop();
  }
  Key wait() override {
    while (b_.ring.empty()) {
      read_available(-1);
      // A wake-up without a key may be a window that changed size.
      d_.flush(true);
    }
    return b_.ring.pop();
  }

 private:
  void read_available(int timeout_ms) {
    uint8_t buf[256];
    int n = t_.read_bytes(buf, sizeof buf, decoder_.pending() ? 25 : timeout_ms);
    std::deque<Key> out;
    if (n > 0) {
      decoder_.feed(buf, size_t(n), out);
    } else if (n == 0 && decoder_.pending()) {
      decoder_.flush_timeout(out);
    }
    for (Key k : out) {
      if (k == kRepaintKey) {
        d_.repaint();
      } else if (!d_.refusing()) {
        b_.ring.push(k);
      }
    }
  }
  SharedBlock& b_;
  Terminal& t_;
  TerminalDisplay& d_;
  KeyDecoder decoder_;
};

class ScriptFileKeys : public KeySource {
 public:
  ScriptFileKeys(SharedBlock& b, std::vector<std::vector<Key>> chunks) : b_(b), chunks_(std::move(chunks)) {}
  std::optional<Key> poll() override {
    if (b_.ring.empty()) return std::nullopt;
    return b_.ring.pop();
  }
  Key wait() override {
    // An empty chunk ("||", or a "|" at the end of a line) releases nothing: the next one is
    // taken, so that no later key of the script is lost.
    while (b_.ring.empty()) {
      if (b_.script_chunk >= chunks_.size()) throw ScriptExhausted{};
      for (Key k : chunks_[b_.script_chunk]) b_.ring.push(k);
      ++b_.script_chunk;
    }
    return b_.ring.pop();
  }

 private:
  SharedBlock& b_;
  std::vector<std::vector<Key>> chunks_;
};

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

int outside_main(const std::string& invoked_as) {
  // Started by path from a shell, or by a program under its DOS name ("\ZIVEDI2\KARINV"): the
  // part after the last separator of either kind is the program it plays.
  std::string name = invoked_as;
  if (size_t cut = name.find_last_of("/\\"); cut != std::string::npos) name = name.substr(cut + 1);
  Session s;
  if (int rc = s.setup(name)) return rc;
  s.log->add("ran " + program_key(name));
  if (program_key(name) == "KARINV") {
    // The inventory program draws a screen of its own and clears it as it ends, so the program
    // that started it draws on a clean page.
    Screen screen(s.machine);
    screen.cls();
    s.display->flush(true);
  }
  if (program_key(name) == "QUIRN2" || program_key(name) == "QUIRN4") {
    s.block->session_over = 1;
    // The interface program is the session's last: the terminal is given back.
    s.owner = true;
    s.end_session(std::nullopt, name);
  }
  return 0;
}

}  // namespace plat
