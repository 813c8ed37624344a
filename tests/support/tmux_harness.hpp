// Drives a program in a real terminal: a detached tmux session on a tmux server of its own
// (its own socket in a fresh folder, an empty configuration), one 80 x 25 window without the
// status line, the pane kept after its command ends so that the last screen and the exit
// status can be read. Keys go in with send-keys, the screen comes back with capture-pane.
// Every tmux command is started without a shell; only the session's own command is run by
// tmux through /bin/sh, as tmux does.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class TmuxSession {
 public:
  // Whether a tmux program is there to be run.
  static bool available();

  // Starts `command` in `dir`. started() tells whether the session came up.
  TmuxSession(const std::string& command, const std::filesystem::path& dir, int cols = 80, int rows = 25);
  ~TmuxSession();  // ends its own server, and with it the session
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // Keys by tmux's names ("Enter", "Escape", "F1", "Up", "BSpace", "C-c") or plain characters;
  // each argument is one key.
  bool send_keys(const std::vector<std::string>& keys);
  // Text typed as it is (send-keys -l).
  bool send_text(const std::string& text);

  // The visible screen, a line per row (trailing blanks as tmux leaves them, cut).
  std::vector<std::string> rows() const;
  std::string screen() const;  // the rows joined with "\n"
  // The screen with its colours as escape sequences (capture-pane -e), for a terminal model.
  std::string screen_with_attributes() const;

  // Polls the screen until `text` appears on it, or the time-out passes.
  bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until `done` holds, or the time-out passes.
  static bool wait_until(const std::function<bool()>& done,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until the command has ended; its exit status, or nothing at the time-out.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // A tmux format of the pane ("#{cursor_x}", "#{pane_width}", ...).
  std::string pane_format(const std::string& format) const;
  // The window made `cols` x `rows`, as a person drags its corner; the program gets SIGWINCH.
  bool resize(int cols, int rows);

 private:
  // Runs tmux with these arguments on this session's server; its output and exit status.
  int tmux(const std::vector<std::string>& args, std::string* out = nullptr) const;

  std::filesystem::path dir_;  // holds the socket and the configuration
  std::string socket_;
  bool started_ = false;
};

// Runs a program (no shell), waits for it, and returns its exit status; its standard output
// goes to `out` when given. -1 when it could not be started.
int run_command(const std::vector<std::string>& argv, std::string* out = nullptr);

}  // namespace testsupport
