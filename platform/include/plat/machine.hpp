// The station: what one PC of the old platform was to its programs. A program run sees the
// machine through its Runtime; the machine outlives program switches (the video page, the
// cursor and the typeahead belong to it), so a child finds the screen its starter left.
#pragma once
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/dos_paths.hpp"
#include "plat/file_system.hpp"
#include "plat/key.hpp"
#include "plat/video.hpp"

namespace plat {

class Runtime;

// Raised by a scripted keyboard when a program waits for a key and the script has none left:
// a test fails instead of hanging.
struct ScriptExhausted {};

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual std::optional<Key> poll() = 0;  // nothing when no key is waiting
  virtual Key wait() = 0;
};

// Shows the page: a terminal renderer, or nothing (tests, headless runs).
class Display {
 public:
  virtual ~Display() = default;
  virtual void flush(bool force) = 0;  // force: before a program starts or ends
  // The page changed. A program that computes for a long time waits for no key, so this is
  // where its progress and messages reach the eye.
  virtual void page_changed() {}
  virtual void beep() = 0;
  // False when nobody sees the screen (a headless run): the programs' pauses, which are there
  // for the eye, then take no time. Keys, polls and lock retries are not affected.
  virtual bool watched() const { return true; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The machine's date as month, day and four-digit year joined by hyphens: "05-07-1999".
  virtual std::string date_text() = 0;
  virtual void sleep_ms(int ms) = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends one whole line (its bytes and line end); 0, or 24/25/27 when the printer cannot take it.
  virtual int send(std::string_view bytes) = 0;
};

class EventLog {
 public:
  explicit EventLog(std::filesystem::path file = {}) : file_(std::move(file)) {}
  void add(const std::string& event);
  const std::vector<std::string>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::filesystem::path file_;
  std::vector<std::string> events_;
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts a program and waits for its end; its result is not examined.
  virtual void run_child(Runtime& parent, std::string_view dos_name) = 0;
  // Replaces the running program; never returns.
  [[noreturn]] virtual void replace(Runtime& current, std::string_view dos_name) = 0;
};

struct Machine {
  FileSystem& file_system() const { return disks ? *disks : posix_file_system(); }
  VideoPage* page = nullptr;
  KeySource* keys = nullptr;
  Display* display = nullptr;
  Clock* clock = nullptr;
  PrinterPort* printer = nullptr;
  EventLog* log = nullptr;
  Launcher* launcher = nullptr;
  FileSystem* disks = nullptr;  // none: the computer's disks
  std::unique_ptr<DosPaths> paths;
  std::vector<std::string> program_path;  // folders searched for a program named without folder
};

// The typeahead ring: keys typed but not yet read, which survive program switches.
struct KeyRing {
  static constexpr uint32_t kSize = 512;
  Key keys[kSize];
  uint32_t head = 0, tail = 0;
  bool empty() const { return head == tail; }
  bool push(Key k) {
    if ((tail + 1) % kSize == head) return false;
    keys[tail] = k;
    tail = (tail + 1) % kSize;
    return true;
  }
  Key pop() {
    Key k = keys[head];
    head = (head + 1) % kSize;
    return k;
  }
};

// Key scripts of the tests and headless runs: plain characters, named keys in braces ({Enter},
// {Esc}, {F1}..{F10}, {ShiftF1}, {CtrlF5}, {AltF1}, {Up}, {Down}, {Left}, {Right}, {Home}, {End},
// {PgUp}, {PgDn}, {Ins}, {Del}, {Bksp}, {Tab}, {#nnn} a character code, {|} and {{} the
// characters themselves), and "|" between chunks: a chunk is released into the typeahead only
// when a program waits for a key and none is there.
std::vector<std::vector<Key>> parse_key_script(std::string_view script, std::string& error);

}  // namespace plat
