// The terminal on a pseudo-terminal: the refusals, raw mode, reads, and the restore after a
// crash signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "plat/terminal.hpp"

namespace {

using plat::Terminal;

// Stands a pseudo-terminal in for the user's screen and keyboard: the slave end goes to Terminal
// as both input and output, bytes written to the master count as typed keys, and drain() collects
// what was displayed. The modes are read from the slave with tcgetattr, so enter_raw and restore
// are judged by the device itself. Both ends stay open for the life of the Pty; the tests declare
// it before the Terminal, which is therefore destroyed while its descriptors are still open.
struct Pty {
  explicit Pty(int cols = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = uint16_t(cols);
    ws.ws_row = uint16_t(rows);
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  std::string drain() {
    std::string out;
    char buf[512];
    pollfd pfd{master, POLLIN, 0};
    // The master gives no end of output while the slave is open, so 50 ms of silence counts as the
    // end; without the poll the last read would block.
    while (poll(&pfd, 1, 50) > 0) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    return out;
  }
  int master = -1, slave = -1;
};

TEST(Terminal, RefusesWhatIsNotATerminal) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  std::string error;
  EXPECT_EQ(Terminal::open(p[0], p[1], error), nullptr);
  EXPECT_NE(error.find("terminal"), std::string::npos);
  close(p[0]);
  close(p[1]);
}

TEST(Terminal, RefusesASmallTerminal) {
  // One column short but five rows more than needed, so the width alone must cause the refusal.
  Pty pty(79, 30);
  std::string error;
  EXPECT_EQ(Terminal::open(pty.slave, pty.slave, error), nullptr);
  EXPECT_NE(error.find("La terminal debe tener al menos 80 x 25 caracteres (tiene 79 x 30)."), std::string::npos)
      << error;
  EXPECT_NE(error.find("at least 80 x 25"), std::string::npos);
}

TEST(Terminal, RawModeAndRestore) {
  Pty pty(100, 40);
  std::string error;
  auto term = Terminal::open(pty.slave, pty.slave, error);
  ASSERT_NE(term, nullptr) << error;
  int cols = 0, rows = 0;
  EXPECT_TRUE(term->size_ok(cols, rows));
  EXPECT_EQ(cols, 100);
  EXPECT_EQ(rows, 40);

  termios before{};
  tcgetattr(pty.slave, &before);
  term->enter_raw();
  termios raw{};
  tcgetattr(pty.slave, &raw);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | IEXTEN));
  // Signals stay enabled for the quit key; Ctrl+C and Ctrl+Z are silenced by disabling their
  // characters instead.
  EXPECT_TRUE(raw.c_lflag & ISIG);
  EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], before.c_cc[VQUIT]);

  // Bytes typed arrive as they are, CR and Ctrl+C included, without echo.
  ASSERT_EQ(write(pty.master, "a\r\x03", 3), 3);
  uint8_t buf[16];
  EXPECT_EQ(term->read_bytes(buf, sizeof buf, 1000), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "a\r\x03");
  EXPECT_EQ(term->read_bytes(buf, sizeof buf, 20), 0);  // time-out
  // Nothing comes back on the master after typing, which proves that echo is off.
  EXPECT_EQ(pty.drain(), "");

  term->write_all("\x1b[Hxy\n");
  EXPECT_EQ(pty.drain(), "\x1b[Hxy\n");  // no OPOST: the line feed is not made CR LF

  term->restore();
  // A second restore must leave the modes as the first one put them.
  term->restore();
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VINTR], before.c_cc[VINTR]);
}

TEST(Terminal, RawModesFoundAtTheStartAreGivenBackSane) {
  // The modes a killed session left: raw as enter_raw makes them.
  termios cooked{};
  Pty pty;
  ASSERT_EQ(tcgetattr(pty.slave, &cooked), 0);
  termios raw = cooked;
  raw.c_iflag &= ~tcflag_t(IXON | ICRNL | BRKINT);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 0;

  const termios sane = plat::modes_to_give_back(raw);
  EXPECT_TRUE(sane.c_lflag & ICANON);
  EXPECT_TRUE(sane.c_lflag & ECHO);
  EXPECT_TRUE(sane.c_lflag & ISIG);
  EXPECT_TRUE(sane.c_iflag & ICRNL);
  EXPECT_TRUE(sane.c_oflag & OPOST);
  EXPECT_TRUE(sane.c_oflag & ONLCR);
  // Control characters are the letter's place in the alphabet: Ctrl+C is 3, Ctrl+Z is 26.
  EXPECT_EQ(sane.c_cc[VINTR], 3);
  EXPECT_EQ(sane.c_cc[VSUSP], 26);
  EXPECT_EQ(sane.c_cc[VMIN], 1);
  // Cooked modes are someone's own settings: given back exactly as found.
  const termios same = plat::modes_to_give_back(cooked);
  EXPECT_EQ(std::memcmp(&same, &cooked, sizeof cooked), 0);

  // Opened on a terminal left raw, the terminal gives back the sane modes at the end.
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &raw), 0);
  std::string error;
  auto term = Terminal::open(pty.slave, pty.slave, error);
  ASSERT_NE(term, nullptr) << error;
  term->enter_raw();
  term->restore();
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_oflag & OPOST);
}

TEST(Terminal, CrashSignalRestoresTheTerminal) {
  Pty pty;
  termios before{};
  tcgetattr(pty.slave, &before);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::string error;
    auto term = Terminal::open(pty.slave, pty.slave, error);
    // _exit leaves the child without running the test runner's exit handlers; the parent then sees
    // a normal exit and WIFSIGNALED fails.
    if (!term) _exit(2);
    term->enter_raw();
    plat::install_terminal_restore_on_signals(pty.slave, pty.slave, "<leave>", term->saved_modes());
    term->write_all("<drawn>");
    // abort unwinds nothing, so term's destructor does not run and the restore has to come from
    // the signal handler.
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  // The handler must still let the process die of the original signal, not turn the crash into an
  // ordinary exit.
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  // The parent's own slave descriptor keeps the pair open after the child's death, so its output
  // can still be read here.
  EXPECT_EQ(pty.drain(), "<drawn><leave>");
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VINTR], before.c_cc[VINTR]);
}

}  // namespace
