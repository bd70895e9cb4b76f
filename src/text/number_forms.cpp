#include "text/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/float_mode.h"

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
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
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

// x * 10^shift in double, rounded once; false where 10^shift is not exact.
bool scale_by_power_of_ten(double x, int shift, double& scaled) {
  if (shift >= 0 && shift <= 22) {
    scaled = x * kExactPowersOfTen[shift];
    return true;
  }
  if (shift < 0 && shift >= -22) {
    scaled = x / kExactPowersOfTen[-shift];
    return true;
  }
  return false;
}

// A positive scaled value rounded to the nearest integer; false within 1e-6
// of a tie, where the rounding error of the scaling could decide.
bool round_scaled(double scaled, std::uint64_t& n) {
  n = static_cast<std::uint64_t>(scaled);  // floor: scaled is positive
  const double fraction = scaled - static_cast<double>(n);
  if (std::fabs(fraction - 0.5) < 1e-6) return false;
  if (fraction > 0.5) ++n;
  return true;
}

// The eight significant digits of |value|, correctly rounded, as an integer
// from 10000000 to 99999999, with the decimal exponent of the first digit.
// The scaled value is formed in double from the exact float and an exact
// power of ten, so its error is far below the distance to the next rounding
// boundary except for values within 1e-6 of a tie; for those, and outside
// the range of exact powers of ten, it gives up (false).
bool eight_digits(float value, std::uint32_t& digits, int& exponent) {
  const double x = std::fabs(static_cast<double>(value));
  if (x == 0.0) {
    digits = 0;
    exponent = 0;
    return true;
  }
  const int binary_exponent = static_cast<int>((bits_of(value) >> 23) & 0xFF) - 127;
  if (binary_exponent == -127) return false;  // subnormal: the general conversion
  // The decimal exponent from the binary one. 78913 / 2^18 is log10(2) to
  // within 8e-7, so (e * 78913) >> 18 equals floor(e * log10(2)) exactly for
  // every e from -1650 to 1650 (checked against exact powers of two and ten);
  // a float's binary exponents, -126 to 127, lie far inside. That is the
  // decimal exponent of 2^e; the value lies from 2^e to below 2^(e+1), less
  // than ten times more, so its own decimal exponent is k or k + 1, and the
  // second attempt takes the one step up. Where the once rounded scaled value
  // lands on the wrong side of 1e8, the attempts run out and the general
  // conversion decides.
  int k = (binary_exponent * 78913) >> 18;
  for (int attempt = 0; attempt < 2; ++attempt) {
    double scaled;
    if (!scale_by_power_of_ten(x, 7 - k, scaled)) return false;
    if (scaled < 1e7 || scaled >= 1e8) {
      k += scaled < 1e7 ? -1 : 1;
      continue;
    }
    std::uint64_t n;
    if (!round_scaled(scaled, n)) return false;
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

// The exact fast value of a scanned real. Where its digits form an integer
// of at most 2^53 (19 digits at most, so none was lost) and its power of ten
// lies within 22 of them, both are exact in double, so one double
// multiplication or division rounds correctly; the result lies from 1e-22 to
// below 2^53 * 1e22, a normal float, so rounding that double to single
// precision gives the correctly rounded float, unless the double lies exactly
// halfway between two floats (a midpoint is itself a double, so any other
// double lies on the same side of it as the exact value). Gives false where
// it cannot be sure, and the general path decides. It reads the node records
// of the largest B file in less than half the time.
bool exact_value(const DecimalText& real, float& value) {
  if (real.digit_count() > 19) return false;
  if (real.digits == 0) {
    value = real.negative ? -0.0f : 0.0f;
    return true;
  }
  if (real.digits > (std::uint64_t{1} << 53) || real.exponent < -22 || real.exponent > 22) return false;
  const int exponent = static_cast<int>(real.exponent);
  double wide = static_cast<double>(real.digits);
  wide = exponent < 0 ? wide / kExactPowersOfTen[-exponent] : wide * kExactPowersOfTen[exponent];
  std::uint64_t bits;
  std::memcpy(&bits, &wide, sizeof bits);
  constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;  // the bits a float has not
  if ((bits & kBelowFloat) == (std::uint64_t{1} << 28)) return false;
  const float single = static_cast<float>(wide);
  value = real.negative ? -single : single;
  return true;
}

// The decimal exponent of a scanned real's first significant digit (its
// magnitude lies from 10^k to below 10^(k+1)); false for a zero.
bool leading_exponent(const DecimalText& real, std::int64_t& k) {
  const std::int64_t point = real.exponent + static_cast<std::int64_t>(real.fraction_part().size());
  const std::size_t in_integer = real.integer_part().find_first_not_of('0');
  if (in_integer != std::string_view::npos) {
    k = point + static_cast<std::int64_t>(real.integer_part().size() - in_integer) - 1;
    return true;
  }
  const std::size_t in_fraction = real.fraction_part().find_first_not_of('0');
  if (in_fraction == std::string_view::npos) return false;
  k = point - static_cast<std::int64_t>(in_fraction) - 1;
  return true;
}

// A scanned real in the form std::from_chars takes: its sign, its digits
// around the point and its written exponent after 'e'.
std::string library_form(const DecimalText& real) {
  std::string text;
  text.reserve(real.digit_count() + 24);
  if (real.negative) text.push_back('-');
  text.append(real.integer_part());
  text.push_back('.');
  text.append(real.fraction_part());
  text.push_back('e');
  text.append(std::to_string(real.exponent + static_cast<std::int64_t>(real.fraction_part().size())));
  return text;
}

// The general value of a scanned real, correctly rounded straight to single
// precision. Its range is decided by its magnitude: from 1e39 on it lies
// beyond the largest float, below 1e-46 it is less than half the smallest
// subnormal and becomes a zero of its sign; in between the correctly
// rounding library conversion decides, and where it finds the result out of
// range, a magnitude of at least 1 overflowed and a smaller one underflowed.
// Kept out of line, and given a copy of the scan made on its own path: the
// fast path then keeps the scan in registers (held in memory for this call,
// it made the read of the node records a quarter slower).
[[gnu::noinline]] RealConversion general_value(const DecimalText& real) {
  const float zero = real.negative ? -0.0f : 0.0f;
  std::int64_t k = 0;
  if (!leading_exponent(real, k) || k < -46) return {NumberStatus::ok, zero};
  if (k > 38) return {NumberStatus::out_of_range, 0.0f};
  const std::string text = library_form(real);
  float value = 0.0f;
  const auto result = float_from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range)
    return k >= 0 ? RealConversion{NumberStatus::out_of_range, 0.0f} : RealConversion{NumberStatus::ok, zero};
  if (result.ec != std::errc()) return {NumberStatus::malformed, 0.0f};
  if (std::isinf(value)) return {NumberStatus::out_of_range, 0.0f};
  return {NumberStatus::ok, value};
}

}  // namespace

const char* read_real(const char* first, const char* last, ExponentForms forms, float& value, NumberStatus& status) {
  DecimalText real;
  const char* const end = scan_real(first, last, forms, real);
  if (end == nullptr) return nullptr;
  if (exact_value(real, value)) {
    status = NumberStatus::ok;
    return end;
  }
  const DecimalText copy = real;
  const RealConversion general = general_value(copy);
  status = general.status;
  value = general.value;
  return end;
}

namespace {

// A real that must fill the whole text.
RealConversion convert_real(std::string_view text, ExponentForms forms) {
  const char* const last = text.data() + text.size();
  RealConversion result{NumberStatus::malformed, 0.0f};
  const char* const end = read_real(text.data(), last, forms, result.value, result.status);
  if (end == nullptr || end != last) return {NumberStatus::malformed, 0.0f};
  return result;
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
  return convert_real(blank_free, ExponentForms::letter_or_sign);
}

RealConversion convert_free_real(std::string_view token) { return convert_real(token, ExponentForms::letter); }

IntConversion convert_integer(std::string_view token) {
  const char* const last = token.data() + token.size();
  std::int32_t value = 0;
  bool in_range = false;
  const char* const end = scan_integer(token.data(), last, value, in_range);
  if (end == nullptr || end != last) return {NumberStatus::malformed, 0};
  if (!in_range) return {NumberStatus::out_of_range, 0};
  return {NumberStatus::ok, value};
}

}  // namespace kovral
