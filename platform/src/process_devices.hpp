// Process mode's devices of the machine: the computer's clock, the terminal as display and
// keyboard (or no display at all, headless), and the keys of a script file. The display and
// the keys work on the session's shared block, so that the page and the typeahead span the
// programs of a session.
#pragma once
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plat/ansi_renderer.hpp"
#include "plat/key_decoder.hpp"
#include "plat/machine.hpp"
#include "plat/terminal.hpp"
#include "shared_block.hpp"

namespace plat::process_detail {

inline long long now_ms() {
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
inline constexpr Key kRepaintKey{12, 0};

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

}  // namespace plat::process_detail
