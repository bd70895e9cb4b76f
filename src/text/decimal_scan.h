// The grammar of the program's numbers, scanned once: a real into its sign,
// its digits and its power of ten, an integer into its value. The scan only
// recognises; what a real's digits are worth is worked out in number_forms.
// The scans are defined here and always inlined: the reader of a large
// file's records then runs through them without a call per value.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovral {

// How an exponent may begin: with a letter (E or D, either case) only, as in
// a free-format value, or also with its sign alone, as in a fixed field.
enum class ExponentForms { letter, letter_or_sign };

// A scanned real: (-1)^negative * digits * 10^exponent, where digits are the
// integer part and the fraction part written one after the other.
struct DecimalText {
  bool negative;
  const char* integer_digits;  // the digits before the point
  std::size_t integer_count;
  const char* fraction_digits;  // the digits after the point
  std::size_t fraction_count;
  // All the digits as one integer; exact while there are at most 19 of them
  // (leading zeros counted), modulo 2^64 beyond.
  std::uint64_t digits;
  // The power of ten of the last digit: the written exponent less the number
  // of fraction digits. A written exponent is taken as at most a billion in
  // size, which lies beyond any value the conversion can tell apart.
  std::int64_t exponent;

  std::string_view integer_part() const { return {integer_digits, integer_count}; }
  std::string_view fraction_part() const { return {fraction_digits, fraction_count}; }
  std::size_t digit_count() const { return integer_count + fraction_count; }
};

// The pieces of the scans.
namespace scan_detail {

inline constexpr std::int64_t kLargestExponent = 1000000000;

inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Digits from p on, appended to `digits` (modulo 2^64); gives the first
// character after them.
inline const char* take_digits(const char* p, const char* last, std::uint64_t& digits) {
  for (; p < last; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};  // wraps below '0'
    if (digit > 9) break;
    digits = digits * 10 + digit;
  }
  return p;
}

// The value of digits too many to be taken without wrapping: taken again
// past their leading zeros, or `cap` where more than `most` digits remain.
inline std::uint64_t long_digits(const char* first, const char* last, std::ptrdiff_t most, std::uint64_t cap) {
  while (first < last && *first == '0') ++first;
  if (last - first > most) return cap;
  std::uint64_t value = 0;
  take_digits(first, last, value);
  return value;
}

// A whole number from p on: an optional sign and at least one digit. Its
// magnitude is exact up to `exact` digits; a longer one is taken again past
// its leading zeros, and is `cap` where more than `most` digits remain.
struct WholeNumber {
  const char* end;  // the first character after it, or nullptr
  bool negative;
  std::uint64_t magnitude;
};
struct DigitLimits {
  std::ptrdiff_t exact, most;
  std::uint64_t cap;
};
inline WholeNumber take_whole_number(const char* p, const char* last, DigitLimits limits) {
  WholeNumber number{nullptr, p < last && *p == '-', 0};
  if (p < last && is_sign(*p)) ++p;
  const char* const first_digit = p;
  p = take_digits(p, last, number.magnitude);
  if (p == first_digit) return number;
  if (p - first_digit > limits.exact) number.magnitude = long_digits(first_digit, p, limits.most, limits.cap);
  number.end = p;
  return number;
}

// The exponent after its letter, or from its sign on where it has no
// letter. Gives the first character after it, or nullptr.
inline const char* scan_exponent(const char* p, const char* last, std::int64_t& exponent) {
  const WholeNumber written = take_whole_number(p, last, {18, 9, static_cast<std::uint64_t>(kLargestExponent)});
  const auto magnitude = static_cast<std::int64_t>(written.magnitude);
  exponent = written.negative ? -magnitude : magnitude;
  return written.end;
}

}  // namespace scan_detail

// Scans a real from `first` on: an optional sign, digits with or without a
// point (at least one digit), and an optional exponent of the given forms
// with at least one digit. Gives the first character after it, or nullptr
// when no real begins at `first`.
[[gnu::always_inline]] inline const char* scan_real(const char* first, const char* last, ExponentForms forms,
                                                    DecimalText& real) {
  using namespace scan_detail;
  // Scanned into locals and stored at the end: a store through `real` inside
  // the loops would be reloaded after every character read.
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && is_sign(*p)) ++p;
  std::uint64_t digits = 0;
  const char* const integer_first = p;
  p = take_digits(p, last, digits);
  const char* const integer_last = p;
  const char* fraction_first = p;
  if (p < last && *p == '.') {
    fraction_first = ++p;
    p = take_digits(p, last, digits);
  }
  const char* const fraction_last = p;
  if (integer_last == integer_first && fraction_last == fraction_first) return nullptr;
  std::int64_t written = 0;
  if (p < last && is_exponent_letter(*p)) {
    p = scan_exponent(p + 1, last, written);
  } else if (p < last && forms == ExponentForms::letter_or_sign && is_sign(*p)) {
    p = scan_exponent(p, last, written);
  }
  if (p == nullptr) return nullptr;
  real.negative = negative;
  real.integer_digits = integer_first;
  real.integer_count = static_cast<std::size_t>(integer_last - integer_first);
  real.fraction_digits = fraction_first;
  real.fraction_count = static_cast<std::size_t>(fraction_last - fraction_first);
  real.digits = digits;
  real.exponent = written - (fraction_last - fraction_first);
  return p;
}

// Scans an integer from `first` on: an optional sign and at least one digit.
// Gives the first character after it (all its digits taken), or nullptr when
// no integer begins at `first`; `in_range` tells whether the value fits in 32
// bits, and only then is `value` set.
inline const char* scan_integer(const char* first, const char* last, std::int32_t& value, bool& in_range) {
  using namespace scan_detail;
  // Up to 19 digits the magnitude is exact; beyond, it is recounted past
  // the leading zeros. A negative value may reach one more than the largest
  // positive one.
  const WholeNumber number = take_whole_number(first, last, {19, 18, std::uint64_t{1} << 63});
  if (number.end == nullptr) return nullptr;
  const std::uint64_t limit = number.negative ? 2147483648u : 2147483647u;
  in_range = number.magnitude <= limit;
  const auto magnitude = static_cast<std::int64_t>(number.magnitude);
  if (in_range) value = static_cast<std::int32_t>(number.negative ? -magnitude : magnitude);
  return number.end;
}

}  // namespace kovral
