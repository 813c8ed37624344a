// The terminal the system runs in: the tty's modes, its size, raw reads and writes. Nothing here
// knows about cells or keys; the renderer makes the bytes that go out and the key decoder reads
// the bytes that come in.
#pragma once
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

class Terminal {
 public:
  // The terminal on these descriptors, or null with `error` set to a message for the person at
  // the keyboard (in Spanish and English) when they are not a terminal or, with `refuse_small`,
  // it is smaller than 80 x 25. The descriptors stay the caller's.
  static std::unique_ptr<Terminal> open(int in_fd, int out_fd, std::string& error, bool refuse_small = true);

  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Raw input, as the PC keyboard was: no line editing, no echo, no flow control, CR kept as CR,
  // output untouched; Ctrl+C and Ctrl+Z are plain bytes, Ctrl+\ still quits (the emergency exit,
  // which the signal restore below cleans up after). Typed-ahead input is kept.
  void enter_raw();

  // The modes found at open() (made sane when they were raw); harmless to call again.
  void restore();

  // Writes everything, through interrupted and partial writes.
  void write_all(std::string_view bytes);

  // Up to `cap` bytes once input is there, 0 when `timeout_ms` passed without any (or a signal
  // came, or the window changed size while watched), -1 at end of input or on an error. A
  // negative time-out waits for ever.
  int read_bytes(uint8_t* buf, size_t cap, int timeout_ms);

  // The current size, and whether it is at least 80 x 25.
  bool size_ok(int& cols, int& rows) const;
  // True when the size is known to be below 80 x 25; `cols` and `rows` are then that size. A
  // terminal that does not tell its size (a serial line) is taken at its word of 80 x 25.
  bool too_small(int& cols, int& rows) const;

  // From now on a change of the window's size (SIGWINCH) is noted, and wakes a read_bytes that
  // waits. One terminal of a process watches at a time.
  void watch_window_size();
  // Whether the window changed size since the last call.
  bool window_changed();

  // The modes that restore() gives back, in place of those found at open(): a program that
  // replaced another opens a terminal that is raw already, and must give back the session's
  // first modes.
  void adopt_modes(const termios& original) { saved_ = original; }

  // The modes found at open() (or adopted), for the signal restore.
  const termios& saved_modes() const { return saved_; }
  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }

 private:
  Terminal(int in_fd, int out_fd, const termios& saved) : in_fd_(in_fd), out_fd_(out_fd), saved_(saved) {}

  int in_fd_;
  int out_fd_;
  termios saved_;
  bool raw_ = false;
};

// The modes to give back at the end, from those found at open(): the same, unless they are raw
// (left so by a program that was killed), when they are sane ones (line editing, echo,
// signals, CR/NL translation) built on them.
termios modes_to_give_back(const termios& found);

// The message for a terminal of `cols` x `rows`, smaller than the system needs.
std::string terminal_too_small_message(int cols, int rows);

// After this, a crash or a termination signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
// SIGTERM, SIGHUP, SIGQUIT) first puts the terminal back: `saved` is set on `termios_fd`,
// `leave_sequence` (at most 255 bytes) is written to `out_fd`; then the signal takes its default
// action. Calling it again replaces what is restored.
void install_terminal_restore_on_signals(int termios_fd, int out_fd, std::string_view leave_sequence,
                                         const termios& saved);

// The handlers installed above are removed again (the previous actions come back), for a normal
// end that has already restored the terminal.
void remove_terminal_restore_on_signals();

}  // namespace plat
