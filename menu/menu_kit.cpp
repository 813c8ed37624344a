/*
 * Draws the menu's frame, key bar and boxes with direct screen writes, and runs the key loop that
 * moves a highlight over the entries. Light left and top edges against dark right and bottom ones
 * make the boxes look raised, so later writes often replace corners of earlier ones and their
 * order counts. In the key loop the working row is kept one above the lit entry's row; the
 * highlight routines change it together with the selection. The key bar is drawn before a menu
 * box, because the box darkens the bar's edges.
 */
#include "menu/menu_kit.hpp"

#include <cstdint>

namespace menu {

namespace {

// Code page 437 box characters.
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4', kVertical = '\xB3', kTeeDown = '\xC2';

struct BoxChars {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// The named styles start at 256, above any one-byte character, so the two cannot clash. Style 42,
// for example, draws the whole box with asterisks.
BoxChars chars_of(int style) {
  switch (style) {
    case kStyleDoubleTop: return {'\xD5', '\xBF', '\xD4', '\xBE', '\xCD', '\xB3'};
    case kStyleSingle:
    case kStyleSingleToo: return {kTopLeft, kTopRight, kBottomLeft, kBottomRight, kHorizontal, kVertical};
    case kStyleDouble: return {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xB3'};
    default: {
      char c = char(uint8_t(style));
      return {c, c, c, c, c, c};
    }
  }
}

// A count of zero or less gives an empty string; cast to size_t, a negative one would become a
// huge length.
std::string repeat(char c, int n) { return n > 0 ? std::string(size_t(n), c) : std::string(); }

// Writes entry `i` at the given row in the given colours.
void show_entry(plat::Runtime& rt, const MenuItems& items, int i, int row, int left, int fg, int bg) {
  rt.screen.print_at(row, left + 1, items[size_t(i)], fg, bg);
}

// Rounds down also below zero, where the language's division rounds towards zero: -3 gives -2, not
// -1.
int floor_div2(int x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); }

// The key as the loop tests it: letters upper-cased, the code of an extended key included, so
// that an extended code that happens to be a lower-case letter acts as the upper-case one.
plat::Key upper_copy(plat::Key k) {
  if (k.extended()) {
    if (k.code >= 'a' && k.code <= 'z') k.code = uint8_t(k.code - 32);
  } else if (k.ch >= 'a' && k.ch <= 'z') {
    k.ch = uint8_t(k.ch - 32);
  }
  return k;
}

}  // namespace

int label_start_column(int cell_col, int length) {
  // Twice the centred column: cell_col + (9 - length) / 2, exactly.
  int twice = 2 * cell_col + 9 - length;
  if (twice % 2 == 0) return twice / 2;
  // An odd double means the centre falls on a half. Cell 1 with length 8 gives 3, so 1.5 goes to
  // column 2; length 6 gives 5, so 2.5 also goes to column 2.
  int lo = floor_div2(twice);
  return (lo % 2 == 0) ? lo : lo + 1;
}

void draw_menu_frame(plat::Runtime& rt) {
  auto& s = rt.screen;
  s.cls();
  std::string grey = repeat(' ', 78);
  for (int r : {2, 3}) rt.screen.print_at(r, 2, grey, 7, 7);
  for (int r = 5; r <= 21; ++r) rt.screen.print_at(r, 2, grey, 7, 7);
  // The sides run through rows 4 and 5 as well; the corners written below replace them there.
  for (int r = 2; r <= 21; ++r) {
    rt.screen.print_at(r, 1, std::string(1, kVertical), 15, 7);
    rt.screen.print_at(r, 80, std::string(1, kVertical), 0, 7);
  }
  std::string top_line = std::string(1, kTopLeft) + repeat(kHorizontal, 78) + kTopRight;
  std::string bottom_rest = repeat(kHorizontal, 78) + kBottomRight;
  for (auto [top, bottom] : {std::pair{1, 4}, std::pair{5, 21}}) {
    rt.screen.print_at(top, 1, top_line, 15, 7);
    rt.screen.print_at(bottom, 1, std::string(1, kBottomLeft), 15, 7);
    rt.screen.print_at(bottom, 2, bottom_rest, 0, 7);
  }
  // Leaves 0 on 7 in force, as the last write had it.
}

void print_bar_text(plat::Runtime& rt, int row, int col, std::string_view text, int mode) {
  if (mode == 1 || mode == 2) rt.screen.color(15, 7);
  rt.screen.locate(row, col);
  rt.screen.print(text);
  // Since each call ends in 7 on 0, the colours of one text do not carry over to the next, and the
  // bar has to pass its mode every time.
  rt.screen.color(7, 0);
}

void draw_function_key_bar(plat::Runtime& rt, int r, const KeyLabels& labels) {
  std::string top(80, kHorizontal);
  top[0] = kTopLeft;
  // Column c is index c - 1, so the joints stand at columns 10, 20 and so on to 70.
  for (int c = 10; c <= 70; c += 10) top[size_t(c - 1)] = kTeeDown;
  top[79] = kTopRight;
  print_bar_text(rt, r, 1, top, 1);

  std::string inner(80, ' ');
  inner[0] = kVertical;
  for (int c = 10; c <= 80; c += 10) inner[size_t(c - 1)] = kVertical;
  print_bar_text(rt, r + 1, 1, inner, 1);
  print_bar_text(rt, r + 2, 1, inner, 1);

  // The bottom line reaches column 80 of row 25: the page's deferred wrap keeps it unscrolled.
  print_bar_text(rt, r + 3, 1, std::string(1, kBottomLeft) + repeat(kHorizontal, 78) + kBottomRight, 1);

  static constexpr std::string_view kKeyDigits = "12345678";
  for (int k = 1; k <= 8; ++k) {
    // Cells are ten columns apart: F1 starts at column 1, F3 at column 21.
    int c = 10 * (k - 1) + 1;
    // The nine blanks begin on the cell's first column, so the left edge has to be drawn after
    // them.
    print_bar_text(rt, r + 1, c, repeat(' ', 9), 2);
    print_bar_text(rt, r + 2, c, repeat(' ', 9), 2);
    print_bar_text(rt, r, c, std::string(1, kTopLeft), 1);
    print_bar_text(rt, r + 1, c, std::string(1, kVertical), 1);
    print_bar_text(rt, r + 2, c, std::string(1, kVertical), 1);
    print_bar_text(rt, r + 3, c, std::string(1, kBottomLeft), 1);

    const std::string& label = labels[size_t(k - 1)];
    // The last comma splits, so a label with two keeps the first one in its upper part. Without a
    // comma the lower row stays blank.
    size_t comma = label.rfind(',');
    if (comma == std::string::npos) {
      print_bar_text(rt, r + 1, label_start_column(c, int(label.size())), label, 2);
    } else {
      std::string first = label.substr(0, comma);
      std::string second = label.substr(comma + 1);
      print_bar_text(rt, r + 1, label_start_column(c, int(first.size())), first, 2);
      print_bar_text(rt, r + 2, label_start_column(c, int(second.size())), second, 2);
    }
    // Written last, over the cell's top line: F3 goes to column 24.
    print_bar_text(rt, r, c + 3, std::string("F") + kKeyDigits[size_t(k - 1)], 2);
  }
}

// Rows 23 to 25 are fixed at the end, which fits a key bar drawn from row 22.
void draw_menu_box(plat::Runtime& rt, int top, int left, int bottom, int right, int style) {
  BoxChars p = chars_of(style);
  // The width between the edges: left 10 and right 34 give 23.
  int w = right - left - 1;
  rt.screen.print_at(top, left, std::string(1, p.top_left) + repeat(p.horizontal, w) + p.top_right, 15, 7);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    rt.screen.print_at(r, left, std::string(1, p.vertical) + repeat(' ', w), 15, 7);
    rt.screen.print_at(r, left + w + 1, std::string(1, p.vertical), 0, 7);
  }
  rt.screen.print_at(bottom, left, std::string(1, p.bottom_left), 15, 7);
  rt.screen.print_at(bottom, left + 1, repeat(p.horizontal, w) + p.bottom_right, 0, 7);

  // The key bar's dark edges: its right edge and its bottom line, which also covers the cell
  // corners the bar put on row 25, so that only column 1 of that row stays light.
  rt.screen.print_at(23, 80, std::string(1, p.vertical), 0, 7);
  rt.screen.print_at(24, 80, std::string(1, p.vertical), 0, 7);
  rt.screen.print_at(25, 2, repeat(kHorizontal, 78) + kBottomRight, 0, 7);
}

void list_menu_items(plat::Runtime& rt, const MenuItems& items, int top, int left, int count) {
  rt.screen.color(15, 7);
  for (int i = 1; i <= count; ++i) show_entry(rt, items, i, top + i, left, 15, 7);
}

void move_highlight_down(plat::Runtime& rt, const MenuItems& items, int& working_row, int left, int base_row,
                         int count, int& selection) {
  show_entry(rt, items, selection, working_row + 1, left, 15, 7);
  ++working_row;
  ++selection;
  // Past the last entry the highlight wraps to the first. With base row 8 and five entries, it
  // goes from row 13 (working row 12) to row 9 (working row 8).
  if (selection > count) {
    selection = 1;
    working_row = base_row;
  }
  show_entry(rt, items, selection, working_row + 1, left, 15, 1);
  rt.screen.color(15, 7);
}

void move_highlight_up(plat::Runtime& rt, const MenuItems& items, int& working_row, int left, int base_row,
                       int count, int& selection) {
  show_entry(rt, items, selection, working_row + 1, left, 15, 7);
  --working_row;
  --selection;
  if (selection == 0) {
    selection = count;
    // The last entry is on row base_row + count, and the working row is one less: 8 + 5 - 1 = 12
    // for row 13.
    working_row = base_row + count - 1;
  }
  show_entry(rt, items, selection, working_row + 1, left, 15, 1);
  rt.screen.color(15, 7);
}

namespace {

// The lit entry goes dark and entry `target` is lit; the working row follows it.
void jump_highlight(plat::Runtime& rt, const MenuItems& items, int& working_row, int left, int base_row, int target,
                    int& selection) {
  // Must come before the assignments, while the selection and working row still point to the lit
  // entry.
  show_entry(rt, items, selection, working_row + 1, left, 15, 7);
  working_row = base_row + target - 1;
  selection = target;
  show_entry(rt, items, selection, working_row + 1, left, 15, 1);
  rt.screen.color(15, 7);
}

}  // namespace

// On entry the selection must be from 1 to count, as it indexes the texts at once; a caller that
// got 101 to 108 back has to reset it before calling again. The array holds ten texts with entry 0
// unused, so count can be at most 9.
void choose_menu_item(plat::Runtime& rt, MenuItems& items, int& top, int left, int bottom, int right, int count,
                      int style, int& selection, int drawn, int& result) {
  rt.screen.locate(25, 79);
  result = 0;

  // Each call pads the texts again, so the caller assigns them afresh before every call.
  size_t inner = size_t(right - left - 1 > 0 ? right - left - 1 : 0);
  for (int i = 1; i <= count; ++i) {
    // A leading blank and padding to the inner width let the highlight fill the row. With width
    // 23, "4) Reportes" grows from 11 to 12 characters and then takes 11 blanks. A longer text is
    // not cut.
    std::string& t = items[size_t(i)];
    t.insert(t.begin(), ' ');
    if (t.size() < inner) t.append(inner - t.size(), ' ');
  }

  // With any other value the menu must already be on the screen, since only the highlight is
  // written.
  if (drawn == 0) {
    draw_menu_box(rt, top, left, bottom, right, style);
    list_menu_items(rt, items, top, left, count);
  }
  show_entry(rt, items, selection, top + selection, left, 15, 1);

  // The box's top row is kept apart because `top` now becomes the working row.
  int base_row = top;
  top = top + selection - 1;

  for (;;) {
    rt.screen.locate(25, 79);
    // The loop does nothing until a key comes, so it blocks on the keyboard instead of
    // polling it in a busy loop.
    plat::Key key = rt.keyboard.wait();
    plat::Key up = upper_copy(key);
    bool enter = !key.extended() && key.ch == plat::keys::kEnter;
    bool esc = !key.extended() && key.ch == plat::keys::kEsc;

    if (up == plat::Key::ext(plat::keys::kUp)) {
      move_highlight_up(rt, items, top, left, base_row, count, selection);
    } else if (up == plat::Key::ext(plat::keys::kDown)) {
      move_highlight_down(rt, items, top, left, base_row, count, selection);
    } else if (up == plat::Key::ext(plat::keys::kHome)) {
      jump_highlight(rt, items, top, left, base_row, 1, selection);
    } else if (up == plat::Key::ext(plat::keys::kEnd)) {
      jump_highlight(rt, items, top, left, base_row, count, selection);
    } else if (!up.extended() && up.ch >= '1' && up.ch <= 48 + count) {
      // A digit chooses at once, without Enter; with five entries 1 to 5 count and 6 does nothing.
      // The working row is not moved along, as the loop ends here.
      show_entry(rt, items, selection, top + 1, left, 15, 7);
      selection = key.ch - '0';
      enter = true;
      show_entry(rt, items, selection, base_row + selection, left, 15, 1);
      rt.screen.color(15, 7);
    } else if (up.extended() && up.code >= plat::keys::kF1 && up.code <= plat::keys::kF1 + 7) {
      // F3 gives 100 + 1 + 2 = 103. The result stays 0 as after Enter, so the caller tells the two
      // apart by a selection above 100.
      selection = kFunctionKeyBase + 1 + (up.code - plat::keys::kF1);
      enter = true;
    }
    if (enter) break;
    if (esc) {
      result = kResultEsc;
      break;
    }
  }
}

}  // namespace menu
