/*
 * Forms, triangle by triangle in mesh order, the state each triangle carries into the surface
 * sums, and adds it to them. For each triangle the loop takes the edge vectors and their cross
 * product, then the means of the node pressure, temperature and velocity, and with IKZM equal to 1
 * also ETAT and TKE. From these it derives density, kinetic energy, enthalpy, entropy and twice
 * the mass flow, and stores the means in the per-triangle arrays. The flux values come from
 * short_time_step when IKZM is 1, else from node_mean_result. accumulate then adds them into
 * state.sums.
 */
#include "averaging/triangle_loop.h"

#include <cmath>

#include "averaging/dialogue.h"
#include "averaging/final_averaging.h"
#include "averaging/short_time.h"
#include "averaging/text_records.h"
#include "averaging/triangle_mean.h"
#include "gas/gas_properties.h"

namespace kovral {
namespace {

float node_mean(const FixedArray<float>& values, const TriangleMean& m) {
  // The parentheses fix the order of the float additions, so the sum comes out the same to the
  // bit.
  return ((values[m.nA] + values[m.nB]) + values[m.nC]) / 3.0f;
}

float node_mean3(const FixedArray<float>& values, const TriangleMean& m, int i) {
  // The array holds three components per node, so component i of node n sits at 3*n+i.
  return ((values[3 * m.nA + i] + values[3 * m.nB + i]) + values[3 * m.nC + i]) / 3.0f;
}

// e1 runs from A to B and e2 from A to C, and N is e1×e2, whose length is twice the area. For
// example, A=(0,0,0), B=(1,0,0) and C=(0,1,0) give N=(0,0,1) and an area of 0.5. The corner order
// sets the sign of N.
void form_geometry(const MeshStore& mesh, TriangleMean& m) {
  for (int i = 0; i < 3; ++i) {
    m.e1[i] = mesh.XYZ[3 * m.nB + i] - mesh.XYZ[3 * m.nA + i];
    m.e2[i] = mesh.XYZ[3 * m.nC + i] - mesh.XYZ[3 * m.nA + i];
  }
  const Vec3& e1 = m.e1;
  const Vec3& e2 = m.e2;
  m.N[0] = e1[1] * e2[2] - e2[1] * e1[2];
  m.N[1] = e2[0] * e1[2] - e1[0] * e2[2];
  m.N[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

// NaN, infinities, zero and negative values all fail.
bool above_zero(float value) { return std::isfinite(value) && value > 0.0f; }

// Node means; a mean pressure or temperature that is not above zero leaves
// the triangle's density and entropy without meaning and ends the run.
void form_node_means(RunState& state, TriangleMean& m) {
  const MeshStore& mesh = state.mesh;
  m.pm = node_mean(mesh.PN, m);
  m.Tm = node_mean(mesh.TN, m);
  for (int i = 0; i < 3; ++i) m.vm[i] = node_mean3(mesh.UVW, m, i);
  if (state.answers.IKZM == 1) {
    m.mum = node_mean(mesh.ETAT, m);
    m.km = node_mean(mesh.TKE, m);
  } else {
    // Without the turbulence columns both means are zero.
    m.mum = m.km = 0.0f;
  }
  if (!above_zero(m.pm) || !above_zero(m.Tm))
    stop_with_message(state.console,
                      FreeLine().text("DREIECK N,PM,TM: ").integer(m.t + 1).real(m.pm).real(m.Tm).record());
}

void form_mean_state(const GASDAT& gas, TriangleMean& m) {
  const float c1 = gas.c1(), c2 = gas.c2(), c3 = gas.c3();
  const float TSTD = gas.TSTD;
  // Ideal gas: p=100000, RGAS=287 and T=300 give rho≈1.161.
  m.rho = (m.pm / gas.RGAS) / m.Tm;
  m.e = ((m.vm[0] * m.vm[0] + m.vm[1] * m.vm[1]) + m.vm[2] * m.vm[2]) * 0.5f;
  // This integrates cp = c1 + c2·T + c3·T² from TSTD to Tm and adds HSTD.
  m.h = (((m.Tm - TSTD) * c1 + gas.HSTD) + (c2 * 0.5f) * (m.Tm * m.Tm - TSTD * TSTD)) +
        (c3 / 3.0f) * ((m.Tm * m.Tm) * m.Tm - (TSTD * TSTD) * TSTD);
  m.s = SFUN(m.Tm, m.pm, TSTD, gas.PSTD, c1, c2, c3, gas.RGAS, gas.SSTD);
  // This is rho times v·N; because |N| is twice the area, accumulate halves it to get the mass
  // flow.
  m.m2 = ((m.vm[0] * m.N[0] + m.vm[1] * m.N[1]) + m.vm[2] * m.N[2]) * m.rho;
}

void store_mean_state(TriangleArrays& tri, const TriangleMean& m) {
  tri.RHO[m.t] = m.rho;
  tri.PM[m.t] = m.pm;
  tri.TM[m.t] = m.Tm;
  for (int i = 0; i < 3; ++i) tri.UVWM[3 * m.t + i] = m.vm[i];
}

}  // namespace

// With no mixing, the mixed-out and reversible values are both the node-mean enthalpy and kinetic
// energy.
TriangleFluxValues node_mean_result(TriangleArrays& tri, const TriangleMean& m) {
  const int t = m.t;
  tri.PD[t] = m.pm;
  for (int i = 0; i < 3; ++i) tri.UVWD[3 * t + i] = m.vm[i];
  tri.TD[t] = m.Tm;
  tri.KS[t] = m.e;
  tri.TS[t] = m.Tm;
  tri.PS[t] = m.pm;
  return {m.h, m.e, m.h, m.e, m.s};
}

namespace {

// Components of b along the axis, the radius and the circumference at the
// angle whose sine and cosine are given.
Vec3 cylindrical_components(const Vec3& b, float sin_phi, float cos_phi) {
  // This turns y and z by the angle. At phi=90° the vector b=(0,0,1) gives a radial component of 1
  // and a circumferential component of 0.
  return {b[0], b[2] * sin_phi + b[1] * cos_phi, b[2] * cos_phi - b[1] * sin_phi};
}

void accumulate(RunState& state, const TriangleMean& m, const TriangleFluxValues& f) {
  SurfaceSums& sums = state.sums;
  const TriangleArrays& tri = state.tri;
  const int t = m.t;
  // mt is the mass flow through the triangle and weights every flux sum.
  const float mt = m.m2 * 0.5f;
  Vec3 Nc = m.N;
  // This reads the result arrays, so the flux step for triangle t must have written them first.
  Vec3 Vc = {tri.UVWD[3 * t], tri.UVWD[3 * t + 1], tri.UVWD[3 * t + 2]};
  // For cylindrical output, N and the velocity take their components at the angle of the
  // triangle's centroid.
  if (state.answers.IZYL == 1) {
    const MeshStore& mesh = state.mesh;
    float yc = ((mesh.XYZ[3 * m.nA + 1] + mesh.XYZ[3 * m.nB + 1]) + mesh.XYZ[3 * m.nC + 1]) / 3.0f;
    float zc = ((mesh.XYZ[3 * m.nA + 2] + mesh.XYZ[3 * m.nB + 2]) + mesh.XYZ[3 * m.nC + 2]) / 3.0f;
    float phic = std::atan2(zc, yc);
    float s = std::sin(phic), c = std::cos(phic);
    Nc = cylindrical_components(m.N, s, c);
    Vc = cylindrical_components(Vc, s, c);
  }
  sums.SMDOT += mt;
  for (int i = 0; i < 3; ++i) {
    // Half of N is the area vector, and pressure times it gives the pressure force.
    sums.SAV[i] += 0.5f * Nc[i];
    sums.SPF[i] += Nc[i] * (tri.PD[t] * 0.5f);
    sums.SMV[i] += Vc[i] * mt;
  }
  sums.SHD += f.hD * mt;
  sums.SED += mt * f.eD;
  sums.SHS += f.hS * mt;
  sums.SKS += (f.KS * 0.5f) * m.m2;
  sums.SSS += mt * f.sS;
}

}  // namespace

void run_triangle_loop(RunState& state) {
  // Reset so that a repeated call does not add onto earlier sums.
  state.sums = SurfaceSums{};
  const MeshStore& mesh = state.mesh;
  // short_time_step uses this one work area for every triangle.
  ShortTimeWork work;
  for (int t = 0; t < mesh.NTRIA; ++t) {
    // Value-initialised, so fields the steps do not set start at zero.
    TriangleMean m{};
    m.t = t;
    // ITRI holds 1-based node numbers; the B file reader has checked them against 1..NKNOT.
    m.nA = mesh.ITRI[3 * t] - 1;
    m.nB = mesh.ITRI[3 * t + 1] - 1;
    m.nC = mesh.ITRI[3 * t + 2] - 1;
    form_geometry(mesh, m);
    form_node_means(state, m);
    form_mean_state(state.gas, m);
    store_mean_state(state.tri, m);
    TriangleFluxValues f = state.answers.IKZM == 1 ? short_time_step(state, m, work)
                                                   : node_mean_result(state.tri, m);
    accumulate(state, m, f);
  }
  // With no triangles the sums stay zero and the means would be undefined.
  if (mesh.NTRIA <= 0) stop_with_message(state.console, FreeLine().text("KEINE DREIECKE").record());
  check_sums_defined(state);
}

}  // namespace kovral
