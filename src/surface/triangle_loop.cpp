#include "surface/triangle_loop.h"

#include <cmath>

#include "gas/gas_properties.h"
#include "surface/cylindrical.h"
#include "surface/final_averaging.h"
#include "surface/short_time.h"
#include "surface/triangle_mean.h"
#include "text/failures.h"
#include "text/text_records.h"

namespace kovral {
namespace {

float node_mean(const FixedArray<float>& values, const TriangleMean& m) {
  return ((values[m.nA] + values[m.nB]) + values[m.nC]) / 3.0f;
}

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
  m.N[0] = e1[1] * e2[2] - e2[1] * e1[2];
  m.N[1] = e2[0] * e1[2] - e1[0] * e2[2];
  m.N[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

bool above_zero(float value) { return std::isfinite(value) && value > 0.0f; }

// Node means; a mean pressure or temperature that is not above zero leaves
// the triangle's density and entropy without meaning and ends the run.
void form_node_means(const MeshStore& mesh, bool short_time, TriangleMean& m) {
  m.pm = node_mean(mesh.PN, m);
  m.Tm = node_mean(mesh.TN, m);
  for (int i = 0; i < 3; ++i) m.vm[i] = node_mean3(mesh.UVW, m, i);
  if (short_time) {
    m.mum = node_mean(mesh.ETAT, m);
    m.km = node_mean(mesh.TKE, m);
  } else {
    m.mum = m.km = 0.0f;
  }
  if (!above_zero(m.pm) || !above_zero(m.Tm))
    throw RunStop::after_wait(FreeLine().text("DREIECK N,PM,TM: ").integer(m.t + 1).real(m.pm).real(m.Tm).record());
}

void form_mean_state(const GasData& gas, TriangleMean& m) {
  m.rho = (m.pm / gas.RGAS) / m.Tm;
  m.e = ((m.vm[0] * m.vm[0] + m.vm[1] * m.vm[1]) + m.vm[2] * m.vm[2]) * 0.5f;
  m.h = HFUN(gas, m.Tm);
  m.s = SFUN(gas, m.Tm, m.pm);
  m.m2 = ((m.vm[0] * m.N[0] + m.vm[1] * m.N[1]) + m.vm[2] * m.N[2]) * m.rho;
}

// The triangle's area vector and result velocity in the components of the
// sums: with cylindrical input those at the angle of the triangle's centroid.
void sum_components(const MeshStore& mesh, const TriangleMean& m, bool cylindrical, Vec3& N, Vec3& V) {
  if (!cylindrical) return;
  const float yc = ((mesh.XYZ[3 * m.nA + 1] + mesh.XYZ[3 * m.nB + 1]) + mesh.XYZ[3 * m.nC + 1]) / 3.0f;
  const float zc = ((mesh.XYZ[3 * m.nA + 2] + mesh.XYZ[3 * m.nB + 2]) + mesh.XYZ[3 * m.nC + 2]) / 3.0f;
  const float phic = std::atan2(zc, yc);
  const float s = std::sin(phic), c = std::cos(phic);
  N = axial_radial_circumferential(N, s, c);
  V = axial_radial_circumferential(V, s, c);
}

void accumulate(const MeshStore& mesh, const TriangleResults& results, const TriangleMean& m,
                const TriangleFluxValues& f, bool cylindrical, SurfaceSums& sums) {
  const int t = m.t;
  const float mt = m.m2 * 0.5f;
  Vec3 Nc = m.N;
  Vec3 Vc = {results.UVWD[3 * t], results.UVWD[3 * t + 1], results.UVWD[3 * t + 2]};
  sum_components(mesh, m, cylindrical, Nc, Vc);
  sums.SMDOT += mt;
  for (int i = 0; i < 3; ++i) {
    sums.SAV[i] += 0.5f * Nc[i];
    sums.SPF[i] += Nc[i] * (results.PD[t] * 0.5f);
    sums.SMV[i] += Vc[i] * mt;
  }
  sums.SHD += f.hD * mt;
  sums.SED += mt * f.eD;
  sums.SHS += f.hS * mt;
  sums.SKS += (f.KS * 0.5f) * m.m2;
  sums.SSS += mt * f.sS;
}

}  // namespace

TriangleFluxValues node_mean_result(TriangleResults& results, const TriangleMean& m) {
  const int t = m.t;
  results.PD[t] = m.pm;
  for (int i = 0; i < 3; ++i) results.UVWD[3 * t + i] = m.vm[i];
  results.TD[t] = m.Tm;
  results.KS[t] = m.e;
  results.TS[t] = m.Tm;
  results.PS[t] = m.pm;
  return {m.h, m.e, m.h, m.e, m.s};
}

AveragingStart run_triangle_loop(const MeshStore& mesh, const GasData& gas, TriangleLoopOptions options,
                                 TriangleResults& results) {
  AveragingStart start;
  ShortTimeWork work;
  for (int t = 0; t < mesh.NTRIA; ++t) {
    TriangleMean m{};
    m.t = t;
    m.nA = mesh.ITRI[3 * t] - 1;
    m.nB = mesh.ITRI[3 * t + 1] - 1;
    m.nC = mesh.ITRI[3 * t + 2] - 1;
    form_geometry(mesh, m);
    form_node_means(mesh, options.short_time, m);
    form_mean_state(gas, m);
    // The final averaging starts from the node-mean density of triangle 1,
    // also where that triangle is mixed out on its own.
    if (t == 0) start.start_density = m.rho;
    const TriangleFluxValues f =
        options.short_time ? short_time_step(mesh, gas, m, work, results) : node_mean_result(results, m);
    accumulate(mesh, results, m, f, options.cylindrical, start.sums);
  }
  if (mesh.NTRIA <= 0) throw RunStop::after_wait(FreeLine().text("KEINE DREIECKE").record());
  check_sums_defined(start.sums);
  return start;
}

}  // namespace kovral
