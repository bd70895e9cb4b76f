// The triangle loop: the surface sums of single triangles worked out by hand,
// a warped annulus against an independent double-precision calculation (in
// Cartesian and in cylindrical components), uniform fields, degenerate
// triangles, the full triangle capacity, and the stops for triangles and
// surfaces whose means are undefined.
#include "averaging/triangle_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "averaging/mesh.h"
#include "run_fixture.h"
#include "whole_run.h"

namespace {

using kovral::RunStopped;
using kovral::SurfaceSums;
using namespace kovral_fixture;

const std::string kWait = " Zum Beenden Taste druecken!";

struct Surface {
  std::vector<Node> nodes;
  std::vector<std::array<int, 3>> triangles;  // 1-based node numbers
};

void load(kovral::RunState& s, const Surface& surface, int IZYL, int IKZM = 0) {
  kovral::MeshStore& m = s.mesh;
  m.NKNOT = static_cast<int>(surface.nodes.size());
  for (std::size_t k = 0; k < surface.nodes.size(); ++k) {
    const Node& n = surface.nodes[k];
    m.XYZ[3 * k] = n.x;
    m.XYZ[3 * k + 1] = n.y;
    m.XYZ[3 * k + 2] = n.z;
    m.UVW[3 * k] = n.u;
    m.UVW[3 * k + 1] = n.v;
    m.UVW[3 * k + 2] = n.w;
    m.PN[k] = n.p;
    m.TN[k] = n.T;
    m.ETAT[k] = n.etat;
    m.TKE[k] = n.tke;
  }
  m.NTRIA = static_cast<int>(surface.triangles.size());
  for (std::size_t t = 0; t < surface.triangles.size(); ++t)
    for (int c = 0; c < 3; ++c) m.ITRI[3 * t + c] = surface.triangles[t][c];
  s.answers.IZYL = IZYL;
  s.answers.IKZM = IKZM;
}

// All fifteen sums in one list, for comparisons.
std::vector<float> all_sums(const SurfaceSums& s) {
  return {s.SAV[0], s.SAV[1], s.SAV[2], s.SPF[0], s.SPF[1], s.SPF[2], s.SMV[0], s.SMV[1],
          s.SMV[2], s.SMDOT,  s.SHD,    s.SED,    s.SHS,    s.SKS,    s.SSS};
}

SurfaceSums sums_of(const Surface& surface, int IZYL, kovral::GASDAT (*gas)() = constant_cp_gas) {
  CapturedRun run;
  run.state().gas = gas();
  load(run.state(), surface, IZYL);
  kovral::run_triangle_loop(run.state());
  return run.state().sums;
}

// The triangle (0,0,0), (0,1,0), (0,0,1) with velocity (10,0,0), pressure p
// and temperature T at every node.
Surface unit_triangle(bool reversed, float p = 1.0e5f, float T = 300.0f) {
  Surface s;
  s.nodes = {{0, 0, 0, 10, 0, 0, p, T}, {0, 1, 0, 10, 0, 0, p, T}, {0, 0, 1, 10, 0, 0, p, T}};
  s.triangles = {reversed ? std::array<int, 3>{1, 3, 2} : std::array<int, 3>{1, 2, 3}};
  return s;
}

TEST(TriangleLoop, UnitTriangleAddsItsAreaMassFlowMomentumAndPressureForce) {
  CapturedRun run;
  kovral::RunState& s = run.state();
  s.gas = constant_cp_gas();
  load(s, unit_triangle(false), 0);
  kovral::run_triangle_loop(s);
  const float rho = (1.0e5f / 287.0f) / 300.0f;
  const SurfaceSums& sums = s.sums;
  EXPECT_EQ(sums.SAV[0], 0.5f);
  EXPECT_EQ(sums.SAV[1], 0.0f);
  EXPECT_EQ(sums.SAV[2], 0.0f);
  EXPECT_EQ(sums.SMDOT, 5.0f * rho);
  EXPECT_FLOAT_EQ(sums.SMV[0], 50.0f * rho);
  EXPECT_EQ(sums.SMV[1], 0.0f);
  EXPECT_EQ(sums.SMV[2], 0.0f);
  EXPECT_EQ(sums.SPF[0], 0.5f * 1.0e5f);
  EXPECT_EQ(sums.SPF[1], 0.0f);
  EXPECT_EQ(sums.SPF[2], 0.0f);
  const double h = 1004.5 * (300.0 - 288.15);
  const double entropy = 1004.5 * std::log(300.0 / 288.15) - 287.0 * std::log(1.0e5 / 101325.0);
  EXPECT_NEAR(sums.SHD, h * 5.0 * rho, 1e-6 * h * 5.0 * rho);
  EXPECT_NEAR(sums.SSS, entropy * 5.0 * rho, 1e-5 * std::fabs(entropy * 5.0 * rho));
  EXPECT_FLOAT_EQ(sums.SED, 50.0f * 5.0f * rho);
  EXPECT_EQ(sums.SHS, sums.SHD);
  EXPECT_EQ(sums.SKS, sums.SED);
  // The per-triangle arrays hold the node-mean state as the result state.
  const kovral::TriangleArrays& tri = s.tri;
  EXPECT_EQ(tri.RHO[0], rho);
  EXPECT_EQ(tri.PM[0], 1.0e5f);
  EXPECT_EQ(tri.TM[0], 300.0f);
  EXPECT_EQ(tri.PD[0], 1.0e5f);
  EXPECT_EQ(tri.PS[0], 1.0e5f);
  EXPECT_EQ(tri.TD[0], 300.0f);
  EXPECT_EQ(tri.TS[0], 300.0f);
  EXPECT_EQ(tri.KS[0], 50.0f);
  EXPECT_EQ(slice(tri.UVWM, 0, 3), (std::vector<float>{10, 0, 0}));
  EXPECT_EQ(slice(tri.UVWD, 0, 3), (std::vector<float>{10, 0, 0}));
  EXPECT_EQ(run.console_text(), "");
}

TEST(TriangleLoop, ReversedNodeOrderNegatesEverySum) {
  const std::vector<float> forward = all_sums(sums_of(unit_triangle(false), 0));
  const std::vector<float> backward = all_sums(sums_of(unit_triangle(true), 0));
  ASSERT_EQ(forward.size(), backward.size());
  for (std::size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(backward[i], -forward[i]) << "sum " << i;
  // Mass-weighted means stay the same.
  EXPECT_EQ(backward[10] / backward[9], forward[10] / forward[9]);
  EXPECT_EQ(backward[6] / backward[9], forward[6] / forward[9]);
}

// ---------------------------------------------------------------------------
// A warped annulus sector around the x axis, 6 radii by 9 angles from -2.6 to
// 2.9 rad (all four quadrants), with non-uniform flow; every seventh triangle
// is listed in the opposite sense and carries a negative mass flow.

Surface annulus() {
  Surface s;
  const int NI = 6, NJ = 9;
  for (int J = 0; J < NJ; ++J)
    for (int I = 0; I < NI; ++I) {
      const double r = 0.3 + 0.04 * I, phi = -2.6 + 0.6875 * J;
      Node n;
      n.x = static_cast<float>(0.02 * std::sin(3.0 * phi) + 0.01 * I);
      n.y = static_cast<float>(r * std::cos(phi));
      n.z = static_cast<float>(r * std::sin(phi));
      n.u = static_cast<float>(120.0 + 10.0 * std::sin(I + J));
      n.v = static_cast<float>(15.0 * std::cos(J));
      n.w = static_cast<float>(-20.0 + 3.0 * I);
      n.p = static_cast<float>(9.5e4 + 1000.0 * I - 300.0 * J);
      n.T = static_cast<float>(300.0 + 5.0 * std::sin(I * J));
      s.nodes.push_back(n);
    }
  int count = 0;
  for (int J = 0; J + 1 < NJ; ++J)
    for (int I = 0; I + 1 < NI; ++I) {
      int a = J * NI + I + 1, b = a + 1, c = a + NI + 1, d = a + NI;
      for (std::array<int, 3> t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{c, d, a}}) {
        if (++count % 7 == 0) std::swap(t[1], t[2]);
        s.triangles.push_back(t);
      }
    }
  return s;
}

// The surface sums in double precision, straight from the formulas, with the
// sum of the magnitudes of the terms of each sum (for the tolerance).
struct Reference {
  std::array<double, 15> sum{};
  std::array<double, 15> magnitude{};
};

Reference reference_sums(const Surface& surface, const kovral::GASDAT& g, int IZYL) {
  Reference ref;
  const double R = g.RGAS, c1 = g.CPPOL[0], c2 = g.CPPOL[1], c3 = g.CPPOL[2], T0 = g.TSTD;
  for (const std::array<int, 3>& t : surface.triangles) {
    const Node& A = surface.nodes[t[0] - 1];
    const Node& B = surface.nodes[t[1] - 1];
    const Node& C = surface.nodes[t[2] - 1];
    const double e1[3] = {B.x - A.x * 1.0, B.y - A.y * 1.0, B.z - A.z * 1.0};
    const double e2[3] = {C.x - A.x * 1.0, C.y - A.y * 1.0, C.z - A.z * 1.0};
    const double N[3] = {e1[1] * e2[2] - e2[1] * e1[2], e2[0] * e1[2] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double pm = (A.p + B.p * 1.0 + C.p) / 3.0, Tm = (A.T + B.T * 1.0 + C.T) / 3.0;
    const double vm[3] = {(A.u + B.u * 1.0 + C.u) / 3.0, (A.v + B.v * 1.0 + C.v) / 3.0,
                          (A.w + B.w * 1.0 + C.w) / 3.0};
    const double rho = pm / (R * Tm);
    const double e = 0.5 * (vm[0] * vm[0] + vm[1] * vm[1] + vm[2] * vm[2]);
    const double h =
        g.HSTD + c1 * (Tm - T0) + 0.5 * c2 * (Tm * Tm - T0 * T0) + c3 / 3.0 * (Tm * Tm * Tm - T0 * T0 * T0);
    const double s = g.SSTD - R * std::log(pm / g.PSTD) + c1 * std::log(Tm / T0) + c2 * (Tm - T0) +
                     0.5 * c3 * (Tm * Tm - T0 * T0);
    const double mt = 0.5 * rho * (vm[0] * N[0] + vm[1] * N[1] + vm[2] * N[2]);
    double Nc[3] = {N[0], N[1], N[2]}, Vc[3] = {vm[0], vm[1], vm[2]};
    if (IZYL == 1) {
      const double phi = std::atan2((A.z + B.z * 1.0 + C.z) / 3.0, (A.y + B.y * 1.0 + C.y) / 3.0);
      const double sn = std::sin(phi), cs = std::cos(phi);
      Nc[1] = N[2] * sn + N[1] * cs;
      Nc[2] = N[2] * cs - N[1] * sn;
      Vc[1] = vm[2] * sn + vm[1] * cs;
      Vc[2] = vm[2] * cs - vm[1] * sn;
    }
    const double terms[15] = {0.5 * Nc[0],      0.5 * Nc[1], 0.5 * Nc[2], 0.5 * pm * Nc[0], 0.5 * pm * Nc[1],
                              0.5 * pm * Nc[2], mt * Vc[0],  mt * Vc[1],  mt * Vc[2],       mt,
                              mt * h,           mt * e,      mt * h,      mt * e,           mt * s};
    for (int i = 0; i < 15; ++i) {
      ref.sum[i] += terms[i];
      ref.magnitude[i] += std::fabs(terms[i]);
    }
  }
  return ref;
}

class TriangleLoopComponents : public testing::TestWithParam<int> {};

TEST_P(TriangleLoopComponents, AnnulusSumsAgreeWithDoublePrecision) {
  const int IZYL = GetParam();
  const Surface surface = annulus();
  for (kovral::GASDAT (*gas)() : {constant_cp_gas, air_gas}) {
    CapturedRun run;
    kovral::RunState& s = run.state();
    s.gas = gas();
    load(s, surface, IZYL);
    kovral::run_triangle_loop(s);
    const std::vector<float> sums = all_sums(s.sums);
    const Reference ref = reference_sums(surface, s.gas, IZYL);
    const char* names[15] = {"SAV1", "SAV2",  "SAV3", "SPF1", "SPF2", "SPF3", "SMV1", "SMV2",
                             "SMV3", "SMDOT", "SHD",  "SED",  "SHS",  "SKS",  "SSS"};
    for (int i = 0; i < 15; ++i)
      EXPECT_NEAR(sums[i], ref.sum[i], 2e-6 * ref.magnitude[i]) << names[i] << " IZYL=" << IZYL;
    // Without the short-time averaging the reversible sums are the mixed-out ones.
    EXPECT_EQ(s.sums.SHS, s.sums.SHD);
    EXPECT_EQ(s.sums.SKS, s.sums.SED);
    // The result state of every triangle is its node-mean state.
    for (int t = 0; t < s.mesh.NTRIA; ++t) {
      ASSERT_EQ(s.tri.PD[t], s.tri.PM[t]) << "triangle " << t + 1;
      ASSERT_EQ(s.tri.PS[t], s.tri.PM[t]) << "triangle " << t + 1;
      ASSERT_EQ(s.tri.TD[t], s.tri.TM[t]) << "triangle " << t + 1;
      ASSERT_EQ(s.tri.TS[t], s.tri.TM[t]) << "triangle " << t + 1;
      ASSERT_EQ(slice(s.tri.UVWD, 3 * t, 3), slice(s.tri.UVWM, 3 * t, 3)) << "triangle " << t + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CartesianAndCylindrical, TriangleLoopComponents, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return "IZYL" + std::to_string(info.param);
                         });

TEST(TriangleLoop, CylindricalComponentsLeaveAxialAndScalarSumsUnchanged) {
  const Surface surface = annulus();
  const SurfaceSums cart = sums_of(surface, 0, air_gas), cyl = sums_of(surface, 1, air_gas);
  EXPECT_EQ(cyl.SAV[0], cart.SAV[0]);
  EXPECT_EQ(cyl.SPF[0], cart.SPF[0]);
  EXPECT_EQ(cyl.SMV[0], cart.SMV[0]);
  EXPECT_EQ(cyl.SMDOT, cart.SMDOT);
  EXPECT_EQ(cyl.SHD, cart.SHD);
  EXPECT_EQ(cyl.SED, cart.SED);
  EXPECT_EQ(cyl.SHS, cart.SHS);
  EXPECT_EQ(cyl.SKS, cart.SKS);
  EXPECT_EQ(cyl.SSS, cart.SSS);
}

TEST(TriangleLoop, UniformFieldGivesTheUniformStateOnAnyMesh) {
  Surface surface = annulus();
  for (Node& n : surface.nodes) {
    n.u = 120.0f;
    n.v = -15.0f;
    n.w = 30.0f;
    n.p = 95000.0f;
    n.T = 310.0f;
  }
  CapturedRun run;
  kovral::RunState& s = run.state();
  s.gas = air_gas();
  load(s, surface, 0);
  kovral::run_triangle_loop(s);
  const SurfaceSums& sums = s.sums;
  const kovral::GASDAT& g = s.gas;
  const double T = 310.0, T0 = g.TSTD;
  const double h = g.HSTD + g.CPPOL[0] * (T - T0) + 0.5 * g.CPPOL[1] * (T * T - T0 * T0) +
                   g.CPPOL[2] / 3.0 * (T * T * T - T0 * T0 * T0);
  const double entropy = g.SSTD - g.RGAS * std::log(95000.0 / g.PSTD) + g.CPPOL[0] * std::log(T / T0) +
                         g.CPPOL[1] * (T - T0) + 0.5 * g.CPPOL[2] * (T * T - T0 * T0);
  const double v[3] = {120.0, -15.0, 30.0};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sums.SMV[i] / sums.SMDOT, v[i], 1e-5 * 125.0) << i;
  const double e = 0.5 * (120.0 * 120 + 15 * 15 + 30 * 30);
  EXPECT_NEAR(sums.SHD / sums.SMDOT, h, 1e-5 * h);
  EXPECT_NEAR(sums.SHS / sums.SMDOT, h, 1e-5 * h);
  EXPECT_NEAR(sums.SED / sums.SMDOT, e, 1e-5 * e);
  EXPECT_NEAR(sums.SSS / sums.SMDOT, entropy, 1e-5 * entropy);
  // Each triangle of the annulus is smaller than 0.1 m^2.
  const double area_bound = 0.1 * static_cast<double>(surface.triangles.size());
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(sums.SPF[i], 95000.0 * sums.SAV[i], 1e-5 * 95000.0 * area_bound) << i;
  const float rho = (95000.0f / g.RGAS) / 310.0f;
  for (int t = 0; t < s.mesh.NTRIA; ++t) ASSERT_EQ(s.tri.RHO[t], rho) << "triangle " << t + 1;
}

// ---------------------------------------------------------------------------
// Cylindrical components at the triangle's own centroid angle

// A triangle in the plane x = 0 whose centroid lies on the positive y axis,
// and one whose centroid lies on the positive z axis; both face +x.
Surface axis_triangles(std::array<float, 3> velocity_on_y_axis, std::array<float, 3> velocity_on_z_axis) {
  Surface s;
  auto node = [](float y, float z, std::array<float, 3> v) {
    return Node{0, y, z, v[0], v[1], v[2], 1.0e5f, 300};
  };
  s.nodes = {node(1, -0.5f, velocity_on_y_axis), node(2, 0, velocity_on_y_axis),
             node(1, 0.5f, velocity_on_y_axis),  node(-0.5f, 1, velocity_on_z_axis),
             node(0.5f, 1, velocity_on_z_axis),  node(0, 2, velocity_on_z_axis)};
  s.triangles = {{1, 2, 3}, {4, 5, 6}};
  return s;
}

TEST(TriangleLoop, CentroidOnTheYAxisGivesRadialYAndCircumferentialZ) {
  Surface s = axis_triangles({10, 3, -4}, {0, 0, 0});
  s.triangles.resize(1);
  EXPECT_EQ(all_sums(sums_of(s, 1)), all_sums(sums_of(s, 0)));
  s.nodes[0].z = -0.25f;  // slanted: the area vector gets y and z components
  s.nodes[2].z = 0.25f;
  s.nodes[1].x = 0.3f;
  EXPECT_EQ(all_sums(sums_of(s, 1)), all_sums(sums_of(s, 0)));
}

TEST(TriangleLoop, CentroidOnTheZAxisGivesRadialZAndCircumferentialMinusY) {
  Surface s = axis_triangles({0, 0, 0}, {10, 3, -4});
  s.triangles = {{4, 6, 5}};
  s.nodes[5].x = 0.4f;  // tilt the triangle so that N has y and z components
  s.nodes[4].x = -0.3f;
  const SurfaceSums cart = sums_of(s, 0), cyl = sums_of(s, 1);
  auto expect_turned = [](const std::array<float, 3>& c, const std::array<float, 3>& z, const char* name) {
    const double scale = 1e-6 * (std::fabs(c[1]) + std::fabs(c[2])) + 1e-30;
    EXPECT_EQ(z[0], c[0]) << name;
    EXPECT_NEAR(z[1], c[2], scale) << name;
    EXPECT_NEAR(z[2], -c[1], scale) << name;
  };
  ASSERT_NE(cart.SAV[1], 0.0f);
  ASSERT_NE(cart.SAV[2], 0.0f);
  expect_turned(cart.SAV, cyl.SAV, "SAV");
  expect_turned(cart.SPF, cyl.SPF, "SPF");
  expect_turned(cart.SMV, cyl.SMV, "SMV");
}

TEST(TriangleLoop, EachTriangleTakesComponentsAtItsOwnAngle) {
  // A radial velocity of 7 on both triangles: along y on the one, along z on
  // the other. In cylindrical components the whole surface has radial
  // velocity 7 and no circumferential one.
  const Surface s = axis_triangles({50, 7, 0}, {50, 0, 7});
  const SurfaceSums cart = sums_of(s, 0), cyl = sums_of(s, 1);
  EXPECT_NEAR(cyl.SMV[1] / cyl.SMDOT, 7.0, 1e-5);
  EXPECT_NEAR(cyl.SMV[2] / cyl.SMDOT, 0.0, 1e-5);
  EXPECT_NEAR(cart.SMV[1] / cart.SMDOT, 3.5, 1e-5);
  EXPECT_NEAR(cart.SMV[2] / cart.SMDOT, 3.5, 1e-5);
}

// ---------------------------------------------------------------------------

TEST(TriangleLoop, DegenerateTrianglesChangeNoSum) {
  Surface base = annulus();
  base.triangles.resize(10);
  Surface with = base;
  const int k = static_cast<int>(with.nodes.size());
  with.nodes.push_back({0, 0, 0, 80, 5, 5, 1.0e5f, 300});
  with.nodes.push_back({1, 1, 1, 80, 5, 5, 1.0e5f, 300});
  with.nodes.push_back({2, 2, 2, 80, 5, 5, 1.0e5f, 300});
  using Triangle = std::array<int, 3>;
  with.triangles.insert(with.triangles.begin() + 4, Triangle{k + 1, k + 2, k + 3});  // three nodes on a line
  with.triangles.insert(with.triangles.begin() + 7, Triangle{3, 3, 8});              // a node twice
  with.triangles.push_back(Triangle{k + 2, k + 2, k + 2});                           // a point
  for (int IZYL : {0, 1}) EXPECT_EQ(all_sums(sums_of(with, IZYL)), all_sums(sums_of(base, IZYL))) << IZYL;
}

// 20000 quadrilaterals over 20000 nodes give the full 40000 triangles; every
// per-triangle element is filled and the node store is left as it was.
TEST(TriangleLoop, FullTriangleCapacity) {
  CapturedRun run;
  kovral::RunState& s = run.state();
  s.gas = constant_cp_gas();
  kovral::MeshStore& m = s.mesh;
  m.NKNOT = 20000;
  for (int J = 0; J < 100; ++J)
    for (int I = 0; I < 200; ++I) {
      const int k = J * 200 + I;
      m.XYZ[3 * k + 1] = 0.01f * I;
      m.XYZ[3 * k + 2] = 0.01f * J;
      m.UVW[3 * k] = 100.0f;
      m.PN[k] = 1.0e5f;
      m.TN[k] = 300.0f + 0.001f * k;
    }
  int q = 0;
  while (q < 20000) {
    for (int J = 0; J < 99 && q < 20000; ++J)
      for (int I = 0; I < 199 && q < 20000; ++I, ++q) {
        const int a = J * 200 + I + 1;
        const int corners[4] = {a, a + 1, a + 201, a + 200};
        for (int c = 0; c < 4; ++c) m.IQUAD[4 * q + c] = corners[c];
      }
  }
  m.NQUAD = 20000;
  kovral::build_mesh(m, 1, 0);
  ASSERT_EQ(m.NTRIA, 40000);
  const std::vector<float> xyz = slice(m.XYZ, 0, 60000), uvw = slice(m.UVW, 0, 60000),
                           tn = slice(m.TN, 0, 20000);
  kovral::run_triangle_loop(s);
  for (int t = 0; t < 40000; ++t) {
    ASSERT_GT(s.tri.RHO[t], 1.0f) << t;
    ASSERT_EQ(s.tri.PD[t], 1.0e5f) << t;
    ASSERT_GT(s.tri.TD[t], 299.0f) << t;
    ASSERT_EQ(s.tri.UVWD[3 * t], 100.0f) << t;
  }
  EXPECT_EQ(slice(m.XYZ, 0, 60000), xyz);
  EXPECT_EQ(slice(m.UVW, 0, 60000), uvw);
  EXPECT_EQ(slice(m.TN, 0, 20000), tn);
  EXPECT_NEAR(s.sums.SAV[0], 2.0, 1e-2);
}

// ---------------------------------------------------------------------------
// Stops: a triangle whose node-mean pressure or temperature is not above
// zero, when the loop reaches it; after the loop a surface without triangles,
// without mass flow or without area.

struct BadTriangleCase {
  const char* name;
  std::array<float, 3> p, T;
  int IKZM;
  bool first;  // the bad triangle comes first (else second)
  const char* pm;
  const char* Tm;
};

// Parameters print as their case names, not as bytes.
void PrintTo(const BadTriangleCase& c, std::ostream* os) { *os << c.name; }

class TriangleLoopBadTriangle : public testing::TestWithParam<BadTriangleCase> {};

TEST_P(TriangleLoopBadTriangle, StopsNamingTheTriangle) {
  const BadTriangleCase& c = GetParam();
  Surface s = unit_triangle(false);
  for (int k = 0; k < 3; ++k) {
    Node n = s.nodes[k];
    n.x = 1.0f;
    n.p = c.p[k];
    n.T = c.T[k];
    n.etat = 1.0e-3f;
    n.tke = 5.0f;
    s.nodes.push_back(n);
  }
  s.triangles = c.first ? std::vector<std::array<int, 3>>{{4, 5, 6}, {1, 2, 3}}
                        : std::vector<std::array<int, 3>>{{1, 2, 3}, {4, 5, 6}};
  CapturedRun run;
  kovral::RunState& st = run.state();
  st.gas = constant_cp_gas();
  st.gas.PRTUR = 0.9f;
  st.gas.SIGMAK = 1.0f;
  load(st, s, 0, c.IKZM);
  EXPECT_THROW(kovral::run_triangle_loop(st), RunStopped);
  const std::vector<std::string> expected = {" DREIECK N,PM,TM: " + i12(c.first ? 1 : 2) + c.pm + c.Tm,
                                             kWait};
  EXPECT_EQ(run.console_lines(), expected);
  EXPECT_EQ(run.console_lines_read(), 1);
  if (!c.first) {
    EXPECT_EQ(st.tri.RHO[0], (1.0e5f / 287.0f) / 300.0f);  // the good first triangle was done
  }
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(MeanStates, TriangleLoopBadTriangle,
                         testing::Values(BadTriangleCase{"PressureZero",
                                                         {1.0e5f, -5.0e4f, -5.0e4f},
                                                         {300, 300, 300},
                                                         0,
                                                         false,
                                                         "  0.0000000E+00",
                                                         "   300.0000    "},
                                         BadTriangleCase{"PressureNegative",
                                                         {-3.0e5f, 0, 0},
                                                         {300, 300, 300},
                                                         0,
                                                         false,
                                                         "  -100000.0    ",
                                                         "   300.0000    "},
                                         BadTriangleCase{"TemperatureZero",
                                                         {1.0e5f, 1.0e5f, 1.0e5f},
                                                         {300, -300, 0},
                                                         0,
                                                         false,
                                                         "   100000.0    ",
                                                         "  0.0000000E+00"},
                                         BadTriangleCase{"TemperatureNegative",
                                                         {1.0e5f, 1.0e5f, 1.0e5f},
                                                         {-30, -30, -30},
                                                         0,
                                                         false,
                                                         "   100000.0    ",
                                                         "  -30.00000    "},
                                         BadTriangleCase{"PressureInfinite",
                                                         {kInf, 1.0e5f, 1.0e5f},
                                                         {300, 300, 300},
                                                         0,
                                                         false,
                                                         "       Infinity",
                                                         "   300.0000    "},
                                         BadTriangleCase{"TemperatureNotANumber",
                                                         {1.0e5f, 1.0e5f, 1.0e5f},
                                                         {kNaN, 300, 300},
                                                         0,
                                                         false,
                                                         "   100000.0    ",
                                                         "            NaN"},
                                         BadTriangleCase{"FirstTriangleBeforeShortTimeStep",
                                                         {1.0e5f, 1.0e5f, 1.0e5f},
                                                         {0, 0, 0},
                                                         1,
                                                         true,
                                                         "   100000.0    ",
                                                         "  0.0000000E+00"},
                                         BadTriangleCase{"SecondTriangleWithShortTimeStep",
                                                         {-1.0f, -1.0f, -1.0f},
                                                         {300, 300, 300},
                                                         1,
                                                         false,
                                                         "  -1.000000    ",
                                                         "   300.0000    "}),
                         [](const testing::TestParamInfo<BadTriangleCase>& info) {
                           return std::string(info.param.name);
                         });

constexpr int kAsLoaded = -1000;

struct UndefinedSurfaceCase {
  const char* name;
  Surface surface;
  int NTRIA;  // kAsLoaded: as many as the surface has
  const char* message;
};

void PrintTo(const UndefinedSurfaceCase& c, std::ostream* os) { *os << c.name; }

std::vector<UndefinedSurfaceCase> undefined_surfaces() {
  Surface in_plane = unit_triangle(false);
  for (Node& n : in_plane.nodes) {
    n.u = 0;
    n.v = 10;
    n.w = 5;
  }
  Surface cancelling = unit_triangle(false);
  cancelling.triangles.push_back({1, 3, 2});
  Surface huge = unit_triangle(false);
  for (Node& n : huge.nodes) n.u = 3.0e38f;
  Surface nan_flow = unit_triangle(false);
  for (Node& n : nan_flow.nodes) n.w = kNaN;
  Surface no_area = unit_triangle(false);  // +x area with +x flow, -x area with -x flow
  for (Node n : unit_triangle(false).nodes) {
    n.u = -10.0f;
    no_area.nodes.push_back(n);
  }
  no_area.triangles.push_back({4, 6, 5});
  return {
      {"NoTriangle", unit_triangle(false), 0, "KEINE DREIECKE"},
      {"NegativeTriangleCount", unit_triangle(false), -5, "KEINE DREIECKE"},
      {"FlowInThePlane", in_plane, kAsLoaded, "MASSENSTROM NULL"},
      {"MassFlowsCancel", cancelling, kAsLoaded, "MASSENSTROM NULL"},
      {"InfiniteMassFlow", huge, kAsLoaded, "MASSENSTROM NULL"},
      {"MassFlowNotANumber", nan_flow, kAsLoaded, "MASSENSTROM NULL"},
      {"AreasCancel", no_area, kAsLoaded, "FLAECHE NULL"},
  };
}

class TriangleLoopUndefinedSurface : public testing::TestWithParam<UndefinedSurfaceCase> {};

TEST_P(TriangleLoopUndefinedSurface, StopsAfterTheLoop) {
  const UndefinedSurfaceCase& c = GetParam();
  CapturedRun run;
  run.state().gas = constant_cp_gas();
  load(run.state(), c.surface, 0);
  if (c.NTRIA != kAsLoaded) run.state().mesh.NTRIA = c.NTRIA;
  EXPECT_THROW(kovral::run_triangle_loop(run.state()), RunStopped);
  const std::vector<std::string> expected = {std::string(" ") + c.message, kWait};
  EXPECT_EQ(run.console_lines(), expected);
  EXPECT_EQ(run.console_lines_read(), 1);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, TriangleLoopUndefinedSurface, testing::ValuesIn(undefined_surfaces()),
                         [](const testing::TestParamInfo<UndefinedSurfaceCase>& info) {
                           return std::string(info.param.name);
                         });

// The same stops in whole runs: status 1 and no output file.
struct WholeStopCase {
  const char* name;
  int ITYP, IKZM;
  std::string body;  // zone line and records
  std::vector<std::string> tail;
};

void PrintTo(const WholeStopCase& c, std::ostream* os) { *os << c.name; }

std::vector<WholeStopCase> whole_stop_cases() {
  std::string thin = zone_line(0, 1, 3);
  for (int J = 0; J < 3; ++J) thin += node_line({0, 0, 1.0f * J, 100, 0, 0, 1.0e5f, 300, 1.0e-3f, 5}, true);
  auto three_nodes = [](float T2, float u) {
    return node_line({0, 0, 0, u, 0, 0, 1.0e5f, 300}, false) +
           node_line({0, 1, 0, u, 0, 0, 1.0e5f, T2}, false) +
           node_line({0, 0, 1, u, 0, 0, 1.0e5f, 300}, false);
  };
  auto triangle_file = [&](float T2, float u) {
    return zone_line(2, 3, 1) + three_nodes(T2, u) + element_line({1, 2, 3});
  };
  return {
      {"ThinGridHasNoTriangle", 0, 1, thin, {" NI,NJ: " + i12(1) + i12(3), " KEINE DREIECKE", kWait}},
      {"GridWithoutPoints",
       0,
       0,
       zone_line(0, 0, 5),
       {" NI,NJ: " + i12(0) + i12(5), " KEINE DREIECKE", kWait}},
      {"NegativeQuadrilateralCount",
       1,
       0,
       zone_line(1, 3, -2) + three_nodes(300.0f, 10.0f),
       {" NKNOT,NQUAD: " + i12(3) + i12(-2), " KEINE DREIECKE", kWait}},
      {"ZeroMeanTemperature",
       2,
       0,
       triangle_file(-600.0f, 10.0f),
       {" NKNOT,NTRIA: " + i12(3) + i12(1),
        " DREIECK N,PM,TM: " + i12(1) + "   100000.0    " + "  0.0000000E+00", kWait}},
      {"NoMassFlow",
       2,
       0,
       triangle_file(300.0f, 0.0f),
       {" NKNOT,NTRIA: " + i12(3) + i12(1), " MASSENSTROM NULL", kWait}},
  };
}

class TriangleLoopWholeRun : public testing::TestWithParam<WholeStopCase> {};

TEST_P(TriangleLoopWholeRun, StopsWithStatusOneBeforeAnyOutputFile) {
  const WholeStopCase& c = GetParam();
  kovral_whole::RunFolder folder;
  folder.write("stopB.plt", header_text({}, c.IKZM == 1) + c.body);
  const kovral_whole::Outcome outcome =
      folder.run(kovral_whole::bfile_answers(0, "stopB.plt", c.ITYP, c.IKZM));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "");
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_EQ(lines.size(), kovral_whole::kDialogueLines + 2 + c.tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
  EXPECT_FALSE(folder.has("stopC.plt"));
  EXPECT_FALSE(folder.has("stopD.dat"));
  EXPECT_FALSE(folder.has("stopE.dat"));
}

INSTANTIATE_TEST_SUITE_P(Stops, TriangleLoopWholeRun, testing::ValuesIn(whole_stop_cases()),
                         [](const testing::TestParamInfo<WholeStopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
