// The ANSI renderer: a diff of the page against the shadow, sent as cursor positions, SGR
// changes and UTF-8 glyphs. Auto-wrap is off while the system runs, so a glyph in column 80
// leaves the cursor there and nothing ever scrolls; that is why no run relies on wrapping and
// every row starts with its own cursor position.
#include "plat/ansi_renderer.hpp"

#include "plat/cp437.hpp"

namespace plat {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue (ANSI 4), PC 4 red (ANSI 1), PC 6 brown
// (ANSI 3, shown as yellow-ish by most terminals unless the VGA palette is chosen).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int r, g, b;
};
// The VGA text palette, brown (170,85,0) included.
constexpr Rgb kVga[16] = {{0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                          {170, 0, 0},    {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                          {85, 85, 85},   {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                          {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

std::string rgb_param(int base, const Rgb& c) {
  return std::to_string(base) + ";2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' +
         std::to_string(c.b);
}

void append_number(std::string& out, int n) {
  if (n >= 10) out += char('0' + n / 10);
  out += char('0' + n % 10);
}

// CUP with the short forms: "ESC[H" for the home cell, the column left out when it is 1.
void append_cup(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row != 1 || col != 1) {
    append_number(out, row);
    if (col != 1) {
      out += ';';
      append_number(out, col);
    }
  }
  out += 'H';
}

// Default colours, then the whole terminal blank.
constexpr std::string_view kClearScreen = "\x1b[0m\x1b[H\x1b[2J";

// The longest stretch of unchanged cells that is written again rather than jumped over with a
// cursor position: a CUP costs five to eight bytes.
constexpr int kMaxRewrittenGap = 3;

}  // namespace

AnsiRenderer::AnsiRenderer(RenderOptions options) : options_(options) {
  using C = RenderOptions::Colours;
  for (int attr = 0; attr < 256; ++attr) {
    Style& s = styles_[size_t(attr)];
    const int fg = attr & 15;
    const bool bit7 = (attr & 0x80) != 0;
    const int bg = ((attr >> 4) & 7) | ((bit7 && !options_.bit7_blink) ? 8 : 0);
    s.blink = bit7 && options_.bit7_blink;
    if (options_.mono) {
      s.reverse = bg != 0;
      s.bold = (fg & 8) != 0;
      continue;
    }
    switch (options_.colours) {
      case C::Ansi16:
        s.fg = std::to_string(((fg & 8) ? 90 : 30) + kPcToAnsi[fg & 7]);
        s.bg = std::to_string(((bg & 8) ? 100 : 40) + kPcToAnsi[bg & 7]);
        break;
      case C::Ansi8:
        s.fg = std::to_string(30 + kPcToAnsi[fg & 7]);
        s.bold = (fg & 8) != 0;
        s.bg = std::to_string(40 + kPcToAnsi[bg & 7]);
        break;
      case C::VgaRgb:
        s.fg = rgb_param(38, kVga[fg]);
        s.bg = rgb_param(48, kVga[bg]);
        break;
    }
  }
}

std::string AnsiRenderer::enter() const {
  // Alternate screen, auto-wrap off, bracketed paste off, normal cursor keys (DECCKM reset),
  // numeric keypad, then a clear screen in the default colours.
  return "\x1b[?1049h\x1b[?7l\x1b[?2004l\x1b[?1l\x1b>\x1b[0m\x1b[H\x1b[2J";
}

std::string AnsiRenderer::repaint(const VideoPage& page, TerminalShadow& shadow) const {
  shadow.valid = false;
  return std::string(kClearScreen) + render(page, shadow);
}

std::string AnsiRenderer::refusal(std::string_view message, int cols, int rows) const {
  std::string out = "\x1b[?25l";
  out += kClearScreen;
  int row = 1;
  while (!message.empty() && row <= rows) {
    size_t take = message.size();
    if (take > size_t(cols)) {
      // The last blank that lets the line fit; a word longer than the line is cut.
      take = message.rfind(' ', size_t(cols));
      if (take == std::string_view::npos || take == 0) take = size_t(cols);
    }
    append_cup(out, row++, 1);
    out += message.substr(0, take);
    message.remove_prefix(take);
    while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
  }
  return out;
}

std::string AnsiRenderer::leave() const {
  return "\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l\x1b[0m";
}

void AnsiRenderer::append_sgr(std::string& out, const Style& to, const Style* from) const {
  // Without a known state (the first change of a render) the attributes are reset and set in
  // full; otherwise only what differs is sent.
  std::string params;
  auto add = [&params](std::string_view p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (!from) {
    add("0");
    if (to.bold) add("1");
    if (to.blink) add("5");
    if (to.reverse) add("7");
    if (!to.fg.empty()) add(to.fg);
    if (!to.bg.empty()) add(to.bg);
  } else {
    if (to.bold != from->bold) add(to.bold ? "1" : "22");
    if (to.blink != from->blink) add(to.blink ? "5" : "25");
    if (to.reverse != from->reverse) add(to.reverse ? "7" : "27");
    if (to.fg != from->fg) add(to.fg.empty() ? "39" : to.fg);
    if (to.bg != from->bg) add(to.bg.empty() ? "49" : to.bg);
    if (params.empty()) return;
  }
  out += "\x1b[";
  out += params;
  out += 'm';
}

std::string AnsiRenderer::render(const VideoPage& page, TerminalShadow& shadow) const {
  const bool full = !shadow.valid;
  if (!full && shadow.cells == page.cells && shadow.cursor == page.cursor) return {};

  std::string out;
  out.reserve(full ? 8192 : 256);

  CursorState want = page.cursor;
  want.row = uint8_t(want.row < 1 ? 1 : want.row > kRows ? kRows : want.row);
  want.col = uint8_t(want.col < 1 ? 1 : want.col > kCols ? kCols : want.col);

  // A cursor that is to disappear goes before the drawing, so it is not seen running along it.
  const bool visibility_changes = full || shadow.cursor.visible != want.visible;
  if (visibility_changes && !want.visible) out += "\x1b[?25l";

  // Where the terminal's cursor is (0: not known) and which attribute it writes with (-1: not
  // known, at the start of every render, because anything may have been written since).
  int at_row = full ? 0 : shadow.cursor.row;
  int at_col = full ? 0 : shadow.cursor.col;
  int current_attr = -1;

  auto write_cell = [&](int row, int col) {
    const Cell& c = page.at(row, col);
    if (c.attr != current_attr) {
      append_sgr(out, styles_[c.attr], current_attr < 0 ? nullptr : &styles_[size_t(current_attr)]);
      current_attr = c.attr;
    }
    out += cp437_to_utf8(c.ch);
    shadow.cells[size_t((row - 1) * kCols + (col - 1))] = c;
    // With auto-wrap off the cursor stays on column 80; a terminal that does otherwise is not
    // trusted, the next run positions itself.
    if (col < kCols) {
      at_row = row;
      at_col = col + 1;
    } else {
      at_row = at_col = 0;
    }
  };

  for (int row = 1; row <= kRows; ++row) {
    const Cell* page_row = &page.at(row, 1);
    const Cell* shadow_row = &shadow.cells[size_t((row - 1) * kCols)];
    auto changed = [&](int col) { return full || page_row[col - 1] != shadow_row[col - 1]; };
    int col = 1;
    while (col <= kCols) {
      if (!changed(col)) {
        ++col;
        continue;
      }
      if (at_row != row || at_col != col) append_cup(out, row, col);
      write_cell(row, col);
      ++col;
      // Extend the run over short gaps of unchanged cells in the same attribute.
      while (col <= kCols) {
        if (changed(col)) {
          write_cell(row, col);
          ++col;
          continue;
        }
        int next = col;
        while (next <= kCols && !changed(next)) ++next;
        if (next > kCols || next - col > kMaxRewrittenGap) break;
        bool same_attr = true;
        for (int g = col; g < next; ++g) same_attr = same_attr && page_row[g - 1].attr == current_attr;
        if (!same_attr) break;
        while (col < next) write_cell(row, col++);
      }
    }
  }

  if (at_row != want.row || at_col != want.col) append_cup(out, want.row, want.col);
  if (full || shadow.cursor.block() != want.block()) out += want.block() ? "\x1b[1 q" : "\x1b[3 q";
  if (visibility_changes && want.visible) out += "\x1b[?25h";

  shadow.cursor = want;
  shadow.valid = true;
  return out;
}

}  // namespace plat
