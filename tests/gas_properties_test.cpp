// The gas-property functions: exact reference state, the Newton inversion of
// the enthalpy over the whole temperature range (near-zero enthalpies
// included), its failure when no temperature has the sought enthalpy, and the
// failure as the user sees it at the end of a whole run.
#include "gas/gas_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "whole_run.h"

namespace {

using kovral::HFUN;
using kovral::PFUN;
using kovral::SFUN;
using kovral::TFUN;
using kovral::TfunFailure;
using kovral::YFUN;

struct Gas {
  const char* name;
  float c1, c2, c3;
  float RGAS, PSTD, TSTD, HSTD, SSTD;
};

// Realistic air polynomials (cp about 1000 J/(kg K), small c2 and c3 of
// both signs) and constant cp, with the reference enthalpy zero or of the
// size of cp times TSTD.
const Gas kGases[] = {
    {"air_c2neg_c3pos_h0", 1030.5f, -0.19975f, 3.9734e-4f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f},
    {"air_c2neg_c3pos_hbig", 1030.5f, -0.19975f, 3.9734e-4f, 287.0f, 101325.0f, 288.15f, 2.8945e5f, 6850.0f},
    {"air_c2pos_c3neg_h0", 950.0f, 0.21f, -2.6e-5f, 287.1f, 100000.0f, 293.15f, 0.0f, 0.0f},
    {"air_c2pos_c3neg_hneg", 950.0f, 0.21f, -2.6e-5f, 287.1f, 100000.0f, 293.15f, -1.2e5f, -350.0f},
    {"constant_cp_h0", 1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 0.0f, 0.0f},
    {"constant_cp_hbig", 1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 2.8945e5f, 0.0f},
};

void PrintTo(const Gas& g, std::ostream* os) { *os << g.name; }

float enthalpy(const Gas& g, float T) { return HFUN(T, g.TSTD, g.c1, g.c2, g.c3, g.HSTD); }
float temperature(const Gas& g, float H) { return TFUN(H, g.HSTD, g.c1, g.c2, g.c3, g.TSTD); }

// h(T) in double: the integral of cp from TSTD to T plus HSTD.
double exact_enthalpy(const Gas& g, double T) {
  double T0 = g.TSTD;
  return g.HSTD + g.c1 * (T - T0) + 0.5 * g.c2 * (T * T - T0 * T0) + g.c3 / 3.0 * (T * T * T - T0 * T0 * T0);
}

// The temperature of enthalpy H in double, by bisection on -200..4000 K (cp
// is positive there for every gas of the table).
double exact_temperature(const Gas& g, double H) {
  double lo = -200.0, hi = 4000.0;
  for (int i = 0; i < 200; ++i) {
    double mid = 0.5 * (lo + hi);
    (exact_enthalpy(g, mid) < H ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

float ulp(float x) {
  return std::nextafter(std::fabs(x), std::numeric_limits<float>::infinity()) - std::fabs(x);
}

double cp_at(const Gas& g, double T) { return g.c1 + (g.c2 + g.c3 * T) * T; }

// Rounding error of the single-precision enthalpy at T: a few units in the
// last place of the largest terms of its formula.
double enthalpy_rounding(const Gas& g, double T) {
  double T0 = g.TSTD;
  double scale = std::fabs(g.HSTD) + std::fabs(g.c1 * (T - T0)) + std::fabs(0.5 * g.c2) * (T * T + T0 * T0) +
                 std::fabs(g.c3 / 3.0) * (std::fabs(T * T * T) + T0 * T0 * T0);
  return 4.0 * 6.0e-8 * scale;
}

// How close a temperature can come to the exact one: a few units in its last
// place plus what the rounding of the enthalpy hides.
double temperature_limit(const Gas& g, double T) {
  return 4.0 * ulp(static_cast<float>(T)) + enthalpy_rounding(g, T) / cp_at(g, T);
}

// Whether some temperature near T is sure to pass the relative test of H.
bool tolerance_reachable(const Gas& g, double T, double H) {
  return 1.0e-5 * std::fabs(H) > 4.0 * (cp_at(g, T) * ulp(static_cast<float>(T)) + enthalpy_rounding(g, T));
}

class GasPropertiesByGas : public testing::TestWithParam<Gas> {};

TEST_P(GasPropertiesByGas, ReferenceStateIsReproducedExactly) {
  const Gas& g = GetParam();
  EXPECT_EQ(enthalpy(g, g.TSTD), g.HSTD);
  EXPECT_EQ(SFUN(g.TSTD, g.PSTD, g.TSTD, g.PSTD, g.c1, g.c2, g.c3, g.RGAS, g.SSTD), g.SSTD);
  EXPECT_EQ(PFUN(g.SSTD, g.TSTD, g.SSTD, g.TSTD, g.c1, g.c2, g.c3, g.RGAS, g.PSTD), g.PSTD);
  EXPECT_EQ(temperature(g, g.HSTD), g.TSTD);
}

TEST_P(GasPropertiesByGas, EnthalpyAndEntropyFollowTheGasModel) {
  const Gas& g = GetParam();
  for (float T : {60.0f, 250.0f, 300.0f, 512.5f, 1400.0f, 2950.0f}) {
    double h = exact_enthalpy(g, T);
    EXPECT_NEAR(enthalpy(g, T), h, 2e-6 * (std::fabs(h) + 1004.5 * T)) << "T=" << T;
    for (float p : {2.0e4f, 101325.0f, 4.0e6f}) {
      double T0 = g.TSTD;
      double s = g.SSTD - g.RGAS * std::log(p / static_cast<double>(g.PSTD)) + g.c1 * std::log(T / T0) +
                 g.c2 * (T - T0) + 0.5 * g.c3 * (static_cast<double>(T) * T - T0 * T0);
      float sf = SFUN(T, p, g.TSTD, g.PSTD, g.c1, g.c2, g.c3, g.RGAS, g.SSTD);
      EXPECT_NEAR(sf, s, 2e-5 * (std::fabs(s) + 2000.0)) << "T=" << T << " p=" << p;
      // PFUN inverts SFUN in the pressure.
      float pf = PFUN(sf, T, g.SSTD, g.TSTD, g.c1, g.c2, g.c3, g.RGAS, g.PSTD);
      EXPECT_NEAR(pf, p, 1e-4 * p) << "T=" << T << " p=" << p;
    }
  }
}

// TFUN(HFUN(T)) lies within the relative tolerance 1.0e-5 of HFUN(T) from
// 50 K to 3000 K. Where the enthalpy is too small for the relative test to be
// met by any single-precision temperature (near the temperature of zero
// enthalpy), TFUN returns one of the closest temperatures instead.
TEST_P(GasPropertiesByGas, TemperatureInvertsEnthalpyFrom50To3000K) {
  const Gas& g = GetParam();
  const float tolerance = 1.0e-5f;
  int strict = 0;
  for (double Td = 50.0; Td <= 3000.0; Td += 0.37) {
    const float T = static_cast<float>(Td);
    const float H = enthalpy(g, T);
    float result = 0;
    ASSERT_NO_THROW(result = temperature(g, H)) << "T=" << T << " H=" << H;
    if (tolerance_reachable(g, T, H)) {
      const float r = std::fabs((enthalpy(g, result) - H) / H);
      ASSERT_LE(r, tolerance) << "T=" << T << " H=" << H << " TFUN=" << result;
      ++strict;
    } else {
      const double exact = exact_temperature(g, H);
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
  Gas g = GetParam();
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
    const float H = enthalpy(g, Tin);
    float result = 0;
    ASSERT_NO_THROW(result = temperature(g, H)) << "T=" << Tin << " H=" << H;
    const double exact = exact_temperature(g, H);
    ASSERT_LE(std::fabs(result - exact), temperature_limit(g, exact))
        << "T=" << Tin << " H=" << H << " TFUN=" << result << " exact=" << exact;
  }
}

// Sought enthalpies of zero and of a few J/kg, wherever their temperature
// lies between 50 K and 3000 K: valid input, no failure.
TEST_P(GasPropertiesByGas, NearZeroSoughtEnthalpyIsValidInput) {
  const Gas& g = GetParam();
  for (float H : {0.0f, 1.0e-3f, -1.0e-3f, 0.01f, -0.25f, 1.0f, -7.5f, 30.0f, -400.0f, 1500.0f}) {
    const double exact = exact_temperature(g, H);
    if (exact < 50.0 || exact > 3000.0) continue;
    float result = 0;
    ASSERT_NO_THROW(result = temperature(g, H)) << "H=" << H;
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
    const Gas g{"low", 1004.5f, 0.0f, 0.0f, 287.0f, 101325.0f, 288.15f, 1004.5f * (288.15f - Tz), 0.0f};
    int failures = 0;
    for (int i = -300; i <= 300; ++i) {
      const float H = 0.01f * static_cast<float>(i);
      float result = 0;
      try {
        result = temperature(g, H);
      } catch (const TfunFailure&) {
        ++failures;
        continue;
      }
      const double exact = exact_temperature(g, H);
      EXPECT_LE(std::fabs(result - exact), temperature_limit(g, exact))
          << "Tz=" << Tz << " H=" << H << " TFUN=" << result << " exact=" << exact;
    }
    EXPECT_EQ(failures, 0) << "Tz=" << Tz << " HSTD=" << g.HSTD << ": TFUN failed for " << failures
                           << " of 601 sought enthalpies from -3 to 3 J/kg";
  }
}

TEST_P(GasPropertiesByGas, NotANumberSoughtEnthalpyGivesNotANumber) {
  const Gas& g = GetParam();
  float result = 0;
  ASSERT_NO_THROW(result = temperature(g, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(std::isnan(result));
}

INSTANTIATE_TEST_SUITE_P(Gases, GasPropertiesByGas, testing::ValuesIn(kGases),
                         [](const testing::TestParamInfo<Gas>& info) {
                           return std::string(info.param.name);
                         });

TEST(GasPropertiesEdges, ZeroEnthalpyAtZeroReferenceEnthalpyGivesTheReferenceTemperature) {
  EXPECT_EQ(TFUN(0.0f, 0.0f, 1004.5f, 0.0f, 0.0f, 288.15f), 288.15f);
  EXPECT_EQ(TFUN(0.0f, 0.0f, 1030.5f, -0.19975f, 3.9734e-4f, 288.15f), 288.15f);
  // A step smaller than half a unit in the last place of TSTD leaves the
  // iterate where it is: the result is TSTD itself.
  EXPECT_EQ(TFUN(1.0e-3f, 0.0f, 1004.5f, 0.0f, 0.0f, 288.15f), 288.15f);
}

TEST(GasPropertiesEdges, FlowWorkIsTheIsothermalWorkAtTheMeanTemperature) {
  const Gas g = kGases[1];
  struct States {
    float T1, p1, T2, p2;
  };
  for (const States& st : {States{300.0f, 1.0e5f, 303.0f, 0.97e5f}, States{310.0f, 1.2e5f, 305.0f, 1.0e5f},
                           States{900.0f, 8.0e5f, 950.0f, 7.5e5f}}) {
    const float h1 = enthalpy(g, st.T1), h2 = enthalpy(g, st.T2);
    const float s1 = SFUN(st.T1, st.p1, g.TSTD, g.PSTD, g.c1, g.c2, g.c3, g.RGAS, g.SSTD);
    const float s2 = SFUN(st.T2, st.p2, g.TSTD, g.PSTD, g.c1, g.c2, g.c3, g.RGAS, g.SSTD);
    const float y = YFUN(h1, h2, s1, s2, st.T1, st.T2, g.c1, g.c2, g.c3);
    double T1 = st.T1, T2 = st.T2;
    double phi = g.c1 * std::log(T2 / T1) + g.c2 * (T2 - T1) + 0.5 * g.c3 * (T2 * T2 - T1 * T1);
    double Tm = (exact_enthalpy(g, T2) - exact_enthalpy(g, T1)) / phi;
    double expected = g.RGAS * Tm * std::log(static_cast<double>(st.p2) / st.p1);
    EXPECT_NEAR(y, expected, 2e-3 * std::fabs(expected)) << "T1=" << st.T1 << " T2=" << st.T2;
  }
  // Equal temperatures divide by a zero entropy change.
  EXPECT_TRUE(std::isinf(YFUN(1000.0f, 1200.0f, 10.0f, 12.0f, 300.0f, 300.0f, g.c1, g.c2, g.c3)));
  EXPECT_TRUE(std::isnan(YFUN(1000.0f, 1000.0f, 10.0f, 12.0f, 300.0f, 300.0f, g.c1, g.c2, g.c3)));
}

// cp = 1000 - 3.3113 T changes sign at 302 K; the enthalpy has its maximum
// of about 317 J/kg there, and no temperature has an enthalpy above it.
constexpr float kSignChangeC1 = 1000.0f;
constexpr float kSignChangeC2 = -3.3113f;

TEST(GasPropertiesEdges, UnreachableEnthalpyFailsWithTheLastIterate) {
  for (float H : {500.0f, 5000.0f, 1.0e5f}) {
    bool failed = false;
    try {
      float T = TFUN(H, 0.0f, kSignChangeC1, kSignChangeC2, 0.0f, 288.15f);
      ADD_FAILURE() << "H=" << H << " gave T=" << T;
    } catch (const TfunFailure& f) {
      failed = true;
      EXPECT_EQ(f.H, H);
      // HX is the enthalpy of the last iterate TX, and below the sought value.
      EXPECT_EQ(f.HX, HFUN(f.TX, 288.15f, kSignChangeC1, kSignChangeC2, 0.0f, 0.0f)) << "H=" << H;
      EXPECT_LT(f.HX, 317.5f);
      EXPECT_TRUE(std::isfinite(f.TX));
    }
    EXPECT_TRUE(failed) << "H=" << H;
  }
}

// A whole run whose final mixing meets an enthalpy that no temperature has:
// a gas with the sign-changing cp, and a first triangle ten times as dense as
// the rest of the surface, so that the first pass of the final iteration
// sees a kinetic energy of 50 J/kg instead of 5000 J/kg and an enthalpy far
// above the maximum.
std::string unreachable_enthalpy_bfile() {
  using namespace kovral_fixture;
  GasFields gas;
  gas.CPPOL = {"1000.0", "-3.3113", "0", "0", "0"};
  std::string text = header_text(gas, false);
  text += zone_line(2, 6, 2);
  const float p_dense = 1.0e6f;
  text += node_line({0, 0, 0, 100, 0, 0, p_dense, 300}, false);
  text += node_line({0, 1.0e-3f, 0, 100, 0, 0, p_dense, 300}, false);
  text += node_line({0, 0, 1.0e-3f, 100, 0, 0, p_dense, 300}, false);
  text += node_line({0, 2, 0, 100, 0, 0, 1.0e5f, 300}, false);
  text += node_line({0, 3, 0, 100, 0, 0, 1.0e5f, 300}, false);
  text += node_line({0, 2, 1, 100, 0, 0, 1.0e5f, 300}, false);
  text += element_line({1, 2, 3});
  text += element_line({4, 5, 6});
  return text;
}

TEST(GasPropertiesWholeRun, TemperatureFailureShowsMessageWaitsAndStops) {
  kovral_whole::RunFolder folder;
  folder.write("caseB.plt", unreachable_enthalpy_bfile());
  const kovral_whole::Outcome outcome = folder.run(kovral_whole::bfile_answers(0, "caseB.plt", 2, 0));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "TFUN\r\n");
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_GE(lines.size(), 3u);
  const std::string& hd = lines[lines.size() - 3];
  const std::string& message = lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), " Zum Beenden Taste druecken!");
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
  kovral_whole::RunFolder folder;
  folder.write("caseB.plt", unreachable_enthalpy_bfile());
  // No line left for the wait after the message: the end of the console input.
  const kovral_whole::Outcome outcome =
      folder.run(kovral_whole::bfile_answers(0, "caseB.plt", 2, 0, /*final_line=*/false));
  EXPECT_EQ(outcome.status, 24);
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 14), " TFUN: H,HX,TX");
  EXPECT_EQ(lines.back(), " Zum Beenden Taste druecken!");
}

}  // namespace
