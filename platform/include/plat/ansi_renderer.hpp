// Shows the video page on an ANSI terminal: escape sequences and UTF-8, nothing else. The
// renderer holds no screen of its own; what the terminal shows is the TerminalShadow the caller
// keeps beside the page, so every program of a session sends only differences.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "plat/video.hpp"

namespace plat {

struct RenderOptions {
  enum class Colours {
    Ansi16,  // SGR 30-37/90-97 and 40-47/100-107: every terminal of the last twenty years
    Ansi8,   // SGR 30-37/40-47 only; a bright foreground becomes bold, a bright background plain
    VgaRgb,  // SGR 38;2 / 48;2 with the VGA palette: the PC's own colours, brown included
  };
  Colours colours = Colours::Ansi16;
  bool bit7_blink = false;  // false: attribute bit 7 is a bright background; true: SGR 5 blink
  bool mono = false;        // no colours: a non-black background is reverse, a bright fg bold
};

class AnsiRenderer {
 public:
  explicit AnsiRenderer(RenderOptions options = {});

  // Takes the terminal over: alternate screen, auto-wrap off (so that writing row 25, column 80
  // never scrolls), no bracketed paste, normal cursor and keypad keys, cleared. The terminal
  // then shows nothing of the page: the caller marks its shadow invalid.
  std::string enter() const;

  // Gives the terminal back as it was found: cursor shown in its default shape, auto-wrap on,
  // the main screen back, attributes reset.
  std::string leave() const;

  // The bytes that make the terminal show `page`, given that it shows `shadow`; the shadow is
  // updated to the page. An invalid shadow gives a full repaint. Never a line feed: every run
  // of changed cells starts with a cursor position.
  std::string render(const VideoPage& page, TerminalShadow& shadow) const;

  // The whole page again on a cleared terminal, whatever it shows now (a window that changed
  // size, a screen messed up by another program's output); the shadow is the page afterwards.
  std::string repaint(const VideoPage& page, TerminalShadow& shadow) const;

  // A cleared terminal of `cols` x `rows` with `message` on it, folded at blanks to the width
  // (auto-wrap is off), as many lines as the rows hold.
  std::string refusal(std::string_view message, int cols, int rows) const;

 private:
  // The SGR parameters of each attribute byte, worked out once.
  struct Style {
    std::string fg, bg;  // SGR parameters, empty for the terminal's default colour
    bool bold = false, blink = false, reverse = false;
  };
  void append_sgr(std::string& out, const Style& to, const Style* from) const;

  RenderOptions options_;
  std::array<Style, 256> styles_;
};

}  // namespace plat
