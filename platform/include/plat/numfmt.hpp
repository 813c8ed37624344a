// Numbers as text, the way the old runtime read and wrote them: VAL, STR$, PRINT and
// PRINT USING with numeric pictures. Pure functions, no locale: the decimal point is always '.'.
//
// Reading (text_value, the old VAL):
//   - blanks are skipped before the number and also inside it, as the old runtime did
//     ("1 234" is 1234, "- 5" is -5, "1.5 E 2" is 150); only the blank counts, not tab or other
//     control characters;
//   - an optional sign, digits with at most one decimal point, then an optional exponent: E, e,
//     D or d, an optional sign and digits (a letter without digits after it adds nothing);
//   - reading stops at the first character that cannot continue the number; text without a
//     digit before that point is 0 ("", "-", ".", "ABC", "&H10");
//   - the value is the 8-byte real nearest to the decimal read; beyond the 8-byte range it is
//     the largest 8-byte real with its sign (the old runtime's overflow value), below the
//     smallest normal magnitude it is 0. A zero is always +0.
//
// Writing (number_text, the old STR$ without its sign blank):
//   - P significant digits: 7 for a 4-byte real (the value is first taken as a 4-byte real),
//     16 for an 8-byte real. The digits are those of the shortest decimal that reads back as
//     the same real when that one has at most P digits (so 9.3 is "9.3" and not
//     "9.300000000000001"); otherwise the real rounded to P digits, half away from zero.
//   - Plain form when it needs at most P digit positions, counting the zeros between the point
//     and the first digit: "12", "-3.5", ".5", "-.25", ".0000001" (single), "1234567".
//     Otherwise exponent form: first digit, the other digits after a point, then "E" (4-byte)
//     or "D" (8-byte), the exponent's sign and at least two digits: "1E+07", "1.234568E+07",
//     "1E-08", "3.333333E-02", "1D+16", "1D-17". Both forms read back through text_value.
//   - "-" for negatives, no blank for positives, "0" for a zero of either sign.
//   - Not-a-number and infinities (never stored by the system, but a damaged record can hold
//     the bytes) are "NaN", "Inf" and "-Inf"; they read back as 0.
//
// PRINT USING (format_using), numeric pictures only:
//   - A field is '#' followed by further '#' and ',' (a ',' only when a '#' or '.' follows it),
//     then optionally '.' and '#'s; or '.' followed by '#'s. Every '#' and ',' left of the point
//     is one position; any ',' there turns on thousands separators (a separator also takes a
//     position). Everything else in the picture is copied as it is: letters, blanks, '%', '$',
//     ':', and a '.' or ',' that does not belong to a field. '+', '-', "**", "$$", "^^^^" and
//     the string fields of the old runtime have no special meaning here.
//   - The fields take the values in order. When the values run out, output stops at the next
//     field; with no values, the text up to the first field. When values remain at the end of
//     the picture it is used again from its start (the old runtime's rule); a picture without a
//     field is copied once and the values are ignored.
//   - The decimal a value stands for is the shortest one that reads back as the same real; a
//     value that is exactly a 4-byte real of magnitude below 16,777,216 is taken as that 4-byte
//     real (so 2.675 held as a 4-byte real is 2.675 and not 2.67499995...). That decimal is
//     rounded half away from zero to the field's decimals.
//   - A negative value takes one position for its '-'. Below 1 in magnitude a "0" stands before
//     the point when a position is left for it ("##.##" of .5 is " 0.50", "#.##" of -.5 is
//     "-.50"). A value that rounds to zero shows no sign.
//   - A value that does not fit is printed in full after a '%': "%1234.50", "%-123.00",
//     "%1,234,567". Not-a-number and infinities are "%NaN", "%Inf", "%-Inf".
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

double text_value(std::string_view s);

std::string number_text(double v, bool single_precision);
// number_text added at the end of `out`.
void append_number_text(std::string& out, double v, bool single_precision);

// The PRINT form: a blank or "-", the digits of number_text, one trailing blank (53 -> " 53 ").
std::string number_with_blanks(double v, bool single_precision = false);

std::string format_using(std::string_view picture, std::span<const double> values);

// A picture read once, for a report that formats many values with it: the same text as
// format_using, added at the end of a line being made. The picture's text must outlive it.
class NumericPicture {
 public:
  explicit NumericPicture(std::string_view picture);
  void append(std::string& out, std::span<const double> values) const;
  void append(std::string& out, double v) const { append(out, std::span<const double>(&v, 1)); }
  std::string format(double v) const;

 private:
  struct Field {
    int int_positions = 0;  // '#' and ',' left of the point
    bool thousands = false;
    bool point = false;
    int decimals = 0;
    void append(std::string& out, double v) const;
  };
  struct Segment {
    bool is_field = false;
    std::string_view literal;
    Field field;
  };
  std::vector<Segment> segments_;
  bool has_field_ = false;
};
std::string format_using(std::string_view picture, std::initializer_list<double> values);

}  // namespace plat
