// Number forms of the program's text records: how a single-precision real or
// a 32-bit integer is written into a line, and how a numeric field is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/decimal_scan.h"

namespace kovral {

// E15.7: eight significant digits, scientific form, right-aligned in 15
// columns; "NaN", "Infinity", "-Infinity" for values that are not finite.
void append_e15_7(std::string& out, float value);

// The real item of a free-format line, 15 columns: fixed-point form with seven
// significant digits in 11 columns plus four blanks when the rounded value lies
// from 0.1 to below 1.0e7, else the E15.7 form.
void append_free_real(std::string& out, float value);

// An integer right-aligned in `width` columns; asterisks when it does not fit.
void append_int(std::string& out, std::int32_t value, int width);

// Outcome of converting the text of one numeric value.
enum class NumberStatus { ok, malformed, out_of_range };

struct RealConversion {
  NumberStatus status;
  float value;
};
struct IntConversion {
  NumberStatus status;
  std::int32_t value;
};

// Whether a fixed field may hold the forms the program writes for values
// that are not finite ("NaN", "Infinity", "-Infinity").
enum class NonFinite { refused, accepted };

// Grammar of a fixed-field real (E15.0) after its blanks are removed: sign,
// digits with or without a point, an optional exponent with the letter E or D
// (either case) or a signed exponent without letter; an empty field is 0.
// With NonFinite::accepted the non-finite forms read back as those values.
RealConversion convert_field_real(std::string_view blank_free, NonFinite non_finite);

// Grammar of a free-format real: sign, digits with or without a point, and an
// optional exponent that begins with E or D (either case).
RealConversion convert_free_real(std::string_view token);

// Reads a real from `first` on: the one scan of its grammar (see
// decimal_scan.h), then its value by the exact fast path where that is sure
// of the correctly rounded float, else by the general conversion. Gives the
// first character after it, or nullptr when no real begins at `first`; the
// outcome goes to `status` and the value (0 unless ok) to `value`. The fixed
// field, the free-format value and the one-pass read of a plain record read
// their reals through it.
const char* read_real(const char* first, const char* last, ExponentForms forms, float& value, NumberStatus& status);

// Optional sign and decimal digits (at least one digit).
IntConversion convert_integer(std::string_view token);

}  // namespace kovral
