// The top and bottom lines of the boxes over the printed tables, built from the widths of the
// columns: corner, the fill of each column with a joint between two, corner.
#pragma once
#include <span>
#include <string>

namespace reports {

// Box-drawing bytes of code page 437.
namespace boxchar {
inline constexpr char kDoubleTopLeft = '\xD5', kDoubleTopJoint = '\xD1', kDoubleTopRight = '\xB8', kDouble = '\xCD';
inline constexpr char kBottomLeft = '\xC0', kBottomJoint = '\xC1', kBottomRight = '\xD9', kSingle = '\xC4';
inline constexpr char kVertical = '\xB3';
}  // namespace boxchar

std::string box_rule(char left, char joint, char right, char fill, std::span<const int> widths);
// "╒══╤═══╕" and "└──┴───┘" over and under the columns.
std::string box_top(std::span<const int> widths);
std::string box_bottom(std::span<const int> widths);

}  // namespace reports
