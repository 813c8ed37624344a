// The old runtime's number conversions. Everything goes through one small decimal type (digits
// and a power of ten) so that rounding is done on decimal digits, never on binary fractions:
// a value typed as 2.675 rounds to 2.68 as the user expects, and results do not depend on the
// C locale or the floating-point environment (std::to_chars and std::from_chars only).
#include "plat/numfmt.hpp"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace plat {
namespace {

// value = (neg ? -1 : 1) × d1.d2d3... × 10^exp; digits has no leading or trailing '0', and is
// empty for zero. Held in place (an 8-byte real's exact value has at most 767 significant
// digits), so that formatting a number allocates nothing.
struct Decimal {
  static constexpr int kCapacity = 800;
  bool neg = false;
  int n = 0;
  int exp = 0;
  char digits[kCapacity];

  bool zero() const { return n == 0; }
  void clear() {
    neg = false;
    n = 0;
    exp = 0;
  }
  // The digit standing for 10^place, '0' outside the held digits.
  char digit_at(int place) const {
    long long i = static_cast<long long>(exp) - place;
    return i >= 0 && i < n ? digits[static_cast<std::size_t>(i)] : '0';
  }
  void drop_trailing_zeros() {
    while (n > 0 && digits[n - 1] == '0') --n;
  }
};

// Parses the scientific text of std::to_chars ("-d.ddde+xx").
void from_scientific(const char* first, const char* last, Decimal& d) {
  d.clear();
  const char* p = first;
  if (p < last && *p == '-') {
    d.neg = true;
    ++p;
  }
  for (; p < last && *p != 'e'; ++p)
    if (*p != '.' && d.n < Decimal::kCapacity) d.digits[d.n++] = *p;
  int e = 0;
  if (p < last) std::from_chars(p + (p[1] == '+' ? 2 : 1), last, e);
  int lead = 0;
  while (lead < d.n && d.digits[lead] == '0') ++lead;
  if (lead == d.n) {
    d.clear();
    return;
  }
  if (lead > 0) {  // to_chars never writes a leading zero for a non-zero value
    std::memmove(d.digits, d.digits + lead, static_cast<std::size_t>(d.n - lead));
    d.n -= lead;
  }
  d.exp = e - lead;
  d.drop_trailing_zeros();
}

// The shortest decimal that reads back as x (as a 4-byte real for the float overload).
template <class Real>
void shortest(Real x, Decimal& d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  from_scientific(buf, r.ptr, d);
}

// The exact decimal value of x. x = M × 2^E with M below 2^53: for E < 0 its digits are those of
// M × 5^-E, at most 17 + 0.699 × -E of them; an integer has at most 309. Asking to_chars for
// just that many keeps the conversion short for the amounts the programs hold.
void exact(double x, Decimal& d) {
  int e2 = 0;
  (void)std::frexp(x, &e2);
  const int E = e2 - 53;
  int precision = E >= 0 ? 330 : 18 + static_cast<int>(std::ceil(0.69897000433601886 * -E));
  if (precision > 770) precision = 770;
  char buf[Decimal::kCapacity + 16];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision);
  from_scientific(buf, r.ptr, d);
}

// Keeps the digits down to 10^lowest_place and rounds half away from zero.
void round_at_place(Decimal& d, int lowest_place) {
  if (d.zero()) return;
  long long keep = static_cast<long long>(d.exp) - lowest_place + 1;
  if (keep >= d.n) return;
  if (keep < 0) {
    d.clear();
    return;
  }
  bool up = d.digits[keep] >= '5';
  d.n = static_cast<int>(keep);
  if (up) {
    int i = d.n;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      std::memmove(d.digits + 1, d.digits, static_cast<std::size_t>(d.n));
      d.digits[0] = '1';
      ++d.n;
      ++d.exp;
    } else {
      ++d.digits[i - 1];
    }
  }
  d.drop_trailing_zeros();
  if (d.zero()) d.clear();
}

void round_to_digits(Decimal& d, int significant) { round_at_place(d, d.exp - significant + 1); }

const char* non_finite_text(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// The whole part's digits (nothing when it is 0).
void append_whole_digits(std::string& out, const Decimal& d) {
  if (!d.zero())
    for (int place = d.exp; place >= 0; --place) out.push_back(d.digit_at(place));
}

// ---- PRINT USING pictures ----

// The decimal a shown value stands for. A value that is exactly a 4-byte real (below 2^24,
// where such reals still carry fractions) is taken at the 4-byte real's own shortest decimal:
// the programs hold many amounts and percentages as 4-byte reals and hand them over widened.
void shown_decimal(double v, Decimal& d) {
  if (std::fabs(v) < 16777216.0 && static_cast<double>(static_cast<float>(v)) == v)
    shortest(static_cast<float>(v), d);
  else
    shortest(v, d);
}

}  // namespace

void NumericPicture::Field::append(std::string& out, double v) const {
  if (!std::isfinite(v)) {
    out += '%';
    out += non_finite_text(v);
    return;
  }
  Decimal d;
  shown_decimal(v, d);
  round_at_place(d, -decimals);
  const bool neg = d.neg && !d.zero();
  // The body: sign and whole digits (with separators), built right to left.
  char body[Decimal::kCapacity * 2];
  int len = 0;
  char* end = body + sizeof body;
  if (!d.zero() && d.exp >= 0) {
    int count = 0;
    for (int place = 0; place <= d.exp; ++place) {
      if (thousands && count > 0 && count % 3 == 0) end[-++len] = ',';
      end[-++len] = d.digit_at(place);
      ++count;
    }
  }
  const bool whole_zero = len == 0;
  if (whole_zero && int_positions - (neg ? 1 : 0) >= 1) end[-++len] = '0';
  if (neg) end[-++len] = '-';
  if (len > int_positions)
    out += '%';
  else
    out.append(static_cast<std::size_t>(int_positions - len), ' ');
  out.append(end - len, static_cast<std::size_t>(len));
  if (point) {
    out += '.';
    for (int k = 1; k <= decimals; ++k) out.push_back(d.digit_at(-k));
  }
}

NumericPicture::NumericPicture(std::string_view pic) {
  std::size_t i = 0, n = pic.size();
  auto at = [&](std::size_t k) { return k < n ? pic[k] : '\0'; };
  auto literal = [&](std::size_t from, std::size_t to) {
    if (to > from) segments_.push_back(Segment{false, pic.substr(from, to - from), Field{}});
  };
  std::size_t run = 0;  // start of the literal text being collected
  while (i < n) {
    bool starts = pic[i] == '#' || (pic[i] == '.' && at(i + 1) == '#');
    if (!starts) {
      ++i;
      continue;
    }
    literal(run, i);
    Field f;
    while (at(i) == '#' || (at(i) == ',' && f.int_positions > 0 && (at(i + 1) == '#' || at(i + 1) == '.'))) {
      if (pic[i] == ',') f.thousands = true;
      ++f.int_positions;
      ++i;
    }
    if (at(i) == '.') {
      f.point = true;
      ++i;
      while (at(i) == '#') {
        ++f.decimals;
        ++i;
      }
    }
    segments_.push_back(Segment{true, {}, f});
    has_field_ = true;
    run = i;
  }
  literal(run, n);
}

void NumericPicture::append(std::string& out, std::span<const double> values) const {
  std::size_t next = 0;
  do {
    for (const Segment& s : segments_) {
      if (!s.is_field) {
        out += s.literal;
        continue;
      }
      if (next == values.size()) return;
      s.field.append(out, values[next++]);
    }
  } while (has_field_ && next < values.size());
}

std::string NumericPicture::format(double v) const {
  std::string out;
  append(out, std::span<const double>(&v, 1));
  return out;
}

double text_value(std::string_view s) {
  std::size_t i = 0, n = s.size();
  auto skip_blanks = [&] {
    while (i < n && s[i] == ' ') ++i;
  };
  auto is_digit = [&] { return i < n && s[i] >= '0' && s[i] <= '9'; };

  skip_blanks();
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  std::string mantissa;  // significant digits, leading zeros dropped
  long long scale = 0;   // value = mantissa × 10^scale
  bool point = false;
  for (;;) {
    skip_blanks();
    if (is_digit()) {
      if (!(mantissa.empty() && s[i] == '0')) mantissa.push_back(s[i]);
      if (point) --scale;
      ++i;
    } else if (i < n && s[i] == '.' && !point) {
      point = true;
      ++i;
    } else {
      break;
    }
  }
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    skip_blanks();
    bool exp_neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      exp_neg = s[i] == '-';
      ++i;
    }
    long long e = 0;
    for (;;) {
      skip_blanks();
      if (!is_digit()) break;
      if (e < 100000) e = e * 10 + (s[i] - '0');  // far past any real's range already
      ++i;
    }
    scale += exp_neg ? -e : e;
  }
  if (mantissa.empty()) return 0.0;

  // An order of magnitude far outside the 8-byte range needs no conversion (and keeps the
  // exponent text short).
  long long magnitude = static_cast<long long>(mantissa.size()) - 1 + scale;
  double value = 0.0;
  if (magnitude > 400) {
    value = DBL_MAX;
  } else if (magnitude >= -400) {
    std::string text = mantissa + "e" + std::to_string(scale);
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range) value = magnitude > 0 ? DBL_MAX : 0.0;
    if (std::isinf(value)) value = DBL_MAX;
  }
  if (value < DBL_MIN) return 0.0;
  return neg ? -value : value;
}

void append_number_text(std::string& out, double v, bool single_precision) {
  if (!std::isfinite(v)) {
    out += non_finite_text(v);
    return;
  }
  if (v == 0) {
    out += '0';
    return;
  }
  const int digits = single_precision ? 7 : 16;
  Decimal d;
  if (single_precision && std::fabs(v) <= FLT_MAX) {
    float f = static_cast<float>(v);
    if (f == 0) {
      out += '0';
      return;
    }
    shortest(f, d);
    if (d.n > digits) {
      exact(f, d);
      round_to_digits(d, digits);
    }
  } else {
    shortest(v, d);
    if (d.n > digits) {
      exact(v, d);
      round_to_digits(d, digits);
    }
  }

  if (d.neg) out += '-';
  const int n = d.n;
  bool plain = d.exp >= 0 ? d.exp + 1 <= digits : -d.exp - 1 + n <= digits;
  if (plain) {
    append_whole_digits(out, d);
    if (n > d.exp + 1) {
      out.push_back('.');
      for (int place = -1; place >= d.exp - n + 1; --place) out.push_back(d.digit_at(place));
    }
    return;
  }
  out.push_back(d.digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(d.digits + 1, static_cast<std::size_t>(n - 1));
  }
  out.push_back(single_precision ? 'E' : 'D');
  out.push_back(d.exp < 0 ? '-' : '+');
  const int e = d.exp < 0 ? -d.exp : d.exp;
  if (e < 10) out.push_back('0');
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, e);
  out.append(buf, r.ptr);
}

std::string number_text(double v, bool single_precision) {
  std::string out;
  append_number_text(out, v, single_precision);
  return out;
}

std::string number_with_blanks(double v, bool single_precision) {
  std::string t = number_text(v, single_precision);
  return (t[0] == '-' ? t : " " + t) + " ";
}

std::string format_using(std::string_view picture, std::span<const double> values) {
  std::string out;
  NumericPicture(picture).append(out, values);
  return out;
}

std::string format_using(std::string_view picture, std::initializer_list<double> values) {
  return format_using(picture, std::span<const double>(values.begin(), values.size()));
}

}  // namespace plat
