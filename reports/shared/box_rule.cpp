/*
 * Builds table border lines from column widths; top and bottom differ only in the characters
 * passed.
 */
#include "reports/shared/box_rule.hpp"

namespace reports {

std::string box_rule(char left, char joint, char right, char fill, std::span<const int> widths) {
  std::string s(1, left);
  bool first = true;
  for (int w : widths) {
    // Joints go only between columns: widths 2 and 3 give 1+2+1+3+1 = 8 characters.
    if (!first) s += joint;
    first = false;
    s.append(size_t(w), fill);
  }
  return s + right;
}

std::string box_top(std::span<const int> widths) {
  using namespace boxchar;
  return box_rule(kDoubleTopLeft, kDoubleTopJoint, kDoubleTopRight, kDouble, widths);
}

std::string box_bottom(std::span<const int> widths) {
  using namespace boxchar;
  return box_rule(kBottomLeft, kBottomJoint, kBottomRight, kSingle, widths);
}

}  // namespace reports
