#include "tests/support/screen_matchers.hpp"

#include <ios>

#include "platform/testing/station.hpp"

namespace testsupport {

std::string box_top(int width) { return "\xDA" + std::string(size_t(width), '\xC4') + "\xBF"; }
std::string box_bottom(int width) { return "\xC0" + std::string(size_t(width), '\xC4') + "\xD9"; }
std::string box_row(const std::string& inner, int width) {
  std::string s = inner;
  s.resize(size_t(width), ' ');
  return "\xB3" + s + "\xB3";
}
std::vector<std::string> box_rows(const std::vector<std::string>& inner, int width) {
  std::vector<std::string> rows{box_top(width)};
  for (const auto& line : inner) rows.push_back(box_row(line, width));
  rows.push_back(box_bottom(width));
  return rows;
}

::testing::AssertionResult text_is(const plat::VideoPage& p, int row, int col, const std::string& text) {
  const std::string got = plat::testing::text_at(p, row, col, int(text.size()));
  if (got == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " column " << col << " holds \"" << got << "\", expected \""
                                       << text << "\"";
}

::testing::AssertionResult box_is(const plat::VideoPage& p, int top, int left, const std::vector<std::string>& inner,
                                  int width) {
  const auto rows = box_rows(inner, width);
  for (size_t i = 0; i < rows.size(); ++i)
    if (auto r = text_is(p, top + int(i), left, rows[i]); !r) return r;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult attrs_are(const plat::VideoPage& p, int r, int first, int last, uint8_t a) {
  for (int c = first; c <= last; ++c)
    if (p.at(r, c).attr != a)
      return ::testing::AssertionFailure() << "row " << r << " column " << c << " has attribute 0x" << std::hex
                                           << int(p.at(r, c).attr) << ", expected 0x" << int(a);
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
