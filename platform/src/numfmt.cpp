// The old runtime's number conversions. Everything goes through one small decimal type (digits
// and a power of ten) so that rounding is done on decimal digits, never on binary fractions:
// a value typed as 2.675 rounds to 2.68 as the user expects, and results do not depend on the
// C locale or the floating-point environment (std::to_chars and std::from_chars only).
#include "plat/numfmt.hpp"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace plat {
namespace {

// value = (neg ? -1 : 1) × d1.d2d3... × 10^exp; digits has no leading or trailing '0', and is
// empty for zero.
struct Decimal {
  bool neg = false;
  std::string digits;
  int exp = 0;

  bool zero() const { return digits.empty(); }
  // The digit standing for 10^place, '0' outside the held digits.
  char digit_at(int place) const {
    long long i = static_cast<long long>(exp) - place;
    return i >= 0 && i < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
  }
};

// Parses the scientific text of std::to_chars ("-d.ddde+xx").
Decimal from_scientific(const char* first, const char* last) {
  Decimal d;
  const char* p = first;
  if (p < last && *p == '-') {
    d.neg = true;
    ++p;
  }
  for (; p < last && *p != 'e'; ++p)
    if (*p != '.') d.digits.push_back(*p);
  int e = 0;
  if (p < last) std::from_chars(p + (p[1] == '+' ? 2 : 1), last, e);
  std::size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) return Decimal{};
  d.digits.erase(0, lead);  // to_chars never writes a leading zero for a non-zero value
  d.exp = e - static_cast<int>(lead);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// The shortest decimal that reads back as x (as a 4-byte real for the float overload).
template <class Real>
Decimal shortest(Real x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  return from_scientific(buf, r.ptr);
}

// The exact decimal value of x: an 8-byte real has at most 767 significant digits.
Decimal exact(double x) {
  char buf[800];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 770);
  return from_scientific(buf, r.ptr);
}

// Keeps the digits down to 10^lowest_place and rounds half away from zero.
Decimal round_at_place(Decimal d, int lowest_place) {
  if (d.zero()) return d;
  long long keep = static_cast<long long>(d.exp) - lowest_place + 1;
  if (keep >= static_cast<long long>(d.digits.size())) return d;
  if (keep < 0) return Decimal{};
  bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    } else {
      ++d.digits[i - 1];
    }
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.zero()) d = Decimal{};
  return d;
}

Decimal round_to_digits(const Decimal& d, int significant) { return round_at_place(d, d.exp - significant + 1); }

std::string non_finite_text(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// The whole part's digits ("" when it is 0).
std::string whole_digits(const Decimal& d) {
  std::string s;
  if (!d.zero())
    for (int place = d.exp; place >= 0; --place) s.push_back(d.digit_at(place));
  return s;
}

// ---- PRINT USING pictures ----

struct Field {
  int int_positions = 0;  // '#' and ',' left of the point
  bool thousands = false;
  bool point = false;
  int decimals = 0;
};

struct Segment {
  bool is_field = false;
  std::string literal;
  Field field;
};

std::vector<Segment> parse_picture(std::string_view pic) {
  std::vector<Segment> out;
  auto literal = [&out](char c) {
    if (out.empty() || out.back().is_field) out.push_back(Segment{});
    out.back().literal.push_back(c);
  };
  std::size_t i = 0, n = pic.size();
  auto at = [&](std::size_t k) { return k < n ? pic[k] : '\0'; };
  while (i < n) {
    bool starts = pic[i] == '#' || (pic[i] == '.' && at(i + 1) == '#');
    if (!starts) {
      literal(pic[i++]);
      continue;
    }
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
    Segment s;
    s.is_field = true;
    s.field = f;
    out.push_back(std::move(s));
  }
  return out;
}

// The decimal a shown value stands for. A value that is exactly a 4-byte real (below 2^24,
// where such reals still carry fractions) is taken at the 4-byte real's own shortest decimal:
// the programs hold many amounts and percentages as 4-byte reals and hand them over widened.
Decimal shown_decimal(double v) {
  if (std::fabs(v) < 16777216.0 && static_cast<double>(static_cast<float>(v)) == v)
    return shortest(static_cast<float>(v));
  return shortest(v);
}

std::string with_thousands(const std::string& digits) {
  std::string s;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s.push_back(',');
    s.push_back(digits[i]);
  }
  return s;
}

std::string format_field(const Field& f, double v) {
  if (!std::isfinite(v)) return "%" + non_finite_text(v);
  Decimal d = round_at_place(shown_decimal(v), -f.decimals);
  bool neg = d.neg && !d.zero();
  std::string whole = whole_digits(d);
  std::string fraction;
  for (int k = 1; k <= f.decimals; ++k) fraction.push_back(d.digit_at(-k));
  std::string tail = f.point ? "." + fraction : std::string();

  std::string body = f.thousands ? with_thousands(whole) : whole;
  if (whole.empty() && f.int_positions - (neg ? 1 : 0) >= 1) body = "0";
  if (neg) body.insert(body.begin(), '-');
  if (static_cast<int>(body.size()) > f.int_positions) return "%" + body + tail;
  return std::string(static_cast<std::size_t>(f.int_positions) - body.size(), ' ') + body + tail;
}

}  // namespace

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

std::string number_text(double v, bool single_precision) {
  if (!std::isfinite(v)) return non_finite_text(v);
  if (v == 0) return "0";
  const int digits = single_precision ? 7 : 16;
  Decimal d;
  if (single_precision && std::fabs(v) <= FLT_MAX) {
    float f = static_cast<float>(v);
    if (f == 0) return "0";
    d = shortest(f);
    if (static_cast<int>(d.digits.size()) > digits) d = round_to_digits(exact(f), digits);
  } else {
    d = shortest(v);
    if (static_cast<int>(d.digits.size()) > digits) d = round_to_digits(exact(v), digits);
  }

  std::string out = d.neg ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  bool plain = d.exp >= 0 ? d.exp + 1 <= digits : -d.exp - 1 + n <= digits;
  if (plain) {
    out += whole_digits(d);
    if (n > d.exp + 1) {
      out.push_back('.');
      for (int place = -1; place >= d.exp - n + 1; --place) out.push_back(d.digit_at(place));
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (n > 1) out += "." + d.digits.substr(1);
  out.push_back(single_precision ? 'E' : 'D');
  out.push_back(d.exp < 0 ? '-' : '+');
  std::string e = std::to_string(d.exp < 0 ? -d.exp : d.exp);
  if (e.size() < 2) e.insert(e.begin(), '0');
  return out + e;
}

std::string number_with_blanks(double v, bool single_precision) {
  std::string t = number_text(v, single_precision);
  return (t[0] == '-' ? t : " " + t) + " ";
}

std::string format_using(std::string_view picture, std::span<const double> values) {
  std::vector<Segment> segments = parse_picture(picture);
  bool has_field = false;
  for (const Segment& s : segments) has_field = has_field || s.is_field;

  std::string out;
  std::size_t next = 0;
  do {
    for (const Segment& s : segments) {
      if (!s.is_field) {
        out += s.literal;
        continue;
      }
      if (next == values.size()) return out;
      out += format_field(s.field, values[next++]);
    }
  } while (has_field && next < values.size());
  return out;
}

std::string format_using(std::string_view picture, std::initializer_list<double> values) {
  return format_using(picture, std::span<const double>(values.begin(), values.size()));
}

}  // namespace plat
