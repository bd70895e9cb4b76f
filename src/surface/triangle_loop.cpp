#include "surface/triangle_loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gas/gas_properties.h"
#include "surface/cylindrical.h"
#include "surface/final_averaging.h"
#include "surface/worker_pool.h"
#include "surface/short_time.h"
#include "surface/triangle_mean.h"
#include "surface/surface_stops.h"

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
    throw BadTriangle{m.t + 1, m.pm, m.Tm};
}

void form_mean_state(const GasData& gas, TriangleMean& m) {
  m.rho = (m.pm / gas.RGAS) / m.Tm;
  m.e = ((m.vm[0] * m.vm[0] + m.vm[1] * m.vm[1]) + m.vm[2] * m.vm[2]) * 0.5f;
  m.h = HFUN(gas, m.Tm);
  m.s = SFUN(gas, m.Tm, m.pm);
  m.m2 = ((m.vm[0] * m.N[0] + m.vm[1] * m.N[1]) + m.vm[2] * m.N[2]) * m.rho;
}

// What the surface sums take from one triangle.
struct Contribution {
  std::int32_t nA, nB, nC;  // 0-based corner nodes
  Vec3 N;                   // twice the area vector, m^2
  float m2;                 // twice the mass flow, kg/s
  Vec3 vD;                  // result velocity, m/s
  float pD;                 // result static pressure, Pa
  TriangleFluxValues f;
};

// The triangle's area vector and result velocity in the components of the
// sums: with cylindrical input those at the angle of the triangle's centroid.
void sum_components(const MeshStore& mesh, const Contribution& c, bool cylindrical, Vec3& N, Vec3& V) {
  if (!cylindrical) return;
  const float yc = ((mesh.XYZ[3 * c.nA + 1] + mesh.XYZ[3 * c.nB + 1]) + mesh.XYZ[3 * c.nC + 1]) / 3.0f;
  const float zc = ((mesh.XYZ[3 * c.nA + 2] + mesh.XYZ[3 * c.nB + 2]) + mesh.XYZ[3 * c.nC + 2]) / 3.0f;
  const float phic = std::atan2(zc, yc);
  const float s = std::sin(phic), cs = std::cos(phic);
  N = axial_radial_circumferential(N, s, cs);
  V = axial_radial_circumferential(V, s, cs);
}

void accumulate(const MeshStore& mesh, const Contribution& c, bool cylindrical, SurfaceSums& sums) {
  const TriangleFluxValues& f = c.f;
  const float mt = c.m2 * 0.5f;
  Vec3 Nc = c.N;
  Vec3 Vc = c.vD;
  sum_components(mesh, c, cylindrical, Nc, Vc);
  sums.SMDOT += mt;
  for (int i = 0; i < 3; ++i) {
    sums.SAV[i] += 0.5f * Nc[i];
    sums.SPF[i] += Nc[i] * (c.pD * 0.5f);
    sums.SMV[i] += Vc[i] * mt;
  }
  sums.SHD += f.hD * mt;
  sums.SED += mt * f.eD;
  sums.SHS += f.hS * mt;
  sums.SKS += (f.KS * 0.5f) * c.m2;
  sums.SSS += mt * f.sS;
}

// Triangle t's mean state and result state: its results go into `results`
// where there are any, what the sums take from it is given back; `density`
// is its node-mean density.
Contribution form_triangle(const MeshStore& mesh, const GasData& gas, bool short_time, int t,
                           ShortTimeWork& work, TriangleResults* results, float& density) {
  TriangleMean m{};
  m.t = t;
  m.nA = mesh.ITRI[3 * t] - 1;
  m.nB = mesh.ITRI[3 * t + 1] - 1;
  m.nC = mesh.ITRI[3 * t + 2] - 1;
  form_geometry(mesh, m);
  form_node_means(mesh, short_time, m);
  form_mean_state(gas, m);
  density = m.rho;
  if (!short_time) {
    if (results != nullptr) node_mean_result(*results, m);
    return {m.nA, m.nB, m.nC, m.N, m.m2, m.vm, m.pm, {m.h, m.e, m.h, m.e, m.s}};
  }
  const TriangleFluxValues f = short_time_step(mesh, gas, m, work, *results);
  const Vec3 vD = {results->UVWD[3 * t], results->UVWD[3 * t + 1], results->UVWD[3 * t + 2]};
  return {m.nA, m.nB, m.nC, m.N, m.m2, vD, results->PD[t], f};
}

// The short-time averaging of the largest meshes takes most of a run; its
// triangles are formed on several threads, a block at a time, and the sums
// are still accumulated one triangle after the other, in triangle order: on
// 2 processors the loop of the largest mesh took about half the time. Below
// kParallelTriangles triangles the threads cost more than they save; a
// block of kBlock triangles keeps the memory the threads fill small.
constexpr int kParallelTriangles = 2048;
constexpr int kBlock = 8192;

// One block after the other: its triangles formed by the pool (each range
// stops at its first failing triangle, and the pool throws on the failure of
// the first range that failed: the first failing triangle in triangle order,
// as one thread would have met it), then accumulated in order.
void form_in_blocks(const MeshStore& mesh, const GasData& gas, TriangleLoopOptions options, int workers,
                    TriangleResults* results, AveragingStart& start) {
  WorkerPool pool(workers);
  std::vector<Contribution> block(static_cast<std::size_t>(std::min(kBlock, mesh.NTRIA)));
  for (int block_first = 0; block_first < mesh.NTRIA; block_first += kBlock) {
    const int count = std::min(kBlock, mesh.NTRIA - block_first);
    pool.run(count, [&](int, int first, int last) {
      ShortTimeWork work;
      for (int i = first; i < last; ++i) {
        const int t = block_first + i;
        float density = 0.0f;
        block[static_cast<std::size_t>(i)] = form_triangle(mesh, gas, options.short_time, t, work, results, density);
        if (t == 0) start.start_density = density;
      }
    });
    for (int i = 0; i < count; ++i) accumulate(mesh, block[static_cast<std::size_t>(i)], options.cylindrical, start.sums);
  }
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
                                 TriangleResults* results) {
  // The final averaging starts from the node-mean density of triangle 1,
  // also where that triangle is mixed out on its own.
  AveragingStart start;
  if (results != nullptr) results->prepare(mesh.NTRIA);
  const int workers = options.short_time ? worker_count(mesh.NTRIA, kParallelTriangles, options.threads) : 1;
  if (workers > 1) {
    form_in_blocks(mesh, gas, options, workers, results, start);
  } else {
    ShortTimeWork work;
    for (int t = 0; t < mesh.NTRIA; ++t) {
      float density = 0.0f;
      const Contribution c = form_triangle(mesh, gas, options.short_time, t, work, results, density);
      if (t == 0) start.start_density = density;
      accumulate(mesh, c, options.cylindrical, start.sums);
    }
  }
  if (mesh.NTRIA <= 0) throw UndefinedSurface::no_triangles;
  check_sums_defined(start.sums);
  return start;
}

}  // namespace kovral
