#include "portal/title_screens.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/status_line.hpp"

namespace portal {

namespace {

constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4', kVertical = '\xB3';
constexpr char kFullBlock = '\xDB', kUpperHalf = '\xDF', kLowerHalf = '\xDC';

// The title screen's picture at twice the vertical resolution of the screen: every two rows of
// pixels here become one row of block characters (full, upper half, lower half).
constexpr int kPictureWidth = 75;
constexpr std::array<std::string_view, 22> kPicturePixels{
    "                                                                           ",
    "        ####  #      ###  #   # #####  ###   ###   ###   ###  #   #        ",
    "        #   # #     #   # ##  # #     #   # #   #   #   #   # ##  #        ",
    "        #   # #     #   # # # # #     #   # #       #   #   # # # #        ",
    "        ####  #     ##### #  ## ####  ##### #       #   #   # #  ##        ",
    "        #     #     #   # #   # #     #   # #       #   #   # #   #        ",
    "        #     #     #   # #   # #     #   # #   #   #   #   # #   #        ",
    "        #     ##### #   # #   # ##### #   #  ###   ###   ###  #   #        ",
    "                                                                           ",
    "                                                                           ",
    "                                                                           ",
    "     ###   ###   ###   ###  #   #  ###      #   #     ####   ###  ####     ",
    "    #   # #   # #   #   #   ##  # #   #     #   #     #   # #   # #   #    ",
    "    #     #   # #       #   # # # #   #      # #      #   # #   # #   #    ",
    "    #     #   # #       #   #  ## #####       #       ####  ##### ####     ",
    "    #     #   # #       #   #   # #   #       #       #   # #   # # #      ",
    "    #   # #   # #   #   #   #   # #   #       #       #   # #   # #  #     ",
    "     ###   ###   ###   ###  #   # #   #       #       ####  #   # #   #    ",
    "                                                                           ",
    "                                                                           ",
    "  #######################################################################  ",
    "                                                                           ",
};

constexpr std::string_view kBannerLine =
    "Producci\xA2n y consumo de insumos por centro de consumo y almac\x82n";

// The notice: row 6, then rows 8 to 15 of the box (row 7 stays blank). An entry that starts
// with '^' is centred.
constexpr std::array<std::string_view, 9> kNoticeLines{
    "^A V I S O",
    "Este programa forma parte del sistema de planeaci\xA2n de",
    "cocina y bar. Su uso est\xA0 reservado al personal autorizado.",
    "",
    "Antes de capturar las ventas del d\xA1" "a revise la fecha de",
    "trabajo y respalde sus datos con regularidad.",
    "La clave del sistema es personal: no la comparta ni la anote.",
    "",
    "^Oprima Enter para continuar.",
};

std::string repeat(char c, int n) { return std::string(size_t(n > 0 ? n : 0), c); }

// One row of the picture from two rows of pixels.
std::string picture_row(std::string_view upper, std::string_view lower) {
  std::string row(size_t(kPictureWidth), ' ');
  for (size_t i = 0; i < row.size(); ++i) {
    bool u = i < upper.size() && upper[i] != ' ';
    bool l = i < lower.size() && lower[i] != ' ';
    row[i] = u && l ? kFullBlock : u ? kUpperHalf : l ? kLowerHalf : ' ';
  }
  return row;
}

// A text of the box's width: centred (a leading '^'), or after a one-column margin.
std::string box_line(std::string_view text, int width) {
  std::string s;
  if (!text.empty() && text[0] == '^') {
    text.remove_prefix(1);
    s = repeat(' ', (width - int(text.size())) / 2) + std::string(text);
  } else if (!text.empty()) {
    s = " " + std::string(text);
  }
  s.resize(size_t(width), ' ');
  return s;
}

// A raised box of `inner` columns from (top, col), white on grey, with the given inner lines.
void draw_title_box(plat::Runtime& rt, int top, int col, int inner, const std::vector<std::string>& lines) {
  rt.screen.color(15, 7);
  common::draw_raised_box(rt.screen, top, col, inner, lines);
  rt.screen.color(7, 0);
}

}  // namespace

void draw_sign_on_frame(plat::Runtime& rt) {
  rt.screen.cls();
  // The frame is a picture: no cursor blinks on it (the hold's writes would leave one below
  // the frame) until a prompt puts its own in the field it asks for.
  rt.screen.show_cursor(false);
  for (int r = 2; r <= 22; ++r) rt.screen.print_at(r, 2, repeat(' ', 78), 7, 7);
  rt.screen.print_at(1, 1, std::string(1, kTopLeft) + repeat(kHorizontal, 78) + kTopRight, 15, 7);
  for (int r = 2; r <= 21; ++r) {
    rt.screen.print_at(r, 1, std::string(1, kVertical), 15, 7);
    rt.screen.print_at(r, 80, std::string(1, kVertical), 0, 7);
  }
  rt.screen.print_at(22, 1, std::string(1, kBottomLeft), 15, 7);
  rt.screen.print_at(22, 2, repeat(kHorizontal, 78) + kBottomRight, 0, 7);
  rt.screen.color(7, 0);
}

void show_banner_screen(plat::Runtime& rt) {
  draw_sign_on_frame(rt);
  // Rows 5 to 17: the picture on rows 5 to 15, row 16 blank, the line of text on row 17.
  std::vector<std::string> lines(13);
  for (size_t i = 0; i < 11; ++i) lines[i] = picture_row(kPicturePixels[2 * i], kPicturePixels[2 * i + 1]);
  lines[11] = repeat(' ', kPictureWidth);
  lines[12] = box_line(std::string("^") + std::string(kBannerLine), kPictureWidth);
  draw_title_box(rt, 4, 3, kPictureWidth, lines);
}

void show_notice_screen(plat::Runtime& rt) {
  rt.screen.cls();
  draw_sign_on_frame(rt);
  constexpr int kWidth = 63;
  // Rows 6 to 15: the first line, a blank row, then the rest.
  std::vector<std::string> lines(10);
  lines[0] = box_line(kNoticeLines[0], kWidth);
  lines[1] = repeat(' ', kWidth);
  for (size_t i = 1; i < kNoticeLines.size(); ++i) lines[i + 1] = box_line(kNoticeLines[i], kWidth);
  draw_title_box(rt, 5, 8, kWidth, lines);
}

void hold_title_screen(plat::Runtime& rt) {
  rt.screen.color(7, 0);
  for (int poll = 1; poll <= kHoldPolls; ++poll) {
    std::string key = rt.keyboard.inkey();
    if (key == "\r") return;
    // Any other key has been taken and is dropped. The blank below the frame changes nothing
    // that shows.
    rt.screen.locate(23, 70);
    rt.screen.print(" ");
    rt.screen.pause_ms(kHoldPollMs);
  }
  rt.screen.beep();
  rt.screen.color(7, 0);
}

}  // namespace portal
