/*
 * Plays a second station by forking a child that opens the file through its own FileTable. ask
 * sends one fixed-size command and waits for one int, so commands and answers strictly alternate.
 * Closing the parent's pipe ends makes the child leave its loop, after which quit reaps it.
 */
#include "tests/support/other_station.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "plat/errors.hpp"
#include "plat/record_file.hpp"

namespace testsupport {

namespace {

// Throwing the code abandons the failed access and carries the code to the catch in serve, which
// sends it back as the answer.
struct Refuse : plat::ErrorPort {
  void raise(int code, int) override { throw code; }
};

void serve(const plat::DosPaths& paths, const char* name, int len, int in, int out) {
  Refuse refuse;
  plat::FileTable t(paths, refuse);
  t.open(1, name, len);
  char cmd[6];
  // A command is the operation, the fill byte and four bytes of record number. A closed pipe gives
  // a short read and ends the loop.
  while (read(in, cmd, sizeof cmd) == sizeof cmd) {
    uint32_t recno = 0;
    std::memcpy(&recno, cmd + 2, 4);
    int answer = 0;
    try {
      switch (cmd[0]) {
        case 'g': t.get(1, recno); break;
        case 'p':
          std::memset(t.buffer(1).data(), cmd[1], size_t(len));
          t.put(1, recno);
          break;
        case 'l': t.lock(1, recno); break;
        case 'u': t.unlock(1, recno); break;
        case 'L': t.lock_file(1); break;
        case 'U': t.unlock_file(1); break;
      }
    } catch (int code) {
      answer = code;
    }
    if (write(out, &answer, sizeof answer) != sizeof answer) break;
  }
}

}  // namespace

OtherStation::OtherStation(const plat::DosPaths& paths, const char* name, int record_length) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // Nothing of the test process's open files: a station has only its own.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != to_child[0] && fd != from_child[1]) close(fd);
    serve(paths, name, record_length, to_child[0], from_child[1]);
    // _exit keeps the child from running the test process's exit handlers or flushing its copied
    // stdio buffers.
    _exit(0);
  }
  close(to_child[0]);
  // Without this the parent would hold a write end itself, and a read in ask would block instead
  // of ending if the child died.
  close(from_child[1]);
  to_ = to_child[1];
  from_ = from_child[0];
}

// Blocks until the child has answered. -1 means that the pipe failed; other values come from the
// child.
int OtherStation::ask(char op, uint32_t recno, char fill_byte) {
  char cmd[6] = {op, fill_byte};
  std::memcpy(cmd + 2, &recno, 4);
  if (write(to_, cmd, sizeof cmd) != sizeof cmd) return -1;
  int answer = -1;
  if (read(from_, &answer, sizeof answer) != sizeof answer) return -1;
  return answer;
}

// The pipe must be closed before waitpid, since the child only leaves its loop when its input
// ends. Resetting pid_ makes a second call, such as the destructor's, do nothing.
void OtherStation::quit() {
  if (pid_ <= 0) return;
  close(to_);
  close(from_);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace testsupport
