// The mixed-out state: a uniform flow reproduces itself, two streams side by
// side mix to the state of the closed-form momentum, mass and energy balance,
// doubling the fluxes changes no bit, the passes the surface use reports,
// and the failure at the 1001st pass. Then the final averaging of the two
// streams with the reversible mean and the coefficients, and its stop on
// means that are not finite.
#include "surface/mixout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gas_model.h"
#include "program_run.h"
#include "run_fixture.h"
#include "surface/final_averaging.h"

namespace {

using kovral::AveragingStart;
using kovral::FinalAveragingProgress;
using kovral::FinalMeans;
using kovral::GasData;
using kovral::MIXOUT;
using kovral::MixoutInput;
using kovral::MixoutNotConverged;
using kovral::MixoutState;
using kovral::MixoutUse;
using kovral::UndefinedSurface;
using kovral_test::air_gas;
using kovral_test::constant_cp_gas;
using kovral_test::ending_of;
using kovral_test::enthalpy_double;
using kovral_test::entropy_double;
using kovral_test::i12;

const MixoutUse kSurface{true, 0};
const MixoutUse kTriangle17{false, 17};

// A uniform stream through a plane area: area vector, velocity, state.
struct Stream {
  std::array<double, 3> A;
  std::array<double, 3> v;
  double p, T;
};

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The fluxes of streams side by side, as the mixed-out state takes them.
struct Fluxes {
  std::array<double, 3> A{}, I{};
  double m = 0, E = 0;  // mass flow and total-enthalpy flux
  double rho_first = 0;
  std::array<double, 3> Mv{};  // mass flow times velocity
  std::array<double, 3> F{};   // pressure force
  double H = 0, K = 0, S = 0;  // mass flow times enthalpy, kinetic energy, entropy
};

Fluxes fluxes(const std::vector<Stream>& streams, const GasData& g) {
  Fluxes f;
  for (const Stream& s : streams) {
    const double rho = s.p / (g.RGAS * s.T);
    const double m = rho * dot(s.v, s.A);
    const double e = 0.5 * dot(s.v, s.v);
    const double h = enthalpy_double(g, s.T);
    if (f.rho_first == 0) f.rho_first = rho;
    for (int i = 0; i < 3; ++i) {
      f.A[i] += s.A[i];
      f.Mv[i] += m * s.v[i];
      f.F[i] += s.p * s.A[i];
      f.I[i] += m * s.v[i] + s.p * s.A[i];
    }
    f.m += m;
    f.H += m * h;
    f.K += m * e;
    f.S += m * entropy_double(g, s.T, s.p);
    f.E += m * (h + e);
  }
  return f;
}

MixoutInput input_of(const Fluxes& f, double rho0) {
  MixoutInput in;
  for (int i = 0; i < 3; ++i) {
    in.A[i] = static_cast<float>(f.A[i]);
    in.I[i] = static_cast<float>(f.I[i]);
  }
  in.m = static_cast<float>(f.m);
  in.ht = static_cast<float>(f.E / f.m);
  in.rho0 = static_cast<float>(rho0);
  return in;
}

// The mixed-out state of the inputs as they stand (in double): the velocity
// along A from the subsonic root of the quadratic of the three balances with
// constant cp, the velocity across A from the momentum.
struct Mixed {
  double p, T, h, e;
  std::array<double, 3> v;
};

Mixed closed_form(const MixoutInput& in, const GasData& g) {
  const std::array<double, 3> A = {in.A[0], in.A[1], in.A[2]}, I = {in.I[0], in.I[1], in.I[2]};
  const double a = std::sqrt(dot(A, A));
  const std::array<double, 3> n = {A[0] / a, A[1] / a, A[2] / a};
  const double m = in.m, In = dot(I, n), cp = g.CPPOL[0], R = g.RGAS;
  std::array<double, 3> vt;  // velocity across A: the momentum across A over the mass flow
  for (int i = 0; i < 3; ++i) vt[i] = (I[i] - In * n[i]) / m;
  // h + (u^2 + vt^2)/2 = ht with h = HSTD + cp (T - TSTD), T = p/(rho R),
  // p = (In - m u)/a and rho = m/(u a): T = (In - m u) u/(m R).
  const double K = static_cast<double>(in.ht) - g.HSTD + cp * g.TSTD - 0.5 * dot(vt, vt);
  const double qa = 0.5 - cp / R, qb = cp * In / (m * R), qc = -K;
  const double root = std::sqrt(qb * qb - 4.0 * qa * qc);
  const double u1 = (-qb + root) / (2.0 * qa), u2 = (-qb - root) / (2.0 * qa);
  const double u = std::min(u1, u2) > 0 ? std::min(u1, u2) : std::max(u1, u2);
  Mixed r;
  r.p = (In - m * u) / a;
  r.T = (In - m * u) * u / (m * R);
  for (int i = 0; i < 3; ++i) r.v[i] = vt[i] + u * n[i];
  r.e = 0.5 * dot(r.v, r.v);
  r.h = enthalpy_double(g, r.T);
  return r;
}

// Two streams side by side through one plane whose normal is (0.6, 0, 0.8):
// 90 m/s along the normal with 20 m/s and 10 m/s across it at 290 K, and
// 160 m/s along the normal at 360 K, both at 1 bar.
std::vector<Stream> two_streams() {
  const std::array<double, 3> n = {0.6, 0.0, 0.8}, t1 = {0.8, 0.0, -0.6}, t2 = {0.0, 1.0, 0.0};
  Stream a, b;
  for (int i = 0; i < 3; ++i) {
    a.A[i] = 0.25 * n[i];
    b.A[i] = 0.25 * n[i];
    a.v[i] = 90.0 * n[i] + 20.0 * t1[i] + 10.0 * t2[i];
    b.v[i] = 160.0 * n[i];
  }
  a.p = b.p = 1.0e5;
  a.T = 290.0;
  b.T = 360.0;
  return {a, b};
}

// A uniform subsonic stream, oblique to its area.
Stream oblique_stream() { return {{0.3, -0.2, 0.5}, {150.0, 40.0, -60.0}, 9.0e4, 320.0}; }

// The enthalpies that the passes of an iteration report.
struct Passes {
  std::vector<float> hD;
  kovral::PassObserver observer() {
    return [this](float h) { hD.push_back(h); };
  }
};

TEST(MixedOut, UniformSubsonicFlowReproducesItself) {
  for (const GasData& g : {constant_cp_gas(), air_gas()}) {
    const Stream s = oblique_stream();
    const Fluxes f = fluxes({s}, g);
    for (double start : {1.0, 0.8, 1.25}) {
      for (MixoutUse use : {kSurface, kTriangle17}) {
        const MixoutState r = MIXOUT(input_of(f, start * f.rho_first), g, use);
        EXPECT_NEAR(r.pD, s.p, 2e-5 * s.p) << "start " << start;
        EXPECT_NEAR(r.TD, s.T, 2e-5 * s.T) << "start " << start;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.vD[i], s.v[i], 2e-5 * 165.0) << "start " << start << " i=" << i;
        const double e = 0.5 * dot(s.v, s.v), h = enthalpy_double(g, s.T);
        EXPECT_NEAR(r.eD, e, 4e-5 * e) << "start " << start;
        EXPECT_NEAR(r.hD, h, 1e-5 * (h + e)) << "start " << start;
        EXPECT_NEAR(r.sD, entropy_double(g, s.T, s.p), 0.02) << "start " << start;
      }
    }
  }
}

TEST(MixedOut, TwoStreamsMixToTheClosedFormState) {
  const GasData g = constant_cp_gas();
  const Fluxes f = fluxes(two_streams(), g);
  const MixoutInput in = input_of(f, f.rho_first);
  const Mixed expected = closed_form(in, g);
  // The mixed stream is subsonic along the normal and slower than the mean.
  ASSERT_GT(expected.v[0] * 0.6 + expected.v[2] * 0.8, 100.0);
  ASSERT_LT(expected.v[0] * 0.6 + expected.v[2] * 0.8, 150.0);
  for (MixoutUse use : {kSurface, kTriangle17}) {
    const MixoutState r = MIXOUT(in, g, use);
    EXPECT_NEAR(r.pD, expected.p, 2e-5 * expected.p);
    EXPECT_NEAR(r.TD, expected.T, 2e-5 * expected.T);
    const double speed = std::sqrt(dot(expected.v, expected.v));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.vD[i], expected.v[i], 2e-5 * speed) << i;
    EXPECT_NEAR(r.eD, expected.e, 4e-5 * expected.e);
    EXPECT_NEAR(r.hD, expected.h, 2e-5 * (expected.h + expected.e));
    EXPECT_NEAR(r.sD, entropy_double(g, expected.T, expected.p), 0.02);
  }
}

bool same_bits(const MixoutState& a, const MixoutState& b) {
  const float x[8] = {a.pD, a.vD[0], a.vD[1], a.vD[2], a.eD, a.hD, a.TD, a.sD};
  const float y[8] = {b.pD, b.vD[0], b.vD[1], b.vD[2], b.eD, b.hD, b.TD, b.sD};
  return std::memcmp(x, y, sizeof x) == 0;
}

TEST(MixedOut, DoubledAreaMassFlowAndMomentumGiveTheSameBits) {
  for (const GasData& g : {constant_cp_gas(), air_gas()}) {
    for (const std::vector<Stream>& streams : {two_streams(), std::vector<Stream>{oblique_stream()}}) {
      const Fluxes f = fluxes(streams, g);
      for (double start : {1.0, 0.7, 1.4}) {
        const MixoutInput once = input_of(f, start * f.rho_first);
        MixoutInput twice = once;
        twice.m = 2.0f * once.m;
        for (int i = 0; i < 3; ++i) {
          twice.A[i] = 2.0f * once.A[i];
          twice.I[i] = 2.0f * once.I[i];
        }
        for (MixoutUse use : {kSurface, kTriangle17}) {
          Passes a, b;
          EXPECT_TRUE(same_bits(MIXOUT(once, g, use, a.observer()), MIXOUT(twice, g, use, b.observer())))
              << "start " << start << (use.surface ? " surface" : " triangle");
          EXPECT_EQ(a.hD, b.hD) << "start " << start << (use.surface ? " surface" : " triangle");
        }
      }
    }
  }
}

TEST(MixedOut, SurfaceUseReportsTheEnthalpyOfEveryPass) {
  const GasData g = constant_cp_gas();
  const Fluxes f = fluxes(two_streams(), g);
  Passes passes;
  const MixoutState r = MIXOUT(input_of(f, 0.8 * f.rho_first), g, kSurface, passes.observer());
  ASSERT_GE(passes.hD.size(), 2u);  // a start density 20 % off needs more than one pass
  EXPECT_EQ(passes.hD.back(), r.hD);
  for (float h : passes.hD) EXPECT_TRUE(std::isfinite(h)) << h;
}

TEST(MixedOut, StartAtTheFixedPointTakesOnePass) {
  // A uniform stream started from its own density converges in its first
  // pass, which is still computed and reported.
  const GasData g = constant_cp_gas();
  const Stream s = {{0.5, 0.0, 0.0}, {100.0, 0.0, 0.0}, 1.0e5, 300.0};
  const Fluxes f = fluxes({s}, g);
  Passes passes;
  const MixoutState r = MIXOUT(input_of(f, f.rho_first), g, kSurface, passes.observer());
  ASSERT_EQ(passes.hD.size(), 1u);
  EXPECT_EQ(passes.hD[0], r.hD);
  EXPECT_NEAR(r.TD, 300.0, 1e-3);
}

TEST(MixedOut, NotANumberPassEndsTheIteration) {
  const GasData g = constant_cp_gas();
  MixoutInput in = input_of(fluxes(two_streams(), g), 1.2);
  in.ht = std::numeric_limits<float>::quiet_NaN();
  Passes passes;
  MixoutState r;
  ASSERT_NO_THROW(r = MIXOUT(in, g, kSurface, passes.observer()));
  EXPECT_TRUE(std::isnan(r.TD));
  ASSERT_EQ(passes.hD.size(), 1u);
  EXPECT_TRUE(std::isnan(passes.hD[0]));
}

// A sonic stream whose total enthalpy lies 2e-6 cp T above the value that
// fits its mass flow and momentum: no uniform state carries the three fluxes,
// and the density creeps on by a few 1e-6 per pass for more than 1000 passes.
MixoutInput choked_input(const GasData& g) {
  const double T = 300.0, p = 1.0e5, cp = g.CPPOL[0], R = g.RGAS;
  const double rho = p / (R * T), u = std::sqrt(cp / (cp - R) * R * T);
  MixoutInput in;
  in.A = {1.0f, 0.0f, 0.0f};
  in.m = static_cast<float>(rho * u);
  in.I = {static_cast<float>(rho * u * u + p), 0.0f, 0.0f};
  in.ht = static_cast<float>(cp * (T - g.TSTD) + 0.5 * u * u + 2.0e-6 * cp * T);
  in.rho0 = static_cast<float>(1.1 * rho);
  return in;
}

// Both uses stop at once (no wait, no stop text) at the 1001st pass, the
// surface use after reporting 1000 passes, the per-triangle use naming its
// triangle.
TEST(MixedOut, SurfaceUseStopsAtThe1001stPass) {
  const GasData g = constant_cp_gas();
  Passes passes;
  EXPECT_EQ(ending_of<MixoutNotConverged>([&] { MIXOUT(choked_input(g), g, kSurface, passes.observer()); }),
            (MixoutNotConverged{true, 1001, 0}));
  EXPECT_EQ(passes.hD.size(), 1000u);
}

TEST(MixedOut, TriangleUseStopsAtThe1001stPassNamingTheTriangle) {
  const GasData g = constant_cp_gas();
  EXPECT_EQ(ending_of<MixoutNotConverged>([&] { MIXOUT(choked_input(g), g, kTriangle17); }),
            (MixoutNotConverged{false, 1001, 17}));
}

// ---------------------------------------------------------------------------
// Final averaging of the two streams, given as surface sums

AveragingStart start_of(const Fluxes& f) {
  AveragingStart start;
  kovral::SurfaceSums& sums = start.sums;
  for (int i = 0; i < 3; ++i) {
    sums.SAV[i] = static_cast<float>(f.A[i]);
    sums.SPF[i] = static_cast<float>(f.F[i]);
    sums.SMV[i] = static_cast<float>(f.Mv[i]);
  }
  sums.SMDOT = static_cast<float>(f.m);
  sums.SHD = sums.SHS = static_cast<float>(f.H);
  sums.SED = sums.SKS = static_cast<float>(f.K);
  sums.SSS = static_cast<float>(f.S);
  start.start_density = static_cast<float>(f.rho_first);
  return start;
}

// What the final averaging reports while it runs, in order.
struct Progress {
  std::vector<float> hD, hS;
  bool pass_after_reversible = false;
  FinalAveragingProgress callbacks() {
    FinalAveragingProgress p;
    p.on_pass = [this](float h) {
      if (!hS.empty()) pass_after_reversible = true;
      hD.push_back(h);
    };
    p.on_reversible_enthalpy = [this](float h) { hS.push_back(h); };
    return p;
  }
};

TEST(FinalAveragingOfStreams, MixedOutAndReversibleMeansAndCoefficients) {
  const GasData g = constant_cp_gas();
  const Fluxes f = fluxes(two_streams(), g);
  const AveragingStart start = start_of(f);
  Progress progress;
  const FinalMeans means = kovral::run_final_averaging(start, g, progress.callbacks());

  // Irreversible mean: the closed-form mixed-out state of the summed fluxes.
  const kovral::SurfaceSums& sums = start.sums;
  MixoutInput in;
  for (int i = 0; i < 3; ++i) {
    in.A[i] = sums.SAV[i];
    in.I[i] = sums.SMV[i] + sums.SPF[i];
  }
  in.m = sums.SMDOT;
  in.ht = (sums.SHD + sums.SED) / sums.SMDOT;
  const Mixed D = closed_form(in, g);
  EXPECT_NEAR(means.pD, D.p, 2e-5 * D.p);
  EXPECT_NEAR(means.TD, D.T, 2e-5 * D.T);
  const double speed = std::sqrt(dot(D.v, D.v));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(means.vD[i], D.v[i], 2e-5 * speed) << i;

  // Reversible mean: mass-weighted enthalpy, kinetic energy and entropy.
  const double hS = f.H / f.m, KS = f.K / f.m, sS = f.S / f.m;
  const double TS = g.TSTD + (hS - g.HSTD) / g.CPPOL[0];
  const double pS = g.PSTD * std::exp((g.CPPOL[0] * std::log(TS / g.TSTD) - sS + g.SSTD) / g.RGAS);
  EXPECT_NEAR(means.TS, TS, 1e-5 * TS);
  EXPECT_NEAR(means.pS, pS, 2e-5 * pS);
  EXPECT_NEAR(means.KS, KS, 1e-6 * KS);

  // Coefficients: the flow work from the reversible to the mixed-out state
  // and the mixed-out kinetic energy, each over KS; the dissipation is what
  // is left of 1.
  const double sD = entropy_double(g, D.T, D.p);
  const double phi = g.CPPOL[0] * std::log(D.T / TS);
  const double y = (D.h - hS) * (1.0 - (sD - sS) / phi);
  EXPECT_NEAR(means.CHI, y / KS, 2e-4);
  EXPECT_NEAR(means.XI, D.e / KS, 4e-5);
  EXPECT_NEAR(means.ZETA, 1.0 - y / KS - D.e / KS, 2.5e-4);

  // Reported: the enthalpy of every pass, then once the reversible enthalpy.
  EXPECT_GE(progress.hD.size(), 1u);
  ASSERT_EQ(progress.hS.size(), 1u);
  EXPECT_FALSE(progress.pass_after_reversible);
  EXPECT_NEAR(progress.hS[0], hS, 1e-6 * hS);
}

TEST(FinalAveragingOfStreams, StartsFromTheStartDensity) {
  // The same sums from two start densities: the first pass differs, the
  // state agrees to the tolerance of the iteration.
  const GasData g = constant_cp_gas();
  const Fluxes f = fluxes(two_streams(), g);
  AveragingStart near_start = start_of(f), far_start = start_of(f);
  far_start.start_density = static_cast<float>(0.75 * f.rho_first);
  Progress near_progress, far_progress;
  const FinalMeans near = kovral::run_final_averaging(near_start, g, near_progress.callbacks());
  const FinalMeans far = kovral::run_final_averaging(far_start, g, far_progress.callbacks());
  ASSERT_FALSE(near_progress.hD.empty());
  ASSERT_FALSE(far_progress.hD.empty());
  EXPECT_NE(near_progress.hD.front(), far_progress.hD.front());
  EXPECT_NEAR(near.pD, far.pD, 1e-4 * near.pD);
}

// A mean other than CHI and ZETA that is not finite stops the run after the
// wait; the reports still come first.
struct NotFiniteCase {
  const char* name;
  void (*spoil)(kovral::SurfaceSums&);
};

void PrintTo(const NotFiniteCase& c, std::ostream* os) { *os << c.name; }

class FinalAveragingNotFinite : public testing::TestWithParam<NotFiniteCase> {};

TEST_P(FinalAveragingNotFinite, StopsWithMeansInvalid) {
  const GasData g = constant_cp_gas();
  AveragingStart start = start_of(fluxes(two_streams(), g));
  GetParam().spoil(start.sums);
  Progress progress;
  EXPECT_EQ(ending_of<UndefinedSurface>([&] { kovral::run_final_averaging(start, g, progress.callbacks()); }),
            UndefinedSurface::invalid_means);
  EXPECT_FALSE(progress.hD.empty());
  EXPECT_EQ(progress.hS.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Means, FinalAveragingNotFinite,
    testing::Values(NotFiniteCase{"ReversibleKineticEnergyZero", [](kovral::SurfaceSums& s) { s.SKS = 0.0f; }},
                    NotFiniteCase{"ReversibleEntropyNotANumber",
                                  [](kovral::SurfaceSums& s) { s.SSS = std::numeric_limits<float>::quiet_NaN(); }},
                    NotFiniteCase{"ReversibleEntropyInfinite",
                                  [](kovral::SurfaceSums& s) { s.SSS = -std::numeric_limits<float>::infinity(); }}),
    [](const testing::TestParamInfo<NotFiniteCase>& info) { return std::string(info.param.name); });

TEST(FinalAveragingOfStreams, UndefinedCoefficientsAloneDoNotStop) {
  // With the reversible enthalpy equal to the mixed-out one, the two states
  // have the same temperature: the flow work divides by a zero entropy
  // change, CHI and ZETA are undefined, and the means still stand.
  const GasData g = constant_cp_gas();
  AveragingStart start = start_of(fluxes(two_streams(), g));
  const MixoutState D = [&] {
    kovral::SurfaceSums& s = start.sums;
    MixoutInput in{s.SAV, s.SMDOT, {}, (s.SHD + s.SED) / s.SMDOT, start.start_density};
    for (int i = 0; i < 3; ++i) in.I[i] = s.SMV[i] + s.SPF[i];
    return MIXOUT(in, g, kSurface);
  }();
  // The sum whose mass-weighted mean is exactly the mixed-out enthalpy.
  float SHS = D.hD * start.sums.SMDOT;
  for (int step = 0; step < 64 && SHS / start.sums.SMDOT != D.hD; ++step)
    SHS = std::nextafter(SHS, SHS / start.sums.SMDOT < D.hD ? 1e30f : -1e30f);
  ASSERT_EQ(SHS / start.sums.SMDOT, D.hD);
  start.sums.SHS = SHS;
  Progress progress;
  FinalMeans means;
  ASSERT_NO_THROW(means = kovral::run_final_averaging(start, g, progress.callbacks()));
  EXPECT_EQ(means.TS, means.TD);
  EXPECT_FALSE(std::isfinite(means.CHI));
  EXPECT_FALSE(std::isfinite(means.ZETA));
  EXPECT_TRUE(std::isfinite(means.XI));
  EXPECT_EQ(progress.hS, std::vector<float>{D.hD});
}

// A whole run from a D file whose sums are those of the choked sonic stream
// above: constant cp, area (1, 0, 0), mass flow rho a for T = 300 K and
// p = 1 bar, the sonic velocity, and a total enthalpy 2e-6 cp T above the one
// that fits, split into a mass-weighted enthalpy of T/1.1 and the rest as
// kinetic energy, so that the start density (p/RGAS)/TFUN(h) lies 10 % above
// the stream's. The final iteration shows one HD line per pass and stops at
// its 1001st pass at once: no wait, no E file, status 1.
std::string choked_dfile() {
  auto value_line = [](const std::string& label, std::vector<std::string> fields) {
    std::string line = kovral_test::label(label, 32);
    for (const std::string& f : fields) line += kovral_test::field15(f);
    return line + "\r\n";
  };
  std::string text = " Gewichtete Mittelwerte\r\n";
  text += kovral_test::label("Datei Name:", 32) + "flmD.dat            \r\n";
  text += kovral_test::label("1. Ueberschrift:", 32) + kovral_test::label("Drosselung", 40) + "\r\n";
  text += kovral_test::label("2. Ueberschrift:", 32) + kovral_test::label("schallnah", 40) + "\r\n";
  text += " \r\n Gas Eigenschaften\r\n";
  text += value_line("Spezielle Gaskonstante:", {"2.8700000E+02"});
  text += value_line("cp-Polynom Koeffizienten:",
                     {"1.0045000E+03", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00", "0.0000000E+00"});
  text += " \r\n Referenzwerte\r\n";
  text += value_line("p,T,h,s ref:", {"1.0132500E+05", "2.8815000E+02", "0.0000000E+00", "0.0000000E+00"});
  text += " \r\n";
  text += value_line("Flaeche in Komponenten:", {"1.0000000E+00", "0.0000000E+00", "0.0000000E+00"});
  text += value_line("Massenstrom:", {"4.0323892E+02"});
  text += " \r\n Flaechen gewichtete Mittelwerte\r\n ggf. bilanzgerecht irreversibel kurzzeitgemittelt\r\n";
  text += value_line("Statischer Druck:", {"1.0000000E+05"});
  text += " \r\n Massenstrom gewichtete Mittelwerte\r\n ggf. bilanzgerecht irreversibel kurzzeitgemittelt\r\n";
  text += value_line("Geschwindigkeit in Komponenten:", {"3.4718871E+02", "0.0000000E+00", "0.0000000E+00"});
  text += value_line("Spezifische Enthalpie:", {"-1.5492130E+04"});
  text += value_line("Spezifische kinetische Energie:", {"8.7666057E+04"});
  text += " \r\n Massenstrom gewichtete Mittelwerte\r\n ggf. bilanzgerecht   reversibel kurzzeitgemittelt\r\n";
  text += value_line("Spezifische Enthalpie:", {"-1.5492130E+04"});
  text += value_line("Spezifische kinetische Energie:", {"8.7666057E+04"});
  text += value_line("Spezifische Entropie:", {"0.0000000E+00"});
  return text;
}

TEST(FinalAveragingWholeRun, NonConvergedIterationStopsAtOnceWithStatusOne) {
  kovral_test::RunFolder folder;
  const std::string dfile = choked_dfile();
  folder.write("flmD.dat", dfile);
  const kovral_test::RunResult outcome = folder.run("1\n0\nflmD.dat\n\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "");
  const std::vector<std::string> lines = outcome.lines();
  const std::size_t dialogue = 6;  // banner, two questions, the D file question
  ASSERT_EQ(lines.size(), dialogue + 1001) << outcome.out.substr(0, 2000);
  for (std::size_t i = dialogue; i < dialogue + 1000; ++i) {
    ASSERT_EQ(lines[i].substr(0, 3), " HD") << i;
    ASSERT_EQ(lines[i].size(), 18u) << lines[i];
  }
  EXPECT_EQ(lines.back(), " FLM IZAE " + i12(1001));
  EXPECT_FALSE(folder.has("flmE.dat"));
  EXPECT_EQ(folder.read("flmD.dat"), dfile);
}

}  // namespace
