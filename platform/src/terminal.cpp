// The tty: modes, size, reads and writes, and the restore after a crash signal.
#include "plat/terminal.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "plat/video.hpp"

namespace plat {

std::string terminal_too_small_message(int cols, int rows) {
  return "La terminal debe tener al menos " + std::to_string(kCols) + " x " + std::to_string(kRows) +
         " caracteres (tiene " + std::to_string(cols) + " x " + std::to_string(rows) +
         "). / The terminal must be at least " + std::to_string(kCols) + " x " +
         std::to_string(kRows) + " characters (it is " + std::to_string(cols) + " x " +
         std::to_string(rows) + ").";
}

namespace {

bool window_size(int fd, int& cols, int& rows) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool known_and_small(int fd, int& cols, int& rows) {
  return window_size(fd, cols, rows) && cols != 0 && rows != 0 && (cols < kCols || rows < kRows);
}

// What the SIGWINCH handler tells the waiting reader: a flag, and a byte in a pipe, so that a
// change that comes just before the reader starts to wait still wakes it. Static for the same
// reason as the signal restore below: a handler receives nothing but the signal number.
struct WindowWatch {
  volatile sig_atomic_t changed = 0;
  int wake_read = -1;
  int wake_write = -1;
};
WindowWatch g_window;

extern "C" void note_window_change(int) {
  const int saved_errno = errno;
  g_window.changed = 1;
  if (g_window.wake_write >= 0) {
    const char b = 'w';
    [[maybe_unused]] const ssize_t n = write(g_window.wake_write, &b, 1);  // a full pipe wakes anyway
  }
  errno = saved_errno;
}

void drain(int fd) {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open(int in_fd, int out_fd, std::string& error, bool refuse_small) {
  if (!isatty(in_fd) || !isatty(out_fd)) {
    error =
        "El sistema debe correr en una terminal (la entrada o la salida no es una terminal). / "
        "The system must run in a terminal (its input or output is not a terminal).";
    return nullptr;
  }
  termios saved{};
  if (tcgetattr(in_fd, &saved) != 0) {
    error = std::string("No se pudo leer el modo de la terminal. / Cannot read the terminal's modes: ") +
            std::strerror(errno);
    return nullptr;
  }
  int cols = 0, rows = 0;
  if (refuse_small && known_and_small(out_fd, cols, rows)) {
    error = terminal_too_small_message(cols, rows);
    return nullptr;
  }
  return std::unique_ptr<Terminal>(new Terminal(in_fd, out_fd, modes_to_give_back(saved)));
}

termios modes_to_give_back(const termios& found) {
  // Line editing off means a program before us died with the terminal raw (a kill -9 leaves
  // no chance to restore it): those modes are no one's to give back, sane ones are.
  if (found.c_lflag & ICANON) return found;
  termios t = found;
  t.c_iflag |= BRKINT | ICRNL | IXON;
  t.c_iflag &= ~tcflag_t(INLCR | IGNCR | ISTRIP | PARMRK);
  t.c_oflag |= OPOST | ONLCR;
  t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | CS8 | CREAD;
  t.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  t.c_lflag &= ~tcflag_t(ECHONL);
  if (t.c_cc[VINTR] == _POSIX_VDISABLE) t.c_cc[VINTR] = 3;   // Ctrl+C
  if (t.c_cc[VSUSP] == _POSIX_VDISABLE) t.c_cc[VSUSP] = 26;  // Ctrl+Z
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

Terminal::~Terminal() { restore(); }

void Terminal::enter_raw() {
  termios raw = saved_;
  raw.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
  // ISIG stays on for VQUIT alone: Ctrl+\ is the way out of a program that hangs.
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSADRAIN, not TCSAFLUSH: keys typed ahead while a program was starting stay readable.
  if (tcsetattr(in_fd_, TCSADRAIN, &raw) == 0) raw_ = true;
}

void Terminal::restore() {
  if (!raw_) return;
  tcsetattr(in_fd_, TCSADRAIN, &saved_);
  raw_ = false;
}

void Terminal::write_all(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(out_fd_, p, left);
    if (n > 0) {
      p += n;
      left -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{out_fd_, POLLOUT, 0};
      poll(&pfd, 1, 100);
    } else {
      return;  // the terminal is gone; there is no one left to tell
    }
  }
}

int Terminal::read_bytes(uint8_t* buf, size_t cap, int timeout_ms) {
  pollfd pfd[2] = {{in_fd_, POLLIN, 0}, {g_window.wake_read, POLLIN, 0}};
  const int ready = poll(pfd, g_window.wake_read >= 0 ? 2 : 1, timeout_ms);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
  if (ready < 0) return -1;
  if (pfd[0].revents == 0) {
    drain(g_window.wake_read);
    return 0;
  }
  const ssize_t n = ::read(in_fd_, buf, cap);
  if (n > 0) return int(n);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return -1;
}

bool Terminal::size_ok(int& cols, int& rows) const {
  if (!window_size(out_fd_, cols, rows)) return false;
  return cols >= kCols && rows >= kRows;
}

bool Terminal::too_small(int& cols, int& rows) const { return known_and_small(out_fd_, cols, rows); }

void Terminal::watch_window_size() {
  if (g_window.wake_read < 0) {
    int p[2];
    if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_window.wake_read = p[0];
    g_window.wake_write = p[1];
  }
  struct sigaction sa {};
  sa.sa_handler = note_window_change;
  sigemptyset(&sa.sa_mask);
  // Restarted: a program waiting for its child or for a lock goes on waiting; the key wait
  // learns of the change through the pipe (poll is never restarted anyway).
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

bool Terminal::window_changed() {
  if (!g_window.changed) return false;
  g_window.changed = 0;
  return true;
}

namespace {

constexpr int kRestoreSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kSignalCount = sizeof(kRestoreSignals) / sizeof(kRestoreSignals[0]);

// What a signal handler needs to put the terminal back. A handler receives nothing but the
// signal number, so this one piece of state has to be static; everything else of the system
// lives in objects. It is written only while the handlers are not installed, and read only by
// them.
struct SignalRestore {
  int termios_fd = -1;
  int out_fd = -1;
  termios modes{};
  char leave[256] = {};
  size_t leave_size = 0;
  bool installed = false;
  struct sigaction previous[kSignalCount];
  volatile sig_atomic_t done = 0;
};
SignalRestore g_restore;

extern "C" void restore_terminal_and_reraise(int sig) {
  // Only async-signal-safe calls: tcsetattr, write, raise. The first signal restores; a second
  // one (a crash while restoring) goes straight on to its default action.
  if (!g_restore.done) {
    g_restore.done = 1;
    tcsetattr(g_restore.termios_fd, TCSANOW, &g_restore.modes);
    size_t off = 0;
    while (off < g_restore.leave_size) {
      const ssize_t n = write(g_restore.out_fd, g_restore.leave + off, g_restore.leave_size - off);
      if (n <= 0) break;
      off += size_t(n);
    }
  }
  // SA_RESETHAND has put the default action back and SA_NODEFER lets it act at once.
  raise(sig);
}

}  // namespace

void install_terminal_restore_on_signals(int termios_fd, int out_fd, std::string_view leave_sequence,
                                         const termios& saved) {
  remove_terminal_restore_on_signals();
  g_restore.termios_fd = termios_fd;
  g_restore.out_fd = out_fd;
  g_restore.modes = saved;
  g_restore.leave_size = std::min(leave_sequence.size(), sizeof(g_restore.leave) - 1);
  std::memcpy(g_restore.leave, leave_sequence.data(), g_restore.leave_size);
  g_restore.done = 0;
  struct sigaction sa {};
  sa.sa_handler = restore_terminal_and_reraise;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kRestoreSignals[i], &sa, &g_restore.previous[i]);
  g_restore.installed = true;
}

void remove_terminal_restore_on_signals() {
  if (!g_restore.installed) return;
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kRestoreSignals[i], &g_restore.previous[i], nullptr);
  g_restore.installed = false;
}

}  // namespace plat
