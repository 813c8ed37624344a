#include "tests/support/tmux_harness.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "tests/support/temp_dir.hpp"

extern char** environ;

namespace testsupport {
namespace {

void sleep_ms(int ms) {
  timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

int run_command(const std::vector<std::string>& argv, std::string* out) {
  int pipefd[2] = {-1, -1};
  if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, cargs[0], &fa, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return -1;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(pipefd[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, size_t(n));
  }
  close(pipefd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TmuxSession::available() {
  std::string out;
  return run_command({"tmux", "-V"}, &out) == 0 && out.rfind("tmux", 0) == 0;
}

TmuxSession::TmuxSession(const std::string& command, const std::filesystem::path& dir, int cols, int rows) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vrn-tmux-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return;
  dir_ = tmpl;
  socket_ = (dir_ / "socket").string();
  // Read by the server as it starts, so that they hold from the session's first moment.
  write_file(dir_ / "tmux.conf",
             "set -g status off\n"
             "set -g remain-on-exit on\n"
             "set -g default-size " + std::to_string(cols) + "x" + std::to_string(rows) + "\n"
             "set -g escape-time 0\n"
             "set -g history-limit 0\n");
  started_ = run_command({"tmux", "-S", socket_, "-f", (dir_ / "tmux.conf").string(), "new-session", "-d", "-s",
                          "vrn", "-x", std::to_string(cols), "-y", std::to_string(rows), "-c", dir.string(),
                          command}) == 0;
}

TmuxSession::~TmuxSession() {
  if (!socket_.empty()) tmux({"kill-server"});
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

int TmuxSession::tmux(const std::vector<std::string>& args, std::string* out) const {
  std::vector<std::string> argv = {"tmux", "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_command(argv, out);
}

bool TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "vrn"};
  args.insert(args.end(), keys.begin(), keys.end());
  return tmux(args) == 0;
}

bool TmuxSession::send_text(const std::string& text) { return tmux({"send-keys", "-t", "vrn", "-l", text}) == 0; }

std::vector<std::string> TmuxSession::rows() const {
  std::string out;
  tmux({"capture-pane", "-p", "-t", "vrn"}, &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string TmuxSession::screen() const {
  std::string s;
  for (const auto& r : rows()) s += r + "\n";
  return s;
}

std::string TmuxSession::screen_with_attributes() const {
  std::string out;
  tmux({"capture-pane", "-p", "-e", "-t", "vrn"}, &out);
  return out;
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return screen().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    sleep_ms(20);
  }
}

std::optional<int> TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (pane_format("#{pane_dead}") == "1") {
      const std::string status = pane_format("#{pane_dead_status}");
      return status.empty() ? -1 : std::atoi(status.c_str());
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    sleep_ms(20);
  }
}

std::string TmuxSession::pane_format(const std::string& format) const {
  std::string out;
  tmux({"display-message", "-p", "-t", "vrn", format}, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool TmuxSession::resize(int cols, int rows) {
  return tmux({"resize-window", "-t", "vrn", "-x", std::to_string(cols), "-y", std::to_string(rows)}) == 0;
}

}  // namespace testsupport
