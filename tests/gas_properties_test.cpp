// The gas-property functions: exact reference state, the Newton inversion of
// the enthalpy over the whole temperature range (near-zero enthalpies
// included), its failure when no temperature has the sought enthalpy, and the
// failure as the user sees it at the end of a whole run; and the check of a
// gas description before it is used.
#include "gas/gas_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "bfile_builder.h"
#include "gas/gas_check.h"
#include "gas/gas_data.h"
#include "gas_model.h"
#include "program_run.h"

namespace {

using kovral::GasData;
using kovral::HFUN;
using kovral::PFUN;
using kovral::SFUN;
using kovral::TFUN;
using kovral::TfunFailure;
using kovral::YFUN;
using kovral_test::cp_double;
using kovral_test::enthalpy_double;
using kovral_test::entropy_double;
using kovral_test::temperature_double;

GasData make_gas(float c1, float c2, float c3, float RGAS, float PSTD, float TSTD, float HSTD, float SSTD) {
  GasData g;
  g.RGAS = RGAS;
  g.CPPOL = {c1, c2, c3, 0, 0};
  g.PSTD = PSTD;
  g.TSTD = TSTD;
  g.HSTD = HSTD;
  g.SSTD = SSTD;
  return g;
}

struct NamedGas {
  const char* name;
  GasData gas;
};

// Realistic air polynomials (cp about 1000 J/(kg K), small c2 and c3 of
// both signs) and constant cp, with the reference enthalpy zero or of the
// size of cp times TSTD.
const NamedGas kGases[] = {
    {"air_c2neg_c3pos_h0", make_gas(1030.5f, -0.19975f, 3.9734e-4f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f)},
    {"air_c2neg_c3pos_hbig", make_gas(1030.5f, -0.19975f, 3.9734e-4f, 287.0f, 101325.0f, 288.15f, 2.8945e5f, 6850.0f)},
    {"air_c2pos_c3neg_h0", make_gas(950.0f, 0.21f, -2.6e-5f, 287.1f, 100000.0f, 293.15f, 0.0f, 0.0f)},
    {"air_c2pos_c3neg_hneg", make_gas(950.0f, 0.21f, -2.6e-5f, 287.1f, 100000.0f, 293.15f, -1.2e5f, -350.0f)},
    {"constant_cp_h0", make_gas(1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f)},
    {"constant_cp_hbig", make_gas(1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 2.8945e5f, 0.0f)},
};

void PrintTo(const NamedGas& g, std::ostream* os) { *os << g.name; }

float ulp(float x) { return std::nextafter(std::fabs(x), std::numeric_limits<float>::infinity()) - std::fabs(x); }

// Rounding error of the single-precision enthalpy at T: a few units in the
// last place of the largest terms of its formula.
double enthalpy_rounding(const GasData& g, double T) {
  double T0 = g.TSTD;
  double scale = std::fabs(g.HSTD) + std::fabs(g.c1() * (T - T0)) + std::fabs(0.5 * g.c2()) * (T * T + T0 * T0) +
                 std::fabs(g.c3() / 3.0) * (std::fabs(T * T * T) + T0 * T0 * T0);
  return 4.0 * 6.0e-8 * scale;
}

// How close a temperature can come to the exact one: a few units in its last
// place plus what the rounding of the enthalpy hides.
double temperature_limit(const GasData& g, double T) {
  return 4.0 * ulp(static_cast<float>(T)) + enthalpy_rounding(g, T) / cp_double(g, T);
}

// Whether some temperature near T is sure to pass the relative test of H.
bool tolerance_reachable(const GasData& g, double T, double H) {
  return 1.0e-5 * std::fabs(H) > 4.0 * (cp_double(g, T) * ulp(static_cast<float>(T)) + enthalpy_rounding(g, T));
}

class GasPropertiesByGas : public testing::TestWithParam<NamedGas> {};

TEST_P(GasPropertiesByGas, ReferenceStateIsReproducedExactly) {
  const GasData& g = GetParam().gas;
  EXPECT_EQ(HFUN(g, g.TSTD), g.HSTD);
  EXPECT_EQ(SFUN(g, g.TSTD, g.PSTD), g.SSTD);
  EXPECT_EQ(PFUN(g, g.SSTD, g.TSTD), g.PSTD);
  EXPECT_EQ(TFUN(g, g.HSTD), g.TSTD);
}

TEST_P(GasPropertiesByGas, HeatCapacityEnthalpyAndEntropyFollowTheGasModel) {
  const GasData& g = GetParam().gas;
  for (float T : {60.0f, 250.0f, 300.0f, 512.5f, 1400.0f, 2950.0f}) {
    EXPECT_NEAR(kovral::cp(g, T), cp_double(g, T), 2e-6 * (std::fabs(cp_double(g, T)) + 1004.5)) << "T=" << T;
    double h = enthalpy_double(g, T);
    EXPECT_NEAR(HFUN(g, T), h, 2e-6 * (std::fabs(h) + 1004.5 * T)) << "T=" << T;
    for (float p : {2.0e4f, 101325.0f, 4.0e6f}) {
      double s = entropy_double(g, T, p);
      float sf = SFUN(g, T, p);
      EXPECT_NEAR(sf, s, 2e-5 * (std::fabs(s) + 2000.0)) << "T=" << T << " p=" << p;
      // PFUN inverts SFUN in the pressure.
      float pf = PFUN(g, sf, T);
      EXPECT_NEAR(pf, p, 1e-4 * p) << "T=" << T << " p=" << p;
    }
  }
}

// TFUN(HFUN(T)) lies within the relative tolerance 1.0e-5 of HFUN(T) from
// 50 K to 3000 K. Where the enthalpy is too small for the relative test to be
// met by any single-precision temperature (near the temperature of zero
// enthalpy), TFUN returns one of the closest temperatures instead.
TEST_P(GasPropertiesByGas, TemperatureInvertsEnthalpyFrom50To3000K) {
  const GasData& g = GetParam().gas;
  const float tolerance = 1.0e-5f;
  int strict = 0;
  for (double Td = 50.0; Td <= 3000.0; Td += 0.37) {
    const float T = static_cast<float>(Td);
    const float H = HFUN(g, T);
    float result = 0;
    ASSERT_NO_THROW(result = TFUN(g, H)) << "T=" << T << " H=" << H;
    if (tolerance_reachable(g, T, H)) {
      const float r = std::fabs((HFUN(g, result) - H) / H);
      ASSERT_LE(r, tolerance) << "T=" << T << " H=" << H << " TFUN=" << result;
      ++strict;
    } else {
      const double exact = temperature_double(g, H);
      ASSERT_LE(std::fabs(result - exact), temperature_limit(g, exact))
          << "T=" << T << " H=" << H << " TFUN=" << result << " exact=" << exact;
    }
  }
  EXPECT_GT(strict, 7500);
}

// Near TSTD with HSTD = 0 the sought enthalpy is small, no temperature may
// pass the relative test, and the iteration settles on the closest
// temperatures: TFUN returns one of them instead of failing.
TEST_P(GasPropertiesByGas, SmallEnthalpiesNearTheReferenceTemperatureDoNotFail) {
  GasData g = GetParam().gas;
  g.HSTD = 0.0f;
  std::vector<float> temperatures;
  for (int i = -1000; i <= 1000; ++i) temperatures.push_back(g.TSTD + 1.0e-3f * static_cast<float>(i));
  float T = g.TSTD;
  for (int i = 0; i < 300; ++i) {  // every float just above and below TSTD
    T = std::nextafter(T, 1.0e9f);
    temperatures.push_back(T);
    temperatures.push_back(2.0f * g.TSTD - T);
  }
  for (float Tin : temperatures) {
    const float H = HFUN(g, Tin);
    float result = 0;
    ASSERT_NO_THROW(result = TFUN(g, H)) << "T=" << Tin << " H=" << H;
    const double exact = temperature_double(g, H);
    ASSERT_LE(std::fabs(result - exact), temperature_limit(g, exact))
        << "T=" << Tin << " H=" << H << " TFUN=" << result << " exact=" << exact;
  }
}

// Sought enthalpies of zero and of a few J/kg, wherever their temperature
// lies between 50 K and 3000 K: valid input, no failure.
TEST_P(GasPropertiesByGas, NearZeroSoughtEnthalpyIsValidInput) {
  const GasData& g = GetParam().gas;
  for (float H : {0.0f, 1.0e-3f, -1.0e-3f, 0.01f, -0.25f, 1.0f, -7.5f, 30.0f, -400.0f, 1500.0f}) {
    const double exact = temperature_double(g, H);
    if (exact < 50.0 || exact > 3000.0) continue;
    float result = 0;
    ASSERT_NO_THROW(result = TFUN(g, H)) << "H=" << H;
    EXPECT_LE(std::fabs(result - exact), temperature_limit(g, exact))
        << "H=" << H << " TFUN=" << result << " exact=" << exact;
  }
}

// The same where the enthalpy counts from a low temperature: HSTD is chosen
// so that the enthalpy is zero at Tz. Near there the enthalpy is the small
// difference of two large terms, and the sought values of a few J/kg are
// below what the relative test can resolve.
TEST(GasPropertiesEdges, NearZeroSoughtEnthalpyAtLowTemperaturesIsValidInput) {
  for (float Tz : {50.0f, 60.0f, 80.0f, 100.0f, 120.0f, 150.0f}) {
    const GasData g = make_gas(1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 1004.5f * (288.15f - Tz), 0.0f);
    int failures = 0;
    for (int i = -300; i <= 300; ++i) {
      const float H = 0.01f * static_cast<float>(i);
      float result = 0;
      try {
        result = TFUN(g, H);
      } catch (const TfunFailure&) {
        ++failures;
        continue;
      }
      const double exact = temperature_double(g, H);
      EXPECT_LE(std::fabs(result - exact), temperature_limit(g, exact))
          << "Tz=" << Tz << " H=" << H << " TFUN=" << result << " exact=" << exact;
    }
    EXPECT_EQ(failures, 0) << "Tz=" << Tz << " HSTD=" << g.HSTD << ": TFUN failed for " << failures
                           << " of 601 sought enthalpies from -3 to 3 J/kg";
  }
}

TEST_P(GasPropertiesByGas, NotANumberSoughtEnthalpyGivesNotANumber) {
  const GasData& g = GetParam().gas;
  float result = 0;
  ASSERT_NO_THROW(result = TFUN(g, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(std::isnan(result));
}

INSTANTIATE_TEST_SUITE_P(Gases, GasPropertiesByGas, testing::ValuesIn(kGases),
                         [](const testing::TestParamInfo<NamedGas>& info) { return std::string(info.param.name); });

TEST(GasPropertiesEdges, ZeroEnthalpyAtZeroReferenceEnthalpyGivesTheReferenceTemperature) {
  const GasData constant_cp = make_gas(1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f);
  const GasData air = make_gas(1030.5f, -0.19975f, 3.9734e-4f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f);
  EXPECT_EQ(TFUN(constant_cp, 0.0f), 288.15f);
  EXPECT_EQ(TFUN(air, 0.0f), 288.15f);
  // A step smaller than half a unit in the last place of TSTD leaves the
  // iterate where it is: the result is TSTD itself.
  EXPECT_EQ(TFUN(constant_cp, 1.0e-3f), 288.15f);
}

TEST(GasPropertiesEdges, FlowWorkIsTheIsothermalWorkAtTheMeanTemperature) {
  const GasData& g = kGases[1].gas;
  struct States {
    float T1, p1, T2, p2;
  };
  for (const States& st : {States{300.0f, 1.0e5f, 303.0f, 0.97e5f}, States{310.0f, 1.2e5f, 305.0f, 1.0e5f},
                           States{900.0f, 8.0e5f, 950.0f, 7.5e5f}}) {
    const float h1 = HFUN(g, st.T1), h2 = HFUN(g, st.T2);
    const float s1 = SFUN(g, st.T1, st.p1);
    const float s2 = SFUN(g, st.T2, st.p2);
    const float y = YFUN(g, h1, h2, s1, s2, st.T1, st.T2);
    // The isobaric entropy change from T1 to T2 and the mean temperature of
    // the heat it takes.
    double phi = entropy_double(g, st.T2, g.PSTD) - entropy_double(g, st.T1, g.PSTD);
    double Tm = (enthalpy_double(g, st.T2) - enthalpy_double(g, st.T1)) / phi;
    double expected = g.RGAS * Tm * std::log(static_cast<double>(st.p2) / st.p1);
    EXPECT_NEAR(y, expected, 2e-3 * std::fabs(expected)) << "T1=" << st.T1 << " T2=" << st.T2;
  }
  // Equal temperatures divide by a zero entropy change.
  EXPECT_TRUE(std::isinf(YFUN(g, 1000.0f, 1200.0f, 10.0f, 12.0f, 300.0f, 300.0f)));
  EXPECT_TRUE(std::isnan(YFUN(g, 1000.0f, 1000.0f, 10.0f, 12.0f, 300.0f, 300.0f)));
}

// cp = 1000 - 3.3113 T changes sign at 302 K; the enthalpy has its maximum
// of about 317 J/kg there, and no temperature has an enthalpy above it.
const GasData kSignChangeGas = make_gas(1000.0f, -3.3113f, 0.0f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f);

TEST(GasPropertiesEdges, UnreachableEnthalpyFailsWithTheLastIterate) {
  for (float H : {500.0f, 5000.0f, 1.0e5f}) {
    bool failed = false;
    try {
      float T = TFUN(kSignChangeGas, H);
      ADD_FAILURE() << "H=" << H << " gave T=" << T;
    } catch (const TfunFailure& f) {
      failed = true;
      EXPECT_EQ(f.H, H);
      // HX is the enthalpy of the last iterate TX, and below the sought value.
      EXPECT_EQ(f.HX, HFUN(kSignChangeGas, f.TX)) << "H=" << H;
      EXPECT_LT(f.HX, 317.5f);
      EXPECT_TRUE(std::isfinite(f.TX));
    }
    EXPECT_TRUE(failed) << "H=" << H;
  }
}

// The members of a gas description that must be above zero, in the order
// they are checked; the turbulence numbers only with the short-time
// averaging, and the heat capacity at TSTD also when it is not finite.
TEST(GasCheck, NamesTheFirstMemberThatIsNotAboveZero) {
  struct Case {
    const char* what;
    void (*change)(GasData&);
    bool short_time;
    const char* member;  // nullptr: valid
  };
  const Case cases[] = {
      {"valid", [](GasData&) {}, false, nullptr},
      {"valid_short_time", [](GasData&) {}, true, nullptr},
      {"rgas_zero", [](GasData& g) { g.RGAS = 0.0f; }, false, "RGAS"},
      {"rgas_and_pstd",
       [](GasData& g) {
         g.RGAS = -1.0f;
         g.PSTD = 0.0f;
       },
       false, "RGAS"},
      {"pstd_negative", [](GasData& g) { g.PSTD = -1.0e5f; }, false, "PSTD"},
      {"tstd_nan", [](GasData& g) { g.TSTD = std::nanf(""); }, false, "TSTD"},
      {"cp_zero",
       [](GasData& g) {
         g.CPPOL = {0, 0, 0, 0, 0};
       },
       false, "CPPOL"},
      {"cp_negative_at_tstd", [](GasData& g) { g.CPPOL[1] = -4.0f; }, false, "CPPOL"},
      {"cp_infinite", [](GasData& g) { g.CPPOL[0] = std::numeric_limits<float>::infinity(); }, false, "CPPOL"},
      {"prtur_unchecked", [](GasData& g) { g.PRTUR = 0.0f; }, false, nullptr},
      {"prtur_zero", [](GasData& g) { g.PRTUR = 0.0f; }, true, "PRTUR"},
      {"sigmak_nan", [](GasData& g) { g.SIGMAK = std::nanf(""); }, true, "SIGMAK"},
  };
  for (const Case& c : cases) {
    GasData g = make_gas(1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f);
    g.PRTUR = 0.9f;
    g.SIGMAK = 1.0f;
    c.change(g);
    const char* member = kovral::invalid_gas_member(g, c.short_time);
    if (c.member == nullptr)
      EXPECT_EQ(member, nullptr) << c.what << ": " << member;
    else
      EXPECT_STREQ(member, c.member) << c.what;
  }
}

// A whole run whose final mixing meets an enthalpy that no temperature has:
// a gas with the sign-changing cp, and a first triangle ten times as dense as
// the rest of the surface, so that the first pass of the final iteration
// sees a kinetic energy of 50 J/kg instead of 5000 J/kg and an enthalpy far
// above the maximum.
std::string unreachable_enthalpy_bfile() {
  kovral_test::GasFields gas;
  gas.CPPOL = {"1000.0", "-3.3113", "0", "0", "0"};
  const float p_dense = 1.0e6f;
  return kovral_test::triangle_bfile({{0, 0, 0, 100, 0, 0, p_dense, 300},
                                      {0, 1.0e-3f, 0, 100, 0, 0, p_dense, 300},
                                      {0, 0, 1.0e-3f, 100, 0, 0, p_dense, 300},
                                      {0, 2, 0, 100, 0, 0, 1.0e5f, 300},
                                      {0, 3, 0, 100, 0, 0, 1.0e5f, 300},
                                      {0, 2, 1, 100, 0, 0, 1.0e5f, 300}},
                                     {{1, 2, 3}, {4, 5, 6}}, false, gas);
}

TEST(GasPropertiesWholeRun, TemperatureFailureShowsMessageWaitsAndStops) {
  kovral_test::RunFolder folder;
  folder.write("caseB.plt", unreachable_enthalpy_bfile());
  const kovral_test::RunResult outcome = folder.run(kovral_test::bfile_answers(0, "caseB.plt", 2, 0));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "TFUN\r\n");
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_GE(lines.size(), 3u);
  const std::string& hd = lines[lines.size() - 3];
  const std::string& message = lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), kovral_test::kWait);
  ASSERT_EQ(hd.size(), 18u) << hd;
  EXPECT_EQ(hd.substr(0, 3), " HD");
  ASSERT_EQ(message.size(), 59u) << message;
  EXPECT_EQ(message.substr(0, 14), " TFUN: H,HX,TX");
  // The sought enthalpy is the one of the last HD line, far above 317 J/kg;
  // the last enthalpy lies below that maximum.
  EXPECT_EQ(message.substr(14, 15), hd.substr(3, 15));
  EXPECT_GT(std::stod(hd.substr(3)), 1000.0);
  EXPECT_LT(std::stod(message.substr(29, 15)), 317.5);
  // The D file was written before the final averaging; no E file.
  EXPECT_TRUE(folder.has("caseD.dat"));
  EXPECT_FALSE(folder.has("caseE.dat"));
}

TEST(GasPropertiesWholeRun, TemperatureFailureWaitsForOneLine) {
  kovral_test::RunFolder folder;
  folder.write("caseB.plt", unreachable_enthalpy_bfile());
  // No line left for the wait after the message: the end of the console input.
  const kovral_test::RunResult outcome =
      folder.run(kovral_test::bfile_answers(0, "caseB.plt", 2, 0, /*final_line=*/false));
  EXPECT_EQ(outcome.status, 24);
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 14), " TFUN: H,HX,TX");
  EXPECT_EQ(lines.back(), kovral_test::kWait);
}

}  // namespace
