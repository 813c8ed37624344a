// A test station: the machine held in memory. Programs are entry functions; starting a child
// is a nested call and replacing unwinds to the loop that calls the successor. Keys come from a
// script whose chunks are released one at a time, when a program waits and no key is there; a
// wait on an exhausted script fails the run instead of hanging.
#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plat/machine.hpp"
#include "plat/printer.hpp"
#include "plat/runtime.hpp"

namespace plat::testing {

class FakeClock : public Clock {
 public:
  std::string date = "05-07-1999";
  long long slept_ms = 0;
  std::string date_text() override { return date; }
  void sleep_ms(int ms) override { slept_ms += ms; }
};

class ScriptedKeys : public KeySource {
 public:
  void add(std::string_view script);
  std::optional<Key> poll() override;
  Key wait() override;
  bool exhausted() const { return ring_.empty() && chunks_.empty(); }
  size_t waits() const { return waits_; }

 private:
  std::deque<std::vector<Key>> chunks_;
  std::deque<Key> ring_;
  size_t waits_ = 0;
};

struct RunOutcome {
  bool script_exhausted = false;          // a program waited for a key the script did not have
  std::optional<RuntimeError> error;      // a program without a trap ended by an error
  std::vector<std::string> started;       // programs started, in order
};

class Station : public Launcher {
 public:
  // Drive C is `root`; the current folder of drive C is `current` (a DOS path like "\DATOS").
  explicit Station(std::filesystem::path root, std::string current = "\\DATOS");

  void add_program(const std::string& dos_name, ProgramMain entry);
  void keys(std::string_view script) { keys_.add(script); }
  RunOutcome run(const std::string& dos_name);

  // Inspection.
  VideoPage& page() { return page_; }
  std::string row(int r) const;           // CP437 bytes of one row
  std::string text_at(int r, int c, int len) const;
  uint8_t attr_at(int r, int c) const { return page_.at(r, c).attr; }
  std::string screen_utf8() const;        // the page as 25 lines, for failure messages
  const std::vector<std::string>& events() const { return log_.events(); }
  int count_events(const std::string& e) const;
  std::string printed() const { return printer_.bytes; }
  MemoryPrinterPort& printer_port() { return printer_; }
  FakeClock& clock() { return clock_; }
  ScriptedKeys& key_source() { return keys_; }
  Machine& machine() { return machine_; }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_dir() const;  // Linux folder of the current folder of drive C
  std::filesystem::path work_dir() const;  // the session's private work folder (drive @): root/WORK

  void run_child(Runtime& parent, std::string_view dos_name) override;
  [[noreturn]] void replace(Runtime& current, std::string_view dos_name) override;

 private:
  std::filesystem::path root_;
  std::string current_;
  VideoPage page_;
  ScriptedKeys keys_;
  FakeClock clock_;
  MemoryPrinterPort printer_;
  EventLog log_;
  Machine machine_;
  std::map<std::string, ProgramMain> programs_;
  std::vector<std::string> started_;
};

// The keys of a station's script, with a copy of the page each time a program waits for one:
// what the user saw while the program waited.
class WatchingKeys : public KeySource {
 public:
  explicit WatchingKeys(Station& st) : st_(st) { st.machine().keys = this; }
  std::optional<Key> poll() override { return st_.key_source().poll(); }
  Key wait() override {
    seen.push_back(st_.page());
    return st_.key_source().wait();
  }
  std::vector<VideoPage> seen;

 protected:
  Station& st_;
};

// `len` characters of a page from (row, col), CP437.
std::string text_at(const VideoPage& page, int row, int col, int len);

}  // namespace plat::testing
