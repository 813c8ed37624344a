// The printer stream made readable: the bytes the programs send (CP437 text, Epson codes
// ESC "!" n, CR LF line ends, form feeds) split into pages and lines, each line both as the
// printer counts its columns and as it stands on paper. The printout tool prints these pages;
// the tests read reports through them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace common::printout {

// The print mode of an ESC "!" n code.
enum class Mode { Normal, Condensed, Emphasised, DoubleWide, Other };
Mode mode_of(int code);
// One letter for a mode: N, C, E, W, ?.
char mode_letter(Mode m);

struct Line {
  // The line as sent, without its CR LF.
  std::string bytes;
  // CP437, column by column as the programs position text: every byte of 32 and above, the "!"
  // of a code (and a code value of 32 or more, like the "(" of ESC "!" 40) included; so the text
  // a program put at column n starts at columns[n - 1].
  std::string columns;
  // UTF-8, as on paper: the codes and other control bytes removed.
  std::string text;
  // The values n of the ESC "!" n codes of the line, in order.
  std::vector<int> codes;
  // The print mode of the line's first printed character (of its end when it prints nothing).
  Mode mode = Mode::Normal;

  // `len` bytes of `columns` from column `column` (blank-padded past the end), CP437.
  std::string at(int column, int len) const;
  // `columns` without its trailing blanks.
  std::string trimmed() const;
};

struct Page {
  std::vector<Line> lines;
};

// A form feed opens a new page: a line holding only the form feed is the page break itself and
// no line of either page. The stream begins in normal print; a mode holds until the next code,
// across lines and pages. An unterminated last line is kept.
std::vector<Page> decode(std::string_view stream);

// The pages for a reader: a heading per page, then each line as on paper with its print mode
// in the margin ("C | ..."); a mode that changes before further text on the same line is shown
// where it changes, as "{E}".
std::string render(const std::vector<Page>& pages);

}  // namespace common::printout
