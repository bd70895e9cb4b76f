/*
 * Scans the text of a real into its sign, digits and power of ten, and the text of an integer into
 * a 32-bit value with a flag for range. Each scan reads from first up to last and gives the first
 * character after what it took, or nullptr where no number begins there. scan_real takes the
 * integer and fraction digits with take_digits, then the written exponent with scan_exponent.
 */
#include "text/decimal_scan.h"

namespace kovral {
namespace {

// Once the written exponent reaches this size, further digits are still read but no longer added,
// so it cannot overflow.
constexpr std::int64_t kLargestExponent = 1000000000;

// Bytes below '0' wrap to large values in the unsigned subtraction, so one comparison rejects both
// ends.
bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// With letter_or_sign a bare sign after the digits, as in 1.5-3, begins the exponent.
bool begins_exponent(char c, ExponentForms forms) {
  return is_exponent_letter(c) || (forms == ExponentForms::letter_or_sign && is_sign(c));
}

// Digits from p on, appended to `digits`; gives the first character after them.
const char* take_digits(const char* p, const char* last, std::uint64_t& digits) {
  for (; p < last && is_digit(*p); ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  return p;
}

// The exponent from its letter or sign on: the letter, an optional sign and
// at least one digit. Gives the first character after it, or nullptr.
const char* scan_exponent(const char* p, const char* last, std::int64_t& exponent) {
  if (is_exponent_letter(*p)) ++p;
  const bool negative = p < last && *p == '-';
  if (p < last && is_sign(*p)) ++p;
  const char* const first_digit = p;
  std::int64_t written = 0;
  for (; p < last && is_digit(*p); ++p)
    if (written < kLargestExponent) written = written * 10 + (*p - '0');
  if (p == first_digit) return nullptr;
  exponent = negative ? -written : written;
  return p;
}

}  // namespace

const char* scan_real(const char* first, const char* last, ExponentForms forms, DecimalText& real) {
  const char* p = first;
  real.negative = p < last && *p == '-';
  if (p < last && is_sign(*p)) ++p;
  real.digits = 0;
  const char* const integer_first = p;
  p = take_digits(p, last, real.digits);
  real.integer_part = std::string_view(integer_first, static_cast<std::size_t>(p - integer_first));
  real.fraction_part = std::string_view();
  if (p < last && *p == '.') {
    const char* const fraction_first = ++p;
    p = take_digits(p, last, real.digits);
    real.fraction_part = std::string_view(fraction_first, static_cast<std::size_t>(p - fraction_first));
  }
  // A lone sign or a lone point has no digits and is no real.
  if (real.digit_count() == 0) return nullptr;
  std::int64_t written = 0;
  if (p < last && begins_exponent(*p, forms)) {
    p = scan_exponent(p, last, written);
    if (p == nullptr) return nullptr;
  }
  // Example: 12.5E3 gives digits 125 with one fraction digit, so the exponent is 3 - 1 = 2.
  real.exponent = written - static_cast<std::int64_t>(real.fraction_part.size());
  return p;
}

const char* scan_integer(const char* first, const char* last, std::int32_t& value, bool& in_range) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && is_sign(*p)) ++p;
  // A negative value may reach one more than the largest positive one.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  const char* const first_digit = p;
  std::int64_t magnitude = 0;
  in_range = true;
  for (; p < last && is_digit(*p); ++p) {
    // Past the limit the magnitude stops growing, so it cannot overflow, while the remaining
    // digits are still consumed.
    if (in_range) magnitude = magnitude * 10 + (*p - '0');
    in_range = in_range && magnitude <= limit;
  }
  if (p == first_digit) return nullptr;
  if (in_range) value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return p;
}

}  // namespace kovral
