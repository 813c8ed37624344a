// Screens as the user sees them: text at a row and column, the attribute bytes of a run of
// cells, and the single-line boxes the programs draw.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plat/video.hpp"

namespace testsupport {

// The rows of a single-line box around `inner` (each padded with blanks to `width`): top edge,
// one row per line, bottom edge; CP437.
std::string box_top(int width);
std::string box_bottom(int width);
std::string box_row(const std::string& inner, int width);
std::vector<std::string> box_rows(const std::vector<std::string>& inner, int width);

// The page holds `text` at (row, col).
::testing::AssertionResult text_is(const plat::VideoPage& p, int row, int col, const std::string& text);
// The page holds the box `box_rows(inner, width)` with its top left corner at (top, left).
::testing::AssertionResult box_is(const plat::VideoPage& p, int top, int left, const std::vector<std::string>& inner,
                                  int width);
// Every cell of columns first..last of row r has attribute a.
::testing::AssertionResult attrs_are(const plat::VideoPage& p, int r, int first, int last, uint8_t a);

}  // namespace testsupport
