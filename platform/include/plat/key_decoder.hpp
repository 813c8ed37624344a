// Terminal input bytes to PC keystrokes. One decoder serves xterm, VT220, rxvt, the Linux
// console and tmux: their sequences for the cursor block and the function keys are few and do
// not contradict each other, except where noted in key_decoder.cpp.
//
// Choices that a program may notice:
// - Esc followed at once by a byte that does not start a known sequence (Alt+letter, or an Esc
//   typed ahead before a letter) gives Esc and then that key: a typed-ahead Esc is never lost.
// - A lone Esc stays pending until the reader calls flush_timeout() after a short quiet spell.
// - An unknown or unfinished escape sequence is dropped whole (mouse or focus reports, keys the
//   PC had no code for); "Esc [" or "Esc O" alone at the time-out are Esc and the character.
// - UTF-8 becomes CP437 (a character CP437 lacks is dropped); a byte that is not UTF-8 is taken
//   as Latin-1, for terminals that send 8-bit input.
// - Modifiers follow the PC's order, Alt before Ctrl before Shift; Shift with a cursor key is
//   the plain key, as on the PC. Ctrl and Alt with cursor keys give the enhanced keyboard's
//   codes (Ctrl+Left 115, Ctrl+Right 116, ...), F11 and F12 133 and 134.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "plat/key.hpp"

namespace plat {

class KeyDecoder {
 public:
  // Decodes every complete keystroke of the bytes (after what was pending) into `out`.
  void feed(const uint8_t* bytes, size_t n, std::deque<Key>& out);

  // Whether an incomplete sequence is waiting for more bytes.
  bool pending() const { return !pending_.empty(); }

  // Called by the reader when nothing more arrived within a short time-out (about 25 ms):
  // whatever is pending is decided now (a lone Esc becomes the Esc key).
  void flush_timeout(std::deque<Key>& out);

 private:
  // Decodes one keystroke at the start of `pending_` and returns the bytes it took, or 0 when
  // the sequence is incomplete (never 0 when `at_timeout`).
  size_t decode_one(std::deque<Key>& out, bool at_timeout);
  size_t decode_escape(std::deque<Key>& out, bool at_timeout);
  size_t decode_utf8(std::deque<Key>& out, bool at_timeout);

  std::string pending_;
};

}  // namespace plat
