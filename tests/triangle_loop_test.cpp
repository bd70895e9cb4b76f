// The triangle loop: the surface sums of single triangles worked out by hand,
// a warped annulus against an independent double-precision calculation (in
// Cartesian and in cylindrical components), uniform fields, degenerate
// triangles, the full triangle capacity, the same bits on several threads
// and on fewer than asked for, and the stops for triangles and surfaces
// whose means are undefined.
#include "surface/triangle_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "base/float_mode.h"
#include "gas_model.h"
#include "in_process_run.h"
#include "program_run.h"
#include "run_fixture.h"
#include "surface/mesh.h"
#include "surface/triangle_mean.h"
#include "surface/worker_pool.h"
#include "thread_starts.h"

namespace {

using kovral::AveragingStart;
using kovral::BadTriangle;
using kovral::GasData;
using kovral::Layout;
using kovral::MeshStore;
using kovral::SurfaceSums;
using kovral::TriangleResult;
using kovral::TriangleResults;
using kovral::UndefinedSurface;
using namespace kovral_test;

struct Surface {
  std::vector<Node> nodes;
  std::vector<std::array<int, 3>> triangles;  // 1-based node numbers
};

// One run of the loop over a surface: the mesh, the per-triangle results
// (kept with the short-time averaging) and what the loop returns.
struct LoopRun {
  MeshStore mesh;
  TriangleResults results;
  GasData gas;
  AveragingStart start;

  explicit LoopRun(const Surface& surface, GasData g = constant_cp_gas()) : gas(g) {
    load_mesh(mesh, surface.nodes, surface.triangles);
  }
  const SurfaceSums& run(bool cylindrical = false, bool short_time = false) {
    start = kovral::run_triangle_loop(
        mesh, gas, {.cylindrical = cylindrical, .short_time_results = short_time ? &results : nullptr});
    return start.sums;
  }
  // The result state with which triangle t (0-based) enters the sums
  // without the short-time averaging, formed as the loop forms it.
  TriangleResult node_mean_result(int t) const {
    return kovral::node_mean_result(kovral::triangle_mean(mesh, gas, t, false));
  }
  template <class Stop>
  std::optional<Stop> stop(bool short_time = false) {
    return ending_of<Stop>([&] { run(false, short_time); });
  }
};

// All fifteen sums in one list, for comparisons.
std::vector<float> all_sums(const SurfaceSums& s) {
  return {s.SAV[0], s.SAV[1], s.SAV[2], s.SPF[0], s.SPF[1], s.SPF[2], s.SMV[0], s.SMV[1],
          s.SMV[2], s.SMDOT,  s.SHD,    s.SED,    s.SHS,    s.SKS,    s.SSS};
}

SurfaceSums sums_of(const Surface& surface, bool cylindrical, GasData (*gas)() = constant_cp_gas) {
  LoopRun loop(surface, gas());
  return loop.run(cylindrical);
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
  LoopRun loop(unit_triangle(false));
  const SurfaceSums& sums = loop.run();
  const float rho = (1.0e5f / 287.0f) / 300.0f;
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
  // The final averaging starts from the triangle's node-mean density, and
  // its result state is its node-mean state.
  EXPECT_EQ(loop.start.start_density, rho);
  const TriangleResult tri = loop.node_mean_result(0);
  EXPECT_EQ(tri.pD, 1.0e5f);
  EXPECT_EQ(tri.pS, 1.0e5f);
  EXPECT_EQ(tri.TD, 300.0f);
  EXPECT_EQ(tri.TS, 300.0f);
  EXPECT_EQ(tri.KS, 50.0f);
  EXPECT_EQ(tri.vD, (kovral::Vec3{10, 0, 0}));
}

TEST(TriangleLoop, ReversedNodeOrderNegatesEverySum) {
  const std::vector<float> forward = all_sums(sums_of(unit_triangle(false), false));
  const std::vector<float> backward = all_sums(sums_of(unit_triangle(true), false));
  ASSERT_EQ(forward.size(), backward.size());
  for (std::size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(backward[i], -forward[i]) << "sum " << i;
  // Mass-weighted means stay the same.
  EXPECT_EQ(backward[10] / backward[9], forward[10] / forward[9]);
  EXPECT_EQ(backward[6] / backward[9], forward[6] / forward[9]);
}

TEST(TriangleLoop, StartDensityIsTheNodeMeanDensityOfTriangleOne) {
  // Two triangles of different densities: the start density is the first
  // one's, whichever comes first.
  Surface s = unit_triangle(false);
  for (Node n : unit_triangle(false, 0.5e5f, 400.0f).nodes) {
    n.x = 1.0f;
    s.nodes.push_back(n);
  }
  s.triangles.push_back({4, 5, 6});
  LoopRun cool_first(s);
  cool_first.run();
  std::swap(s.triangles[0], s.triangles[1]);
  LoopRun hot_first(s);
  hot_first.run();
  EXPECT_NEAR(cool_first.start.start_density, 1.0e5 / (287.0 * 300.0), 1e-6 * 1.2);
  EXPECT_NEAR(hot_first.start.start_density, 0.5e5 / (287.0 * 400.0), 1e-6 * 0.5);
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

// A triangle's node-mean state in double precision.
struct MeanState {
  double p, T;
  std::array<double, 3> v;
  double e;  // specific kinetic energy
};

MeanState mean_state(const Node& A, const Node& B, const Node& C) {
  MeanState m;
  m.p = (A.p + B.p * 1.0 + C.p) / 3.0;
  m.T = (A.T + B.T * 1.0 + C.T) / 3.0;
  m.v = {(A.u + B.u * 1.0 + C.u) / 3.0, (A.v + B.v * 1.0 + C.v) / 3.0, (A.w + B.w * 1.0 + C.w) / 3.0};
  m.e = 0.5 * (m.v[0] * m.v[0] + m.v[1] * m.v[1] + m.v[2] * m.v[2]);
  return m;
}

// The surface sums in double precision, straight from the formulas, with the
// sum of the magnitudes of the terms of each sum (for the tolerance).
struct Reference {
  std::array<double, 15> sum{};
  std::array<double, 15> magnitude{};
};

Reference reference_sums(const Surface& surface, const GasData& g, bool cylindrical) {
  Reference ref;
  for (const std::array<int, 3>& t : surface.triangles) {
    const Node& A = surface.nodes[t[0] - 1];
    const Node& B = surface.nodes[t[1] - 1];
    const Node& C = surface.nodes[t[2] - 1];
    const double e1[3] = {B.x - A.x * 1.0, B.y - A.y * 1.0, B.z - A.z * 1.0};
    const double e2[3] = {C.x - A.x * 1.0, C.y - A.y * 1.0, C.z - A.z * 1.0};
    const double N[3] = {e1[1] * e2[2] - e2[1] * e1[2], e2[0] * e1[2] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const MeanState m = mean_state(A, B, C);
    const double rho = m.p / (g.RGAS * m.T);
    const double h = enthalpy_double(g, m.T);
    const double s = entropy_double(g, m.T, m.p);
    const double mt = 0.5 * rho * (m.v[0] * N[0] + m.v[1] * N[1] + m.v[2] * N[2]);
    double Nc[3] = {N[0], N[1], N[2]}, Vc[3] = {m.v[0], m.v[1], m.v[2]};
    if (cylindrical) {
      const double phi = std::atan2((A.z + B.z * 1.0 + C.z) / 3.0, (A.y + B.y * 1.0 + C.y) / 3.0);
      const double sn = std::sin(phi), cs = std::cos(phi);
      Nc[1] = N[2] * sn + N[1] * cs;
      Nc[2] = N[2] * cs - N[1] * sn;
      Vc[1] = m.v[2] * sn + m.v[1] * cs;
      Vc[2] = m.v[2] * cs - m.v[1] * sn;
    }
    const double terms[15] = {0.5 * Nc[0],
                              0.5 * Nc[1],
                              0.5 * Nc[2],
                              0.5 * m.p * Nc[0],
                              0.5 * m.p * Nc[1],
                              0.5 * m.p * Nc[2],
                              mt * Vc[0],
                              mt * Vc[1],
                              mt * Vc[2],
                              mt,
                              mt * h,
                              mt * m.e,
                              mt * h,
                              mt * m.e,
                              mt * s};
    for (int i = 0; i < 15; ++i) {
      ref.sum[i] += terms[i];
      ref.magnitude[i] += std::fabs(terms[i]);
    }
  }
  return ref;
}

class TriangleLoopComponents : public testing::TestWithParam<bool> {};

TEST_P(TriangleLoopComponents, AnnulusSumsAgreeWithDoublePrecision) {
  const bool cylindrical = GetParam();
  const Surface surface = annulus();
  for (GasData (*gas)() : {constant_cp_gas, air_gas}) {
    LoopRun loop(surface, gas());
    const SurfaceSums& result = loop.run(cylindrical);
    const std::vector<float> sums = all_sums(result);
    const Reference ref = reference_sums(surface, loop.gas, cylindrical);
    const char* names[15] = {"SAV1", "SAV2",  "SAV3", "SPF1", "SPF2", "SPF3", "SMV1", "SMV2",
                             "SMV3", "SMDOT", "SHD",  "SED",  "SHS",  "SKS",  "SSS"};
    for (int i = 0; i < 15; ++i)
      EXPECT_NEAR(sums[i], ref.sum[i], 2e-6 * ref.magnitude[i]) << names[i] << " cylindrical=" << cylindrical;
    // Without the short-time averaging the reversible sums are the mixed-out ones.
    EXPECT_EQ(result.SHS, result.SHD);
    EXPECT_EQ(result.SKS, result.SED);
    // The result state of every triangle is its node-mean state.
    for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
      const std::array<int, 3>& c = surface.triangles[t];
      const MeanState m = mean_state(surface.nodes[c[0] - 1], surface.nodes[c[1] - 1], surface.nodes[c[2] - 1]);
      const TriangleResult tri = loop.node_mean_result(static_cast<int>(t));
      ASSERT_NEAR(tri.pD, m.p, 1e-6 * m.p) << "triangle " << t + 1;
      ASSERT_NEAR(tri.TD, m.T, 1e-6 * m.T) << "triangle " << t + 1;
      for (int i = 0; i < 3; ++i) ASSERT_NEAR(tri.vD[i], m.v[i], 1e-6 * 150.0) << "triangle " << t + 1;
      ASSERT_NEAR(tri.KS, m.e, 2e-6 * m.e) << "triangle " << t + 1;
      ASSERT_EQ(tri.pS, tri.pD) << "triangle " << t + 1;
      ASSERT_EQ(tri.TS, tri.TD) << "triangle " << t + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CartesianAndCylindrical, TriangleLoopComponents, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Cylindrical" : "Cartesian");
                         });

TEST(TriangleLoop, CylindricalComponentsLeaveAxialAndScalarSumsUnchanged) {
  const Surface surface = annulus();
  const SurfaceSums cart = sums_of(surface, false, air_gas), cyl = sums_of(surface, true, air_gas);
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
  LoopRun loop(surface, air_gas());
  const SurfaceSums& sums = loop.run();
  const GasData& g = loop.gas;
  const double h = enthalpy_double(g, 310.0);
  const double entropy = entropy_double(g, 310.0, 95000.0);
  const double v[3] = {120.0, -15.0, 30.0};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sums.SMV[i] / sums.SMDOT, v[i], 1e-5 * 125.0) << i;
  const double e = 0.5 * (120.0 * 120 + 15 * 15 + 30 * 30);
  EXPECT_NEAR(sums.SHD / sums.SMDOT, h, 1e-5 * h);
  EXPECT_NEAR(sums.SHS / sums.SMDOT, h, 1e-5 * h);
  EXPECT_NEAR(sums.SED / sums.SMDOT, e, 1e-5 * e);
  EXPECT_NEAR(sums.SSS / sums.SMDOT, entropy, 1e-5 * entropy);
  // Each triangle of the annulus is smaller than 0.1 m^2.
  const double area_bound = 0.1 * static_cast<double>(surface.triangles.size());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sums.SPF[i], 95000.0 * sums.SAV[i], 1e-5 * 95000.0 * area_bound) << i;
  const double rho = 95000.0 / (g.RGAS * 310.0);
  EXPECT_NEAR(loop.start.start_density, rho, 1e-6 * rho);
  for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
    const TriangleResult tri = loop.node_mean_result(static_cast<int>(t));
    ASSERT_EQ(tri.pD, 95000.0f) << "triangle " << t + 1;
    ASSERT_EQ(tri.TD, 310.0f) << "triangle " << t + 1;
    ASSERT_EQ(tri.vD, (kovral::Vec3{120.0f, -15.0f, 30.0f})) << "triangle " << t + 1;
  }
}

// ---------------------------------------------------------------------------
// Cylindrical components at the triangle's own centroid angle

// A triangle in the plane x = 0 whose centroid lies on the positive y axis,
// and one whose centroid lies on the positive z axis; both face +x.
Surface axis_triangles(std::array<float, 3> velocity_on_y_axis, std::array<float, 3> velocity_on_z_axis) {
  Surface s;
  auto node = [](float y, float z, std::array<float, 3> v) { return Node{0, y, z, v[0], v[1], v[2], 1.0e5f, 300}; };
  s.nodes = {node(1, -0.5f, velocity_on_y_axis), node(2, 0, velocity_on_y_axis),    node(1, 0.5f, velocity_on_y_axis),
             node(-0.5f, 1, velocity_on_z_axis), node(0.5f, 1, velocity_on_z_axis), node(0, 2, velocity_on_z_axis)};
  s.triangles = {{1, 2, 3}, {4, 5, 6}};
  return s;
}

TEST(TriangleLoop, CentroidOnTheYAxisGivesRadialYAndCircumferentialZ) {
  Surface s = axis_triangles({10, 3, -4}, {0, 0, 0});
  s.triangles.resize(1);
  EXPECT_EQ(all_sums(sums_of(s, true)), all_sums(sums_of(s, false)));
  s.nodes[0].z = -0.25f;  // slanted: the area vector gets y and z components
  s.nodes[2].z = 0.25f;
  s.nodes[1].x = 0.3f;
  EXPECT_EQ(all_sums(sums_of(s, true)), all_sums(sums_of(s, false)));
}

TEST(TriangleLoop, CentroidOnTheZAxisGivesRadialZAndCircumferentialMinusY) {
  Surface s = axis_triangles({0, 0, 0}, {10, 3, -4});
  s.triangles = {{4, 6, 5}};
  s.nodes[5].x = 0.4f;  // tilt the triangle so that N has y and z components
  s.nodes[4].x = -0.3f;
  const SurfaceSums cart = sums_of(s, false), cyl = sums_of(s, true);
  auto expect_turned = [](const kovral::Vec3& c, const kovral::Vec3& z, const char* name) {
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
  const SurfaceSums cart = sums_of(s, false), cyl = sums_of(s, true);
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
  for (bool cylindrical : {false, true})
    EXPECT_EQ(all_sums(sums_of(with, cylindrical)), all_sums(sums_of(base, cylindrical))) << cylindrical;
}

// 20000 quadrilaterals over 20000 nodes give the full 40000 triangles; every
// triangle has its node-mean result state and the node store is left as it
// was.
TEST(TriangleLoop, FullTriangleCapacity) {
  MeshStore m;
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
  kovral::build_mesh(m, Layout::quadrilaterals, false);
  ASSERT_EQ(m.NTRIA, 40000);
  const std::vector<float> xyz = slice(m.XYZ, 0, 60000), uvw = slice(m.UVW, 0, 60000), tn = slice(m.TN, 0, 20000);
  const GasData gas = constant_cp_gas();
  const AveragingStart start = kovral::run_triangle_loop(m, gas, {.cylindrical = false, .short_time_results = nullptr});
  EXPECT_GT(start.start_density, 1.0f);
  for (int t = 0; t < 40000; ++t) {
    const TriangleResult tri = kovral::node_mean_result(kovral::triangle_mean(m, gas, t, false));
    ASSERT_EQ(tri.pD, 1.0e5f) << t;
    ASSERT_GT(tri.TD, 299.0f) << t;
    ASSERT_EQ(tri.vD[0], 100.0f) << t;
  }
  EXPECT_EQ(slice(m.XYZ, 0, 60000), xyz);
  EXPECT_EQ(slice(m.UVW, 0, 60000), uvw);
  EXPECT_EQ(slice(m.TN, 0, 20000), tn);
  EXPECT_NEAR(start.sums.SAV[0], 2.0, 1e-2);
}

// A plane grid of NI by NJ points with non-uniform flow and turbulence, cut
// into triangles: enough of them for the short-time averaging to run on
// several threads.
Surface turbulent_grid(int NI, int NJ) {
  Surface s;
  for (int J = 0; J < NJ; ++J)
    for (int I = 0; I < NI; ++I) {
      Node n;
      n.y = 0.01f * I;
      n.z = 0.01f * J + 0.001f * std::sin(0.3f * I);
      n.u = 100.0f + 20.0f * std::sin(0.2f * I) * std::cos(0.15f * J);
      n.v = 5.0f * std::cos(0.1f * (I + J));
      n.w = -3.0f + 0.05f * J;
      n.p = 1.0e5f + 300.0f * std::sin(0.05f * I * J);
      n.T = 300.0f + 10.0f * std::cos(0.07f * I);
      n.etat = 1.0e-3f * (1.0f + 0.5f * std::sin(0.1f * J));
      n.tke = 5.0f + 2.0f * std::cos(0.12f * I);
      s.nodes.push_back(n);
    }
  for (int J = 0; J + 1 < NJ; ++J)
    for (int I = 0; I + 1 < NI; ++I) {
      const int a = J * NI + I + 1;
      s.triangles.push_back({a, a + 1, a + NI + 1});
      s.triangles.push_back({a + NI + 1, a + NI, a});
    }
  return s;
}

// The nine arrays of the triangle results, each with its values per
// triangle.
struct ResultArray {
  const char* name;
  kovral::FixedArray<float> TriangleResults::*array;
  std::size_t per_triangle;
};
const ResultArray kResultArrays[] = {
    {"UVWD", &TriangleResults::UVWD, 3}, {"PD", &TriangleResults::PD, 1}, {"TD", &TriangleResults::TD, 1},
    {"KS", &TriangleResults::KS, 1},     {"PS", &TriangleResults::PS, 1}, {"TS", &TriangleResults::TS, 1},
    {"CHI", &TriangleResults::CHI, 1},   {"XI", &TriangleResults::XI, 1}, {"ZETA", &TriangleResults::ZETA, 1},
};

// Three threads asked for, and the thread starts the machine allows.
struct ThreadCase {
  const char* name;
  bool cylindrical;
  int allowed_starts;
  int starts;          // the starts tried
  bool out_of_memory;  // a start that fails finds no memory for the thread
};

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

class TriangleLoopThreads : public testing::TestWithParam<ThreadCase> {};

// Formed on several threads, or on fewer than asked for where threads
// cannot start (the system gives no more, or memory for one runs out), every triangle's results, the sums and the start
// density keep every bit of the formation on one thread.
TEST_P(TriangleLoopThreads, ShortTimeAveragingKeepsEveryBitOfOneThread) {
  const ThreadCase& c = GetParam();
  const Surface grid = turbulent_grid(40, 40);
  ASSERT_EQ(grid.triangles.size(), 3042u);
  GasData gas = air_gas();
  gas.PRTUR = 0.9f;
  gas.SIGMAK = 1.0f;
  LoopRun one(grid, gas), several(grid, gas);
  one.start = kovral::run_triangle_loop(one.mesh, one.gas, {c.cylindrical, &one.results, 1});
  {
    const LimitedThreadStarts starts(c.allowed_starts, c.out_of_memory);
    several.start = kovral::run_triangle_loop(several.mesh, several.gas, {c.cylindrical, &several.results, 3});
    EXPECT_EQ(LimitedThreadStarts::starts(), c.starts) << "three threads asked for on any machine";
  }
  for (float sum : all_sums(one.start.sums)) ASSERT_TRUE(std::isfinite(sum));
  EXPECT_EQ(all_sums(several.start.sums), all_sums(one.start.sums));
  EXPECT_EQ(several.start.start_density, one.start.start_density);
  for (const ResultArray& r : kResultArrays)
    EXPECT_EQ(std::memcmp((one.results.*r.array).data(), (several.results.*r.array).data(),
                          r.per_triangle * 3042 * sizeof(float)),
              0)
        << r.name;
}

INSTANTIATE_TEST_SUITE_P(Starts, TriangleLoopThreads,
                         testing::Values(ThreadCase{"ThreeThreads", false, 100, 2, false},
                                         ThreadCase{"ThreeThreadsCylindrical", true, 100, 2, false},
                                         ThreadCase{"NoThreadStarts", false, 0, 1, false},
                                         ThreadCase{"OneOfTwoThreadsStarts", false, 1, 2, false},
                                         ThreadCase{"NoMemoryForAThread", false, 0, 1, true},
                                         ThreadCase{"NoMemoryForTheSecondThread", false, 1, 2, true}),
                         [](const testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

// Two bad triangles in the ranges of two different threads: the stop names
// the first in triangle order, as one thread would have met it.
TEST(TriangleLoop, OnSeveralThreadsTheFirstBadTriangleInOrderStops) {
  Surface grid = turbulent_grid(40, 40);
  // Nodes of triangle 1501 (in the second of three ranges) and 2601 (third).
  for (int t : {2600, 1500})
    for (int corner : grid.triangles[static_cast<std::size_t>(t)])
      grid.nodes[static_cast<std::size_t>(corner - 1)].p = -1.0f;
  LoopRun loop(grid);
  const std::optional<BadTriangle> stop = ending_of<BadTriangle>([&] {
    kovral::run_triangle_loop(loop.mesh, loop.gas, {false, &loop.results, 3});
  });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->triangle, 1501);
}

// ---------------------------------------------------------------------------
// Threads: how many, and a machine that will not start them.

// The same in whole runs in this process: thread starts that fail, for
// either reason, give every output byte of a run with threads.
TEST(ThreadStarts, WholeRunGoesOnWithoutThreads) {
  if (kovral::processor_count() < 2) GTEST_SKIP() << "one processor: a run starts no thread";
  RunFolder source;
  const std::string make = std::string("'") + MAKE_BFILE_BINARY +
                           "' --layout 2 --ikzm 1 --nodes 20000 --elements 40000 --out '" +
                           (source / "caseB.plt").string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const InProcessRun with_threads(source / "caseB.plt");
  ASSERT_EQ(with_threads.status, 0) << with_threads.err;
  ASSERT_EQ(with_threads.files.size(), 3u);
  for (bool out_of_memory : {false, true}) {
    const LimitedThreadStarts none(0, out_of_memory);
    const InProcessRun without(source / "caseB.plt");
    EXPECT_GT(LimitedThreadStarts::starts(), 0);
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(without.out, with_threads.out);
    EXPECT_EQ(without.files, with_threads.files);
  }
}

// ---------------------------------------------------------------------------
// Stops: a triangle whose node-mean pressure or temperature is not above
// zero, when the loop reaches it; after the loop a surface without triangles,
// without mass flow or without area. Each shows its line, then waits.

struct BadTriangleCase {
  const char* name;
  std::array<float, 3> p, T;
  bool short_time;
  bool first;    // the bad triangle comes first (else second)
  float pm, Tm;  // the node means the stop names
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
  GasData gas = constant_cp_gas();
  gas.PRTUR = 0.9f;
  gas.SIGMAK = 1.0f;
  LoopRun loop(s, gas);
  const std::optional<BadTriangle> stop = loop.stop<BadTriangle>(c.short_time);
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->triangle, c.first ? 1 : 2);
  EXPECT_TRUE(same_value(stop->pm, c.pm)) << stop->pm;
  EXPECT_TRUE(same_value(stop->Tm, c.Tm)) << stop->Tm;
  if (!c.first) {
    // The good first triangle was done: its result state is the uniform one
    // (kept with the short-time averaging, else its node-mean state).
    const float pD = c.short_time ? loop.results.PD[0] : loop.node_mean_result(0).pD;
    const float TD = c.short_time ? loop.results.TD[0] : loop.node_mean_result(0).TD;
    EXPECT_NEAR(pD, 1.0e5, 2.0);
    EXPECT_NEAR(TD, 300.0, 0.01);
  }
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    MeanStates, TriangleLoopBadTriangle,
    testing::Values(
        BadTriangleCase{"PressureZero", {1.0e5f, -5.0e4f, -5.0e4f}, {300, 300, 300}, false, false, 0.0f, 300.0f},
        BadTriangleCase{"PressureNegative", {-3.0e5f, 0, 0}, {300, 300, 300}, false, false, -1.0e5f, 300.0f},
        BadTriangleCase{"TemperatureZero", {1.0e5f, 1.0e5f, 1.0e5f}, {300, -300, 0}, false, false, 1.0e5f, 0.0f},
        BadTriangleCase{"TemperatureNegative", {1.0e5f, 1.0e5f, 1.0e5f}, {-30, -30, -30}, false, false, 1.0e5f, -30.0f},
        BadTriangleCase{"PressureInfinite", {kInf, 1.0e5f, 1.0e5f}, {300, 300, 300}, false, false, kInf, 300.0f},
        BadTriangleCase{
            "TemperatureNotANumber", {1.0e5f, 1.0e5f, 1.0e5f}, {kNaN, 300, 300}, false, false, 1.0e5f, kNaN},
        BadTriangleCase{
            "FirstTriangleBeforeShortTimeStep", {1.0e5f, 1.0e5f, 1.0e5f}, {0, 0, 0}, true, true, 1.0e5f, 0.0f},
        BadTriangleCase{
            "SecondTriangleWithShortTimeStep", {-1.0f, -1.0f, -1.0f}, {300, 300, 300}, true, false, -1.0f, 300.0f}),
    [](const testing::TestParamInfo<BadTriangleCase>& info) { return std::string(info.param.name); });

constexpr int kAsLoaded = -1000;

struct UndefinedSurfaceCase {
  const char* name;
  Surface surface;
  int NTRIA;  // kAsLoaded: as many as the surface has
  UndefinedSurface stop;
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
      {"NoTriangle", unit_triangle(false), 0, UndefinedSurface::no_triangles},
      {"NegativeTriangleCount", unit_triangle(false), -5, UndefinedSurface::no_triangles},
      {"FlowInThePlane", in_plane, kAsLoaded, UndefinedSurface::no_mass_flow},
      {"MassFlowsCancel", cancelling, kAsLoaded, UndefinedSurface::no_mass_flow},
      {"InfiniteMassFlow", huge, kAsLoaded, UndefinedSurface::no_mass_flow},
      {"MassFlowNotANumber", nan_flow, kAsLoaded, UndefinedSurface::no_mass_flow},
      {"AreasCancel", no_area, kAsLoaded, UndefinedSurface::no_area},
  };
}

class TriangleLoopUndefinedSurface : public testing::TestWithParam<UndefinedSurfaceCase> {};

TEST_P(TriangleLoopUndefinedSurface, StopsAfterTheLoop) {
  const UndefinedSurfaceCase& c = GetParam();
  LoopRun loop(c.surface);
  if (c.NTRIA != kAsLoaded) loop.mesh.NTRIA = c.NTRIA;
  EXPECT_EQ(loop.stop<UndefinedSurface>(), c.stop);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, TriangleLoopUndefinedSurface, testing::ValuesIn(undefined_surfaces()),
                         [](const testing::TestParamInfo<UndefinedSurfaceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
