#include "averaging/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kovral {
namespace {

constexpr int kRealColumns = 15;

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Mantissa and exponent of a real, split out of the text into the form that
// std::from_chars takes ("digits.digitsE+exp").
struct RealParts {
  bool ok = false;
  std::string normalised;
  bool exponent_positive = true;
};

// Converts the normalised text straight to single precision, correctly
// rounded. A value beyond the largest float is out of range; a value too small
// for a normal float becomes a zero of its sign.
RealConversion to_float(const RealParts& parts) {
  const char* first = parts.normalised.data();
  const char* last = first + parts.normalised.size();
  float value = 0.0f;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc() && result.ptr == last) {
    if (std::isinf(value)) return {NumberStatus::out_of_range, 0.0f};
    return {NumberStatus::ok, value};
  }
  if (result.ec != std::errc::result_out_of_range) return {NumberStatus::malformed, 0.0f};
  // Decide between overflow and underflow by the magnitude in double.
  double wide = 0.0;
  auto wide_result = std::from_chars(first, last, wide, std::chars_format::general);
  bool overflow = wide_result.ec == std::errc() ? std::fabs(wide) >= 1.0 : parts.exponent_positive;
  if (overflow) return {NumberStatus::out_of_range, 0.0f};
  bool negative = parts.normalised.front() == '-';
  return {NumberStatus::ok, negative ? -0.0f : 0.0f};
}

// Parses sign, digits, optional point, and an exponent introduced by a letter
// (E, D in either case) or, when `letterless_exponent` is set, by a sign alone.
RealParts split_real(std::string_view text, bool letterless_exponent) {
  RealParts parts;
  std::size_t i = 0;
  std::string& out = parts.normalised;
  out.reserve(text.size() + 2);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (is_digit(c)) {
      out.push_back(c);
      ++digits;
    } else if (c == '.' && !point) {
      out.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return parts;
  if (i < text.size()) {
    char c = text[i];
    bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    bool sign = c == '+' || c == '-';
    if (!letter && !(sign && letterless_exponent)) return parts;
    if (letter) ++i;
    out.push_back('e');
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      parts.exponent_positive = text[i] == '+';
      out.push_back(text[i]);
      ++i;
    }
    std::size_t exponent_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i, ++exponent_digits) out.push_back(text[i]);
    if (exponent_digits == 0 || i != text.size()) return parts;
  }
  parts.ok = true;
  return parts;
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
  char buffer[48];
  std::string_view digits = scientific(buffer, value, 8);
  char* e = std::strchr(buffer, 'e');
  *e = 'E';
  append_right_aligned(out, digits, kRealColumns);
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

RealConversion convert_field_real(std::string_view blank_free) {
  if (blank_free.empty()) return {NumberStatus::ok, 0.0f};
  if (auto special = non_finite_form(blank_free)) return {NumberStatus::ok, *special};
  RealParts parts = split_real(blank_free, true);
  if (!parts.ok) return {NumberStatus::malformed, 0.0f};
  return to_float(parts);
}

RealConversion convert_free_real(std::string_view token) {
  RealParts parts = split_real(token, false);
  if (!parts.ok) return {NumberStatus::malformed, 0.0f};
  return to_float(parts);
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
