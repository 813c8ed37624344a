/*
 * Turns a byte stream into screen contents one byte at a time. feed runs a state machine whose
 * state and partial input live in members, so that a sequence may end in a later call. Completed
 * glyphs go to put_glyph; the final byte of a CSI sequence goes to csi, which splits the
 * parameters into args_ for param, sgr and the erase methods. Drawing and erasing go through
 * grid_, which points to the main or the alternate screen. Positions are 0-based inside, but
 * 1-based in the public accessors and in the sequences.
 */
#include "mini_term.hpp"

#include <algorithm>

namespace test_support {

MiniTerm::MiniTerm() = default;

// The row must be 1 to 25 and the column 1 to 80. The reference is to a live cell of the screen
// shown now, so later bytes can change what it holds.
const MiniTerm::Cell& MiniTerm::cell(int row, int col) const {
  return (*grid_)[size_t(row - 1)][size_t(col - 1)];
}

std::string MiniTerm::row_text(int row) const {
  std::string out;
  for (const Cell& c : (*grid_)[size_t(row - 1)]) out += c.glyph;
  return out;
}

MiniTerm::Cell MiniTerm::blank() const {
  // Erasing fills with the current background, as xterm does.
  Cell c;
  // Only the colours carry over from the pen: an erased cell is a space without bold, blink or
  // reverse.
  c.fg = pen_.fg;
  c.bg = pen_.bg;
  return c;
}

void MiniTerm::feed(std::string_view bytes) {
  for (char ch : bytes) {
    const uint8_t b = uint8_t(ch);
    switch (state_) {
      case State::Ground:
        if (b == 0x1B) {
          state_ = State::Escape;
        } else if (b == 0x07) {
          ++bells_;
        } else if (b == '\n' || b == 0x0B || b == 0x0C) {
          // Counts only these control bytes; line feeds from ESC D or from wrapping reach
          // line_feed without being counted here. The column stays where it is.
          ++line_feeds_;
          line_feed();
        } else if (b == '\r') {
          cur_col_ = 0;
          wrap_pending_ = false;
        } else if (b == 0x08) {
          cur_col_ = std::max(0, cur_col_ - 1);
          wrap_pending_ = false;
        } else if (b < 0x20) {
          // other controls do nothing here
        } else if (b < 0x80) {
          put_glyph(std::string(1, char(b)));
        } else if (b >= 0xC0) {
          utf8_ = std::string(1, char(b));
          // The lead byte gives the number of continuation bytes: after 0xE2 two more are awaited,
          // and the glyph is drawn when the second arrives.
          utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
          state_ = State::Utf8;
        } else {
          ++unknown_;  // a stray continuation byte
        }
        break;
      case State::Utf8:
        if ((b & 0xC0) != 0x80) {
          ++unknown_;
          state_ = State::Ground;
          break;
        }
        utf8_ += char(b);
        if (--utf8_left_ == 0) {
          state_ = State::Ground;
          put_glyph(utf8_);
        }
        break;
      case State::Escape:
        // Set before the byte is examined, so that every escape except '[' ends here.
        state_ = State::Ground;
        if (b == '[') {
          params_.clear();
          state_ = State::Csi;
        } else if (b == '7') {
          saved_ = Saved{cur_row_, cur_col_, pen_};
        } else if (b == '8') {
          cur_row_ = saved_.row, cur_col_ = saved_.col, pen_ = saved_.pen;
        } else if (b == '>' || b == '=') {
          // keypad modes: nothing to show
        } else if (b == 'D') {
          line_feed();
        } else {
          ++unknown_;
        }
        break;
      case State::Csi:
        // This range holds the digits and separators as well as '?' and the intermediate bytes;
        // csi takes them apart once the final byte is known.
        if (b >= 0x20 && b <= 0x3F) {
          params_ += char(b);
        } else if (b >= 0x40 && b <= 0x7E) {
          state_ = State::Ground;
          csi(char(b));
        } else {
          ++unknown_;
          state_ = State::Ground;
        }
        break;
    }
  }
}

void MiniTerm::put_glyph(const std::string& glyph) {
  // A glyph in column 80 leaves the cursor there, and only the next glyph wraps. Filling row 25 to
  // its last column therefore scrolls nothing; an 81st glyph does.
  if (wrap_pending_) {
    wrap_pending_ = false;
    cur_col_ = 0;
    line_feed();
  }
  Cell& c = (*grid_)[size_t(cur_row_)][size_t(cur_col_)];
  // Copies colours and attributes together; the pen's own glyph is a space, so the real one must
  // be set afterwards.
  c = pen_;
  c.glyph = glyph;
  if (cur_col_ < kCols - 1)
    ++cur_col_;
  else if (autowrap_)
    wrap_pending_ = true;  // xterm's deferred wrap; with auto-wrap off the cursor just stays
}

void MiniTerm::line_feed() {
  wrap_pending_ = false;
  if (cur_row_ < kRows - 1) {
    ++cur_row_;
    return;
  }
  // The top row moves to the bottom and is then overwritten, so its old text does not reappear
  // there.
  std::rotate(grid_->begin(), grid_->begin() + 1, grid_->end());
  grid_->back().fill(blank());
  ++scrolls_;
}

// Gives the default for a parameter that is absent or was left empty (-1). The test against nargs_
// matters because args_ still holds values of earlier sequences.
int MiniTerm::param(size_t i, int def) const { return i < nargs_ && args_[i] >= 0 ? args_[i] : def; }

void MiniTerm::csi(char final) {
  std::string_view p = params_;
  const bool priv = !p.empty() && p[0] == '?';
  if (priv) p.remove_prefix(1);
  std::string intermediates;
  // Intermediates stand at the end, so they are peeled off backwards and put in front to keep
  // their order: "2 " becomes the parameter 2 and the intermediate " ".
  while (!p.empty() && uint8_t(p.back()) >= 0x20 && uint8_t(p.back()) <= 0x2F) {
    intermediates.insert(intermediates.begin(), p.back());
    p.remove_suffix(1);
  }
  nargs_ = 0;
  // -1 marks an empty parameter, as distinct from 0: ";5" is stored as -1 and 5. Values beyond the
  // size of args_ are dropped.
  int value = -1;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';' || c == ':') {
      if (nargs_ < args_.size()) args_[nargs_++] = value;
      value = -1;
    } else {
      ++unknown_;
      return;
    }
  }
  // The last parameter has no separator after it. With no parameter text at all nargs_ stays 0,
  // which sgr takes as a reset.
  if (nargs_ < args_.size() && (!p.empty())) args_[nargs_++] = value;

  // A colour change between the 80th and 81st glyph must not lose the wrap that is due; other
  // final bytes cancel it.
  wrap_pending_ = wrap_pending_ && final == 'm';
  if (priv) {
    if (final != 'h' && final != 'l') {
      ++unknown_;
      return;
    }
    const bool on = final == 'h';
    // Runs at least once, so a mode sequence without a number counts as unknown.
    for (size_t i = 0; i < std::max<size_t>(nargs_, 1); ++i) {
      switch (param(i, 0)) {
        case 7: autowrap_ = on; break;
        case 25: cursor_visible_ = on; break;
        case 1049:
          // Entering twice must not save again, or the main screen's cursor would be replaced by
          // the alternate one's.
          if (on == alternate_) break;
          if (on) {
            saved_ = Saved{cur_row_, cur_col_, pen_};
            grid_ = &alt_;
            alternate_ = true;
            // grid_ must already point to the alternate screen here, or the main screen would be
            // wiped. The cursor does not move.
            erase_display(2);
          } else {
            grid_ = &main_;
            alternate_ = false;
            cur_row_ = saved_.row, cur_col_ = saved_.col, pen_ = saved_.pen;
          }
          break;
        case 1: case 2004: break;  // cursor keys, bracketed paste: input modes only
        default: ++unknown_; break;
      }
    }
    return;
  }
  if (!intermediates.empty()) {
    if (intermediates == " " && final == 'q')
      cursor_style_ = param(0, 0);
    else
      ++unknown_;
    return;
  }
  switch (final) {
    case 'H': case 'f':
      // A missing or zero coordinate means 1, and one that is too large stops at the edge: row 99
      // ends as index 24.
      cur_row_ = std::clamp(param(0, 1), 1, kRows) - 1;
      cur_col_ = std::clamp(param(1, 1), 1, kCols) - 1;
      break;
    // A count of 0 moves one cell, as a missing count does; the cursor stops at the edge and never
    // scrolls.
    case 'A': cur_row_ = std::max(0, cur_row_ - std::max(1, param(0, 1))); break;
    case 'B': cur_row_ = std::min(kRows - 1, cur_row_ + std::max(1, param(0, 1))); break;
    case 'C': cur_col_ = std::min(kCols - 1, cur_col_ + std::max(1, param(0, 1))); break;
    case 'D': cur_col_ = std::max(0, cur_col_ - std::max(1, param(0, 1))); break;
    case 'G': cur_col_ = std::clamp(param(0, 1), 1, kCols) - 1; break;
    case 'J': erase_display(param(0, 0)); break;
    case 'K': erase_line(param(0, 0)); break;
    case 'm': sgr(); break;
    default: ++unknown_; break;
  }
}

void MiniTerm::sgr() {
  if (nargs_ == 0) {
    pen_ = Cell{};
    return;
  }
  for (size_t i = 0; i < nargs_; ++i) {
    const int a = param(i, 0);
    if (a == 0) {
      pen_ = Cell{};
    } else if (a == 1) {
      pen_.bold = true;
    } else if (a == 22) {
      pen_.bold = false;
    } else if (a == 5) {
      pen_.blink = true;
    } else if (a == 25) {
      pen_.blink = false;
    } else if (a == 7) {
      pen_.reverse = true;
    } else if (a == 27) {
      pen_.reverse = false;
    } else if (a >= 30 && a <= 37) {
      pen_.fg = Colour::indexed(a - 30);
    } else if (a == 39) {
      pen_.fg = Colour{};
    } else if (a >= 40 && a <= 47) {
      pen_.bg = Colour::indexed(a - 40);
    } else if (a == 49) {
      pen_.bg = Colour{};
    } else if (a >= 90 && a <= 97) {
      pen_.fg = Colour::indexed(a - 90 + 8);
    } else if (a >= 100 && a <= 107) {
      pen_.bg = Colour::indexed(a - 100 + 8);
    } else if ((a == 38 || a == 48) && param(i + 1, -1) == 2 && i + 4 < nargs_) {
      // For 38;2;255;0;0 the index stands on 38, the components are at i + 2 to i + 4, and four
      // values are skipped so that they are not read as codes of their own.
      const Colour c = Colour::rgb(param(i + 2, 0), param(i + 3, 0), param(i + 4, 0));
      (a == 38 ? pen_.fg : pen_.bg) = c;
      i += 4;
    } else if ((a == 38 || a == 48) && param(i + 1, -1) == 5 && i + 2 < nargs_) {
      (a == 38 ? pen_.fg : pen_.bg) = Colour::indexed(param(i + 2, 0));
      i += 2;
    } else {
      ++unknown_;
    }
  }
}

// Mode 0 clears from the cursor to the end, mode 1 from the start to the cursor, and other modes
// the whole screen. The cursor's own cell is cleared in each case.
void MiniTerm::erase_display(int mode) {
  const int r0 = mode == 0 ? cur_row_ : 0;
  const int r1 = mode == 1 ? cur_row_ : kRows - 1;
  for (int r = r0; r <= r1; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const bool keep = (mode == 0 && r == cur_row_ && c < cur_col_) ||
                        (mode == 1 && r == cur_row_ && c > cur_col_);
      if (!keep) (*grid_)[size_t(r)][size_t(c)] = blank();
    }
  }
}

// Uses the same modes within the cursor's row, but a mode other than 0, 1 or 2 erases nothing.
void MiniTerm::erase_line(int mode) {
  for (int c = 0; c < kCols; ++c) {
    const bool erase = mode == 2 || (mode == 0 && c >= cur_col_) || (mode == 1 && c <= cur_col_);
    if (erase) (*grid_)[size_t(cur_row_)][size_t(c)] = blank();
  }
}

}  // namespace test_support
