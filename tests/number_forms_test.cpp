// Number forms: the free-format real and integer items, E15.7, I5, and the
// conversion of a numeric text to single precision.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/number_forms.h"

namespace {

using kovral::NumberStatus;

std::string free_real(float value) {
  std::string out;
  kovral::append_free_real(out, value);
  return out;
}

std::string e15_7(float value) {
  std::string out;
  kovral::append_e15_7(out, value);
  return out;
}

std::string int_in(std::int32_t value, int width) {
  std::string out;
  kovral::append_int(out, value, width);
  return out;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FreeRealForm, FixedPointFromPointOneToBelowTenMillionElseScientific) {
  struct Case {
    float value;
    const char* expected;
  };
  const Case cases[] = {
      {1.0f, "   1.000000    "},
      {0.5f, "  0.5000000    "},
      {0.1f, "  0.1000000    "},
      {287.0f, "   287.0000    "},
      {300000.0f, "   300000.0    "},
      {1234567.0f, "   1234567.    "},
      {9999999.0f, "   9999999.    "},
      // 9999999.5 has no float of its own: the nearest float is 1.0E+07.
      {9999999.5f, "  1.0000000E+07"},
      {12345678.0f, "  1.2345678E+07"},
      {999999.9375f, "   999999.9    "},
      // 299.99997 rounds to seven digits as 300.0000: the carry runs through
      // every digit.
      {299.999969482421875f, "   300.0000    "},
      // The float just below 0.1 stays below it after rounding: E form.
      {0.0999999940395355224609375f, "  9.9999994E-02"},
      // 0.01 is stored as 9.99999977648258209e-3; the stored value is rounded.
      {0.01f, "  9.9999998E-03"},
      {-287.0f, "  -287.0000    "},
      {-0.5f, " -0.5000000    "},
      {-9999999.0f, "  -9999999.    "},
      {-12345678.0f, " -1.2345678E+07"},
      {0.0f, "  0.0000000E+00"},
      {-0.0f, "  0.0000000E+00"},
      {std::nanf(""), "            NaN"},
      {kInf, "       Infinity"},
      {-kInf, "      -Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(free_real(c.value), c.expected) << "value " << c.value;
  }
}

TEST(E15_7Form, EightSignificantDigitsRightAlignedInFifteenColumns) {
  struct Case {
    float value;
    const char* expected;
  };
  const Case cases[] = {
      {287.0f, "  2.8700000E+02"},
      {-1.0f, " -1.0000000E+00"},
      {-0.5f, " -5.0000000E-01"},
      {0.0f, "  0.0000000E+00"},
      {-0.0f, "  0.0000000E+00"},
      {1.0f, "  1.0000000E+00"},
      {101325.0f, "  1.0132500E+05"},
      {0.01f, "  9.9999998E-03"},
      {12345678.0f, "  1.2345678E+07"},
      // The float nearest 99999.996 is 99999.9921875: no carry.
      {99999.996f, "  9.9999992E+04"},
      // 999999995904 is a float; its rounding to eight digits carries into
      // the next power of ten.
      {999999995904.0f, "  1.0000000E+12"},
      // 1.0E-06 is stored as 9.99999997475e-07, below the power of ten: the
      // rounding carries into the exponent.
      {1.0e-6f, "  1.0000000E-06"},
      {std::numeric_limits<float>::max(), "  3.4028235E+38"},
      {-std::numeric_limits<float>::max(), " -3.4028235E+38"},
      {std::numeric_limits<float>::min(), "  1.1754944E-38"},
      {std::nanf(""), "            NaN"},
      {kInf, "       Infinity"},
      {-kInf, "      -Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e15_7(c.value), c.expected) << "value " << c.value;
  }
}

// The eight digits of E15.7 are the value's correctly rounded digits, for
// values all over the range of normal floats. Exact ties (the implementer's
// choice) are left out.
TEST(E15_7Form, AgreesWithCorrectlyRoundedDigitsOverTheWholeRange) {
  std::mt19937 random(20240611u);
  int checked = 0;
  for (int n = 0; n < 200000; ++n) {
    std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isnormal(value)) continue;
    // Exact decimal expansion: a tie when everything after the eighth digit is 5000...
    char exact[160];
    auto end = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::scientific, 120).ptr;
    std::string digits;
    for (char* p = exact; p < end && *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') digits.push_back(*p);
    ASSERT_GT(digits.size(), 9u);
    if (digits[8] == '5' && digits.find_first_not_of('0', 9) == std::string::npos) continue;
    char buffer[48];
    auto stop = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 7).ptr;
    std::string expected(buffer, stop);
    expected[expected.find('e')] = 'E';
    expected.insert(0, 15 - expected.size(), ' ');
    ASSERT_EQ(e15_7(value), expected) << "bits 0x" << std::hex << bits;
    ++checked;
  }
  EXPECT_GT(checked, 150000);
}

TEST(IntegerForms, I5AndTheTwelveColumnsOfAFreeFormatLine) {
  struct Case {
    std::int32_t value;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {20000, 5, "20000"},
      {40000, 5, "40000"},
      {99999, 5, "99999"},
      {100000, 5, "*****"},
      {123456, 5, "*****"},
      {0, 5, "    0"},
      {7, 5, "    7"},
      {-1234, 5, "-1234"},
      {-12345, 5, "*****"},
      {std::numeric_limits<std::int32_t>::min(), 5, "*****"},
      {1001, 12, "        1001"},
      {17, 12, "          17"},
      {-17, 12, "         -17"},
      {0, 12, "           0"},
      {std::numeric_limits<std::int32_t>::max(), 12, "  2147483647"},
      {std::numeric_limits<std::int32_t>::min(), 12, " -2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int_in(c.value, c.width), c.expected) << "value " << c.value << " width " << c.width;
  }
}

// Decimals next to the midpoint between two floats, with more digits than a
// double holds: converting through double lands on the midpoint, and its tie
// rule then picks the wrong float. Both conversions must round straight to
// single precision.
TEST(RealConversion, RoundsStraightToSinglePrecision) {
  const char* texts[] = {
      "1.0000000596046448",     // just above the midpoint of 1 and 1+2^-23
      "1.0000001788139343",     // just below the midpoint of 1+2^-23 and 1+2^-22
      "1.00000005960464478E0",  // the first one with an exponent
      "16777217.000000001",     // just above the midpoint of 2^24 and 2^24+2
      "0.1",
      "287.0",
      "3.4028235E38",
      "-2.5E-3",
      "123456789",
  };
  for (const char* text : texts) {
    float expected = 0.0f;
    std::from_chars(text, text + std::strlen(text), expected);
    kovral::RealConversion field = kovral::convert_field_real(text, kovral::NonFinite::refused);
    kovral::RealConversion free = kovral::convert_free_real(text);
    ASSERT_EQ(field.status, NumberStatus::ok) << text;
    ASSERT_EQ(free.status, NumberStatus::ok) << text;
    EXPECT_EQ(field.value, expected) << text;
    EXPECT_EQ(free.value, expected) << text;
  }
  // The two double-rounding cases, spelled out.
  EXPECT_EQ(kovral::convert_free_real("1.0000000596046448").value, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(kovral::convert_free_real("1.0000001788139343").value, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(kovral::convert_field_real("16777217.000000001", kovral::NonFinite::refused).value, 16777218.0f);
}

// Decimals of the forms the node records hold, with up to 16 significant
// digits and exponents around the range the exact powers of ten cover, and
// the exact midpoints between two floats: every one converts as the
// correctly rounding library conversion does.
TEST(RealConversion, ShortDecimalsAgreeWithTheCorrectlyRoundedConversion) {
  std::mt19937 random(20261214u);
  std::vector<std::string> texts = {"16777217", "16777219", "33554434", "3.3554434E7",   "-16777217.0",
                                    "0.5",      "1e22",     "1E-22",    "9.9999999E+22", "1.17549435E-38"};
  for (int n = 0; n < 300000; ++n) {
    const int digits = 1 + static_cast<int>(random() % 16);
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa.push_back(static_cast<char>('0' + random() % 10));
    const int point = static_cast<int>(random() % (digits + 1));
    std::string text = (random() % 2 ? "-" : "") + mantissa.substr(0, point) + "." + mantissa.substr(point);
    if (random() % 3 != 0) text += (random() % 2 ? "E" : "e") + std::to_string(static_cast<int>(random() % 61) - 30);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    float expected = 0.0f;
    const auto reference = std::from_chars(text.data(), text.data() + text.size(), expected);
    if (reference.ec != std::errc()) continue;  // beyond the float range
    const kovral::RealConversion free = kovral::convert_free_real(text);
    const kovral::RealConversion field = kovral::convert_field_real(text, kovral::NonFinite::refused);
    ASSERT_EQ(free.status, NumberStatus::ok) << text;
    ASSERT_EQ(std::memcmp(&free.value, &expected, sizeof expected), 0) << text;
    ASSERT_EQ(std::memcmp(&field.value, &expected, sizeof expected), 0) << text;
  }
}

TEST(RealConversion, ExponentFormsOfTheTwoGrammars) {
  // A signed exponent without a letter belongs to a fixed field only.
  EXPECT_EQ(kovral::convert_field_real("2.87+2", kovral::NonFinite::refused).value, 287.0f);
  EXPECT_EQ(kovral::convert_field_real("2.87-2", kovral::NonFinite::refused).value, 0.0287f);
  EXPECT_EQ(kovral::convert_free_real("2.87+2").status, NumberStatus::malformed);
  for (const char* text : {"2.87E2", "2.87e+2", "2.87D2", "2.87d+02", "287", "287.", "+287.0"}) {
    EXPECT_EQ(kovral::convert_free_real(text).value, 287.0f) << text;
    EXPECT_EQ(kovral::convert_field_real(text, kovral::NonFinite::refused).value, 287.0f) << text;
  }
  EXPECT_EQ(kovral::convert_free_real("1E39").status, NumberStatus::out_of_range);
  EXPECT_EQ(kovral::convert_field_real("-1E39", kovral::NonFinite::refused).status, NumberStatus::out_of_range);
}

// A real beyond the range of double, however its exponent is written: its
// range is decided by its value. 1E+309 written as digits and a negative
// exponent lies beyond the largest float; 1E-331 written without exponent
// rounds to zero. Both grammars take the same path.
TEST(RealConversion, RangeIsDecidedByTheValueNotTheWrittenExponent) {
  const std::string zeros310(310, '0');
  const std::string zeros330(330, '0');
  struct Case {
    std::string text;
    NumberStatus status;
    float value;  // compared bit for bit where the status is ok
  };
  const Case cases[] = {
      {"1" + zeros310 + "e-1", NumberStatus::out_of_range, 0.0f},   // 1E+309
      {"-1" + zeros310 + "D-2", NumberStatus::out_of_range, 0.0f},  // -1E+308
      {"1" + zeros310 + "." + zeros310 + "E-300", NumberStatus::ok, 1.0e10f},
      {"0." + zeros330 + "1", NumberStatus::ok, 0.0f},  // 1E-331
      {"-0." + zeros330 + "1", NumberStatus::ok, -0.0f},
      {"0." + zeros330 + "1E+2", NumberStatus::ok, 0.0f},              // 1E-329
      {"0." + zeros330 + "1E+400", NumberStatus::out_of_range, 0.0f},  // 1E+69
      {"0." + zeros330 + "25E+331", NumberStatus::ok, 2.5f},
      {"1" + zeros330 + "e-331", NumberStatus::ok, 0.1f},
      {"3" + zeros310 + "E-340", NumberStatus::ok, 3.0e-30f},
      {"1E400", NumberStatus::out_of_range, 0.0f},
      {"-1E-400", NumberStatus::ok, -0.0f},
      {"1E-99999999999999999999", NumberStatus::ok, 0.0f},
      {"1E+99999999999999999999", NumberStatus::out_of_range, 0.0f},
      {"0.000E+99999999999999999999", NumberStatus::ok, 0.0f},
      {"3.4028235E38", NumberStatus::ok, std::numeric_limits<float>::max()},
      {"3.4028236E38", NumberStatus::out_of_range, 0.0f},  // rounds beyond the largest float
      {"7.00649232E-46", NumberStatus::ok, 0.0f},          // half the smallest subnormal
  };
  for (const Case& c : cases) {
    const kovral::RealConversion free = kovral::convert_free_real(c.text);
    const kovral::RealConversion field = kovral::convert_field_real(c.text, kovral::NonFinite::refused);
    const std::string shown = c.text.substr(0, 24) + "... (" + std::to_string(c.text.size()) + " characters)";
    EXPECT_EQ(free.status, c.status) << shown;
    EXPECT_EQ(field.status, c.status) << shown;
    if (c.status != NumberStatus::ok) continue;
    EXPECT_EQ(std::memcmp(&free.value, &c.value, sizeof(float)), 0) << shown << ": " << free.value;
    EXPECT_EQ(std::memcmp(&field.value, &c.value, sizeof(float)), 0) << shown << ": " << field.value;
  }
}

// The run's arithmetic flushes subnormals to zero (every test runs in the
// run's mode); the conversion of text to a float and back must not: near
// zero it gives the correctly rounded value.
TEST(RunFloatingPointMode, SubnormalsAreConvertedExactly) {
  struct Case {
    const char* text;
    float expected;
    const char* e15_7;
  };
  const float smallest_subnormal = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {"1.17549435E-38", std::numeric_limits<float>::min(), "  1.1754944E-38"},  // smallest normal
      {"1.17549421E-38", std::nextafter(std::numeric_limits<float>::min(), 0.0f), "  1.1754942E-38"},
      {"1.40129846E-45", smallest_subnormal, "  1.4012985E-45"},  // smallest subnormal
      {"7.00649232E-46", 0.0f, "  0.0000000E+00"},                // half of it: the tie goes to the even zero
      {"7.0064924E-46", smallest_subnormal, "  1.4012985E-45"},   // just above half
      {"1.0E-40", 0x1.16c2p-133f, "  9.9999461E-41"},
      {"-1.0E-40", -0x1.16c2p-133f, " -9.9999461E-41"},
  };
  for (const Case& c : cases) {
    const kovral::RealConversion field = kovral::convert_field_real(c.text, kovral::NonFinite::refused);
    const kovral::RealConversion free = kovral::convert_free_real(c.text);
    ASSERT_EQ(field.status, NumberStatus::ok) << c.text;
    ASSERT_EQ(free.status, NumberStatus::ok) << c.text;
    // Compared bit for bit: under denormals-are-zero every subnormal equals 0.
    EXPECT_EQ(std::memcmp(&field.value, &c.expected, sizeof(float)), 0) << c.text;
    EXPECT_EQ(std::memcmp(&free.value, &c.expected, sizeof(float)), 0) << c.text;
    EXPECT_EQ(e15_7(c.expected), c.e15_7) << c.text;
  }
}

}  // namespace
