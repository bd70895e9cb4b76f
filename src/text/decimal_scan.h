// The grammar of the program's numbers, scanned once: a real into its sign,
// its digits and its power of ten, an integer into its value. The scan only
// recognises; what a real's digits are worth is worked out in number_forms.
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
  bool negative = false;
  std::string_view integer_part;   // the digits before the point
  std::string_view fraction_part;  // the digits after the point
  // All the digits as one integer; exact while there are at most 19 of them
  // (leading zeros counted), modulo 2^64 beyond.
  std::uint64_t digits = 0;
  // The power of ten of the last digit: the written exponent less the number
  // of fraction digits. A written exponent is taken as at most a billion in
  // size, which lies beyond any value the conversion can tell apart.
  std::int64_t exponent = 0;

  std::size_t digit_count() const { return integer_part.size() + fraction_part.size(); }
};

// Scans a real from `first` on: an optional sign, digits with or without a
// point (at least one digit), and an optional exponent of the given forms
// with at least one digit. Gives the first character after it, or nullptr
// when no real begins at `first`.
const char* scan_real(const char* first, const char* last, ExponentForms forms, DecimalText& real);

// Scans an integer from `first` on: an optional sign and at least one digit.
// Gives the first character after it (all its digits taken), or nullptr when
// no integer begins at `first`; `in_range` tells whether the value fits in 32
// bits, and only then is `value` set.
const char* scan_integer(const char* first, const char* last, std::int32_t& value, bool& in_range);

}  // namespace kovral
