#include "text/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/float_mode.h"

namespace kovral {
namespace {

constexpr int kRealColumns = 15;

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};


std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Zero, a subnormal, or a value of the smallest normal binade: where the
// conversion's result depends on the floating-point mode.
bool near_zero(float value) { return (bits_of(value) & 0x7F800000u) <= 0x00800000u; }

bool is_subnormal(float value) {
  const std::uint32_t bits = bits_of(value);
  return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}

// std::from_chars into a float, correctly rounded also where the result is
// subnormal: such a result (and a zero) is converted again with subnormals
// kept, which the run's flush-to-zero mode would otherwise lose.
std::from_chars_result float_from_chars(const char* first, const char* last, float& value) {
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc() && !near_zero(value)) return result;
  ExactSubnormals exact;
  return std::from_chars(first, last, value, std::chars_format::general);
}

void append_right_aligned(std::string& out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width) out.append(width - text.size(), ' ');
  out.append(text);
}

// Writes "NaN", "Infinity" or "-Infinity" and returns true for a value that
// is not finite.
bool append_non_finite(std::string& out, float value) {
  if (std::isnan(value)) {
    append_right_aligned(out, "NaN", kRealColumns);
    return true;
  }
  if (std::isinf(value)) {
    append_right_aligned(out, value < 0 ? "-Infinity" : "Infinity", kRealColumns);
    return true;
  }
  return false;
}

// Scientific digits of a finite value, correctly rounded to `digits`
// significant digits: "d.ddd...e+XX" (minus zero is written as zero).
std::string_view scientific(char (&buffer)[48], float value, int digits) {
  if (value == 0.0f) value = 0.0f;
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                              std::chars_format::scientific, digits - 1);
  return std::string_view(buffer, result.ptr - buffer);
}


// E15.7 by the general conversion, exact for every value.
void append_e15_7_exact(std::string& out, float value) {
  char buffer[48];
  std::string_view digits = scientific(buffer, value, 8);
  char* e = std::strchr(buffer, 'e');
  *e = 'E';
  append_right_aligned(out, digits, kRealColumns);
}

// The eight significant digits of |value|, correctly rounded, as an integer
// from 10000000 to 99999999, with the decimal exponent of the first digit.
// The scaled value is formed in double from the exact float and an exact
// power of ten, so its error is far below the distance to the next rounding
// boundary except for values within 1e-6 of a tie; for those, and outside
// the range of exact powers of ten, it gives up (false).
bool eight_digits(float value, std::uint32_t& digits, int& exponent) {
  double x = std::fabs(static_cast<double>(value));
  if (x == 0.0) {
    digits = 0;
    exponent = 0;
    return true;
  }
  // Decimal exponent estimate from the binary exponent of the float.
  const std::uint32_t bits = bits_of(value);
  int binary_exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
  if (binary_exponent == -127) return false;  // subnormal: the general conversion
  int k = (binary_exponent * 78913) >> 18;    // floor(binary_exponent * log10(2))
  for (int attempt = 0; attempt < 2; ++attempt) {
    int shift = 7 - k;
    double scaled;
    if (shift >= 0 && shift <= 22) {
      scaled = x * kExactPowersOfTen[shift];
    } else if (shift < 0 && shift >= -22) {
      scaled = x / kExactPowersOfTen[-shift];
    } else {
      return false;
    }
    if (scaled < 1e7) {
      --k;
      continue;
    }
    if (scaled >= 1e8) {
      ++k;
      continue;
    }
    std::uint64_t n = static_cast<std::uint64_t>(scaled);  // floor: scaled is positive
    double fraction = scaled - static_cast<double>(n);
    if (std::fabs(fraction - 0.5) < 1e-6) return false;
    if (fraction > 0.5) ++n;
    if (n == 100000000) {
      n = 10000000;
      ++k;
    }
    digits = static_cast<std::uint32_t>(n);
    exponent = k;
    return true;
  }
  return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What a scan of a real finds in its text.
struct RealScan {
  bool ok = false;
  bool plain = true;  // std::from_chars takes the text as it stands
  bool exponent_positive = true;
};

// The one grammar of a real: an optional sign, digits with or without a
// point, and an optional exponent introduced by a letter (E or D, either
// case) or, where `letterless_exponent` allows it, by its sign alone.
RealScan scan_real(std::string_view text, bool letterless_exponent) {
  RealScan scan;
  const std::size_t n = text.size();
  std::size_t i = 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    scan.plain = text[i] == '-';
    ++i;
  }
  std::size_t digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (is_digit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return scan;
  if (i < n) {
    const char c = text[i];
    const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    const bool sign = c == '+' || c == '-';
    if (!letter && !(sign && letterless_exponent)) return scan;
    if (!letter || c == 'D' || c == 'd') scan.plain = false;
    if (letter) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) scan.exponent_positive = text[i++] == '+';
    std::size_t exponent_digits = 0;
    for (; i < n && is_digit(text[i]); ++i) ++exponent_digits;
    if (exponent_digits == 0 || i != n) return scan;
  }
  scan.ok = true;
  return scan;
}

// The text of a scanned real in the form std::from_chars takes: no plus
// sign before the number, the exponent introduced by 'e'.
std::string from_chars_form(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  std::size_t i = 0;
  if (text[0] == '+') i = 1;
  for (bool mantissa = true; i < text.size(); ++i) {
    const char c = text[i];
    if (mantissa && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
      out.push_back('e');
      mantissa = false;
    } else if (mantissa && i > 0 && (c == '+' || c == '-')) {
      out.push_back('e');  // a signed exponent without its letter
      out.push_back(c);
      mantissa = false;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Converts a real in from_chars form straight to single precision, correctly
// rounded. A value beyond the largest float is out of range; a value too
// small for the smallest subnormal becomes a zero of its sign.
RealConversion to_float(std::string_view text, bool exponent_positive) {
  const char* first = text.data();
  const char* last = first + text.size();
  float value = 0.0f;
  auto result = float_from_chars(first, last, value);
  if (result.ec == std::errc() && result.ptr == last) {
    if (std::isinf(value)) return {NumberStatus::out_of_range, 0.0f};
    return {NumberStatus::ok, value};
  }
  if (result.ec != std::errc::result_out_of_range) return {NumberStatus::malformed, 0.0f};
  // Decide between overflow and underflow by the magnitude in double.
  double wide = 0.0;
  auto wide_result = std::from_chars(first, last, wide, std::chars_format::general);
  bool overflow = wide_result.ec == std::errc() ? std::fabs(wide) >= 1.0 : exponent_positive;
  if (overflow) return {NumberStatus::out_of_range, 0.0f};
  return {NumberStatus::ok, text.front() == '-' ? -0.0f : 0.0f};
}

// Digits from p on, into the mantissa; gives the first character after them.
const char* add_digits(const char* p, const char* end, std::uint64_t& mantissa) {
  for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p)
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  return p;
}

}  // namespace

const char* parse_plain_real(const char* first, const char* last, float& value) {
  const char* p = first;
  const char* const end = last;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;  // wraps beyond 19 digits, which are refused below
  const char* const integer_digits = p;
  p = add_digits(p, end, mantissa);
  std::ptrdiff_t digits = p - integer_digits;
  int exponent = 0;
  if (p < end && *p == '.') {
    const char* const fraction_digits = ++p;
    p = add_digits(p, end, mantissa);
    digits += p - fraction_digits;
    exponent = -static_cast<int>(p - fraction_digits);
  }
  if (digits == 0 || digits > 19) return nullptr;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    const bool exponent_negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    std::uint64_t written = 0;
    const char* const exponent_digits = p;
    p = add_digits(p, end, written);
    if (p == exponent_digits || p - exponent_digits > 3) return nullptr;
    exponent += exponent_negative ? -static_cast<int>(written) : static_cast<int>(written);
  }
  if (mantissa == 0) {
    value = negative ? -0.0f : 0.0f;
    return p;
  }
  // The digits and the power of ten must be exact in double.
  if (mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return nullptr;
  double wide = static_cast<double>(mantissa);
  wide = exponent < 0 ? wide / kExactPowersOfTen[-exponent] : wide * kExactPowersOfTen[exponent];
  std::uint64_t bits;
  std::memcpy(&bits, &wide, sizeof bits);
  constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;  // the bits a float has not
  if ((bits & kBelowFloat) == (std::uint64_t{1} << 28)) return nullptr;
  const float single = static_cast<float>(wide);
  if (near_zero(single) || std::isinf(single)) return nullptr;
  value = negative ? -single : single;
  return p;
}

namespace {

RealConversion convert_real(std::string_view text, bool letterless_exponent) {
  // The fast path checks the common form itself; anything else is scanned.
  float value = 0.0f;
  if (parse_plain_real(text.data(), text.data() + text.size(), value) == text.data() + text.size())
    return {NumberStatus::ok, value};
  const RealScan scan = scan_real(text, letterless_exponent);
  if (!scan.ok) return {NumberStatus::malformed, 0.0f};
  // The other forms std::from_chars takes are converted without a copy.
  if (scan.plain) return to_float(text, scan.exponent_positive);
  return to_float(from_chars_form(text), scan.exponent_positive);
}

std::optional<float> non_finite_form(std::string_view text) {
  if (text == "NaN") return std::nanf("");
  if (text == "Infinity" || text == "+Infinity") return HUGE_VALF;
  if (text == "-Infinity") return -HUGE_VALF;
  return std::nullopt;
}

}  // namespace

void append_e15_7(std::string& out, float value) {
  if (append_non_finite(out, value)) return;
  if (is_subnormal(value)) {
    ExactSubnormals exact;
    append_e15_7_exact(out, value);
    return;
  }
  std::uint32_t digits;
  int exponent;
  if (!eight_digits(value, digits, exponent)) {
    append_e15_7_exact(out, value);
    return;
  }
  char field[15];
  std::memset(field, ' ', sizeof field);
  char* p = field + 15;
  int magnitude = exponent < 0 ? -exponent : exponent;
  *--p = static_cast<char>('0' + magnitude % 10);
  *--p = static_cast<char>('0' + magnitude / 10);
  *--p = exponent < 0 ? '-' : '+';
  *--p = 'E';
  for (int i = 0; i < 7; ++i) {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  *--p = '.';
  *--p = static_cast<char>('0' + digits);
  if (value < 0.0f) *--p = '-';  // not for minus zero
  out.append(field, sizeof field);
}

void append_free_real(std::string& out, float value) {
  if (append_non_finite(out, value)) return;
  char buffer[48];
  std::string_view text = scientific(buffer, value, 7);
  std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  if (value == 0.0f || exponent < -1 || exponent > 6) {
    append_e15_7(out, value);
    return;
  }
  // The seven significant digits without sign and point.
  bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(0, e))
    if (is_digit(c)) digits.push_back(c);
  std::string fixed = negative ? "-" : "";
  if (exponent == -1) {
    fixed += "0.";
    fixed += digits;
  } else {
    fixed.append(digits, 0, exponent + 1);
    fixed += '.';
    fixed.append(digits, exponent + 1, std::string::npos);
  }
  append_right_aligned(out, fixed, 11);
  out.append(4, ' ');
}

void append_int(std::string& out, std::int32_t value, int width) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, result.ptr - buffer);
  if (static_cast<int>(text.size()) > width) {
    out.append(width, '*');
    return;
  }
  append_right_aligned(out, text, width);
}

RealConversion convert_field_real(std::string_view blank_free, NonFinite non_finite) {
  if (blank_free.empty()) return {NumberStatus::ok, 0.0f};
  if (non_finite == NonFinite::accepted)
    if (auto special = non_finite_form(blank_free)) return {NumberStatus::ok, *special};
  return convert_real(blank_free, true);
}

RealConversion convert_free_real(std::string_view token) {
  return convert_real(token, false);
}

IntConversion convert_integer(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i == token.size()) return {NumberStatus::malformed, 0};
  for (std::size_t k = i; k < token.size(); ++k)
    if (!is_digit(token[k])) return {NumberStatus::malformed, 0};
  // Accumulate the magnitude with an overflow guard; a negative value may
  // reach one more than the largest positive value.
  std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (std::size_t k = i; k < token.size(); ++k) {
    magnitude = magnitude * 10 + (token[k] - '0');
    if (magnitude > limit) return {NumberStatus::out_of_range, 0};
  }
  return {NumberStatus::ok, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

}  // namespace kovral
