/*
 * Builds a triangle's node-mean state. It takes corner nodes from ITRI, then edges and their cross
 * product, then plain means of corner values, then density, enthalpy, entropy and mass flow.
 * triangle_mean runs these steps in that order because the mass flow needs both N and rho.
 * node_mean_result turns the mean into a result for a triangle not mixed out.
 */
#include "surface/triangle_mean.h"

#include <cmath>

#include "gas/gas_properties.h"
#include "surface/surface_stops.h"

namespace kovral {
namespace {

float node_mean(const FixedArray<float>& values, const TriangleMean& m) {
  // The three corners are added in fixed order A, B, C, then divided by 3.
  return ((values[m.nA] + values[m.nB]) + values[m.nC]) / 3.0f;
}

// The three components of each node lie side by side, component i at offset i.
float node_mean3(const FixedArray<float>& values, const TriangleMean& m, int i) {
  return ((values[3 * m.nA + i] + values[3 * m.nB + i]) + values[3 * m.nC + i]) / 3.0f;
}

void form_geometry(const MeshStore& mesh, TriangleMean& m) {
  for (int i = 0; i < 3; ++i) {
    m.e1[i] = mesh.XYZ[3 * m.nB + i] - mesh.XYZ[3 * m.nA + i];
    m.e2[i] = mesh.XYZ[3 * m.nC + i] - mesh.XYZ[3 * m.nA + i];
  }
  const Vec3& e1 = m.e1;
  const Vec3& e2 = m.e2;
  // N is e1 × e2; its length is twice the triangle's area.
  m.N[0] = e1[1] * e2[2] - e2[1] * e1[2];
  m.N[1] = e2[0] * e1[2] - e1[0] * e2[2];
  m.N[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

// NaN and infinities fail too, since comparisons with NaN are false.
bool above_zero(float value) { return std::isfinite(value) && value > 0.0f; }

// Node means; a mean pressure or temperature that is not above zero leaves
// the triangle's density and entropy without meaning and ends the run.
void form_node_means(const MeshStore& mesh, bool with_turbulence, TriangleMean& m) {
  m.pm = node_mean(mesh.PN, m);
  m.Tm = node_mean(mesh.TN, m);
  for (int i = 0; i < 3; ++i) m.vm[i] = node_mean3(mesh.UVW, m, i);
  if (with_turbulence) {
    m.mum = node_mean(mesh.ETAT, m);
    m.km = node_mean(mesh.TKE, m);
  } else {
    // Without turbulence, zero viscosity and turbulent energy drop out of every turbulent flux.
    m.mum = m.km = 0.0f;
  }
  if (!above_zero(m.pm) || !above_zero(m.Tm)) throw BadTriangle{m.t + 1, m.pm, m.Tm};
}

void form_mean_state(const GasData& gas, TriangleMean& m) {
  m.rho = (m.pm / gas.RGAS) / m.Tm;
  m.e = squared_length(m.vm) * 0.5f;
  m.h = HFUN(gas, m.Tm);
  m.s = SFUN(gas, m.Tm, m.pm);
  // Since N is twice the area vector, m2 is twice the mass flow; its sign follows the side N
  // points to.
  m.m2 = ((m.vm[0] * m.N[0] + m.vm[1] * m.N[1]) + m.vm[2] * m.N[2]) * m.rho;
}

}  // namespace

TriangleMean triangle_mean(const MeshStore& mesh, const GasData& gas, int t, bool with_turbulence) {
  TriangleMean m{};
  m.t = t;
  // ITRI is 1-based; nA, nB and nC are 0-based.
  m.nA = mesh.ITRI[3 * t] - 1;
  m.nB = mesh.ITRI[3 * t + 1] - 1;
  m.nC = mesh.ITRI[3 * t + 2] - 1;
  form_geometry(mesh, m);
  form_node_means(mesh, with_turbulence, m);
  form_mean_state(gas, m);
  return m;
}

// The state passes through unchanged: no pressure recovery, all kinetic energy residual and no
// dissipation, so CHI + XI + ZETA = 1.
TriangleResult node_mean_result(const TriangleMean& m) {
  // clang-format off
  return {.vD = m.vm, .pD = m.pm, .TD = m.Tm, .KS = m.e, .PS = m.pm, .TS = m.Tm, .CHI = 0.0f, .XI = 1.0f, .ZETA = 0.0f,
          .hD = m.h, .eD = m.e, .hS = m.h, .sS = m.s};
  // clang-format on
}

}  // namespace kovral
