#include "surface/triangle_loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gas/gas_properties.h"
#include "surface/cylindrical.h"
#include "surface/final_averaging.h"
#include "surface/short_time.h"
#include "surface/surface_stops.h"
#include "surface/triangle_mean.h"
#include "surface/worker_pool.h"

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
void form_node_means(const MeshStore& mesh, bool with_turbulence, TriangleMean& m) {
  m.pm = node_mean(mesh.PN, m);
  m.Tm = node_mean(mesh.TN, m);
  for (int i = 0; i < 3; ++i) m.vm[i] = node_mean3(mesh.UVW, m, i);
  if (with_turbulence) {
    m.mum = node_mean(mesh.ETAT, m);
    m.km = node_mean(mesh.TKE, m);
  } else {
    m.mum = m.km = 0.0f;
  }
  if (!above_zero(m.pm) || !above_zero(m.Tm)) throw BadTriangle{m.t + 1, m.pm, m.Tm};
}

void form_mean_state(const GasData& gas, TriangleMean& m) {
  m.rho = (m.pm / gas.RGAS) / m.Tm;
  m.e = squared_length(m.vm) * 0.5f;
  m.h = HFUN(gas, m.Tm);
  m.s = SFUN(gas, m.Tm, m.pm);
  m.m2 = ((m.vm[0] * m.N[0] + m.vm[1] * m.N[1]) + m.vm[2] * m.N[2]) * m.rho;
}

// What the surface sums take from one triangle, the vectors in the
// components of the sums.
struct Contribution {
  Vec3 N;        // twice the area vector, m^2
  float m2;      // twice the mass flow, kg/s
  Vec3 vD;       // result velocity, m/s
  float pD;      // result static pressure, Pa
  float hD, eD;  // result specific enthalpy and kinetic energy, J/kg
  float hS, KS;  // reversible specific enthalpy and kinetic energy, J/kg
  float sS;      // reversible specific entropy, J/(kg K)
};

// With cylindrical input the area vector and result velocity in axial,
// radial and circumferential components at the angle of the triangle's
// centroid.
void to_sum_components(const MeshStore& mesh, const TriangleMean& m, Contribution& c) {
  const float yc = ((mesh.XYZ[3 * m.nA + 1] + mesh.XYZ[3 * m.nB + 1]) + mesh.XYZ[3 * m.nC + 1]) / 3.0f;
  const float zc = ((mesh.XYZ[3 * m.nA + 2] + mesh.XYZ[3 * m.nB + 2]) + mesh.XYZ[3 * m.nC + 2]) / 3.0f;
  const float phic = std::atan2(zc, yc);
  const float s = std::sin(phic), cs = std::cos(phic);
  c.N = axial_radial_circumferential(c.N, s, cs);
  c.vD = axial_radial_circumferential(c.vD, s, cs);
}

void accumulate(const Contribution& c, SurfaceSums& sums) {
  const float mt = c.m2 * 0.5f;
  sums.SMDOT += mt;
  for (int i = 0; i < 3; ++i) {
    sums.SAV[i] += 0.5f * c.N[i];
    sums.SPF[i] += c.N[i] * (c.pD * 0.5f);
    sums.SMV[i] += c.vD[i] * mt;
  }
  sums.SHD += c.hD * mt;
  sums.SED += mt * c.eD;
  sums.SHS += c.hS * mt;
  sums.SKS += (c.KS * 0.5f) * c.m2;
  sums.SSS += mt * c.sS;
}

void store(TriangleResults& results, int t, const TriangleResult& r) {
  for (int i = 0; i < 3; ++i) results.UVWD[3 * t + i] = r.vD[i];
  results.PD[t] = r.pD;
  results.TD[t] = r.TD;
  results.KS[t] = r.KS;
  results.PS[t] = r.pS;
  results.TS[t] = r.TS;
  results.CHI[t] = r.CHI;
  results.XI[t] = r.XI;
  results.ZETA[t] = r.ZETA;
}

// Everything the loop does with triangle t but adding it to the sums: with
// the short-time averaging its result state into `short_time_results`, the
// start density from triangle 1. Touches nothing another triangle's
// formation touches, so that triangles can be formed on several threads.
struct TriangleFormation {
  const MeshStore& mesh;
  const GasData& gas;
  TriangleLoopOptions options;
  float& start_density;

  Contribution operator()(int t, ShortTimeWork& work) const {
    TriangleResults* results = options.short_time_results;
    const TriangleMean m = triangle_mean(mesh, gas, t, results != nullptr);
    if (t == 0) start_density = m.rho;
    const TriangleResult r = results != nullptr ? short_time_step(mesh, gas, m, work) : node_mean_result(m);
    if (results != nullptr) store(*results, t, r);
    Contribution c{
        .N = m.N, .m2 = m.m2, .vD = r.vD, .pD = r.pD, .hD = r.hD, .eD = r.eD, .hS = r.hS, .KS = r.KS, .sS = r.sS};
    if (options.cylindrical) to_sum_components(mesh, m, c);
    return c;
  }
};

// The short-time averaging of the largest meshes takes most of a run; its
// triangles are formed on several threads, a block at a time, and the sums
// are still accumulated one triangle after the other, in triangle order: on
// 2 processors the loop of the largest mesh took about half the time. Below
// kParallelTriangles triangles the threads cost more than they save; a
// block of kBlock triangles keeps the memory the threads fill small. One
// thread alone takes blocks of kSerialBlock triangles: a block is memory met
// for the first time, and the larger one made the loop without the
// short-time averaging take twice as long.
constexpr int kParallelTriangles = 2048;
constexpr int kBlock = 8192;
constexpr int kSerialBlock = 256;

// One block after the other: its triangles formed by the pool (one worker
// alone: on the calling thread; each range stops at its first failing
// triangle, and the pool throws on the failure of the first range that
// failed: the first failing triangle in triangle order, as one thread meets
// it), then accumulated in order.
void form_in_blocks(const TriangleFormation& form, int workers, SurfaceSums& sums) {
  const int triangles = form.mesh.NTRIA;
  WorkerPool pool(workers);
  const int block_size = pool.workers() > 1 ? kBlock : kSerialBlock;
  std::vector<Contribution> block(static_cast<std::size_t>(std::clamp(triangles, 0, block_size)));
  for (int block_first = 0; block_first < triangles; block_first += block_size) {
    const int count = std::min(block_size, triangles - block_first);
    pool.run(count, [&](int, int first, int last) {
      ShortTimeWork work;
      for (int i = first; i < last; ++i) block[static_cast<std::size_t>(i)] = form(block_first + i, work);
    });
    for (int i = 0; i < count; ++i) accumulate(block[static_cast<std::size_t>(i)], sums);
  }
}

// Every triangle formed and accumulated; where memory runs out on several
// threads, once more on one, from empty sums.
SurfaceSums form_and_accumulate(const TriangleFormation& form, int workers) {
  SurfaceSums sums;
  with_fewer_threads_where_memory_runs_out(workers, [&](int threads) {
    sums = SurfaceSums{};
    form_in_blocks(form, threads, sums);
  });
  return sums;
}

}  // namespace

// A triangle's mean and node-mean result state are formed here, in the
// loop's own file, so that the loop takes them in inline: formed in a file
// of their own, the loop without the short-time averaging took about a
// tenth longer.
TriangleMean triangle_mean(const MeshStore& mesh, const GasData& gas, int t, bool with_turbulence) {
  TriangleMean m{};
  m.t = t;
  m.nA = mesh.ITRI[3 * t] - 1;
  m.nB = mesh.ITRI[3 * t + 1] - 1;
  m.nC = mesh.ITRI[3 * t + 2] - 1;
  form_geometry(mesh, m);
  form_node_means(mesh, with_turbulence, m);
  form_mean_state(gas, m);
  return m;
}

TriangleResult node_mean_result(const TriangleMean& m) {
  // clang-format off
  return {.vD = m.vm, .pD = m.pm, .TD = m.Tm, .KS = m.e, .pS = m.pm, .TS = m.Tm, .CHI = 0.0f, .XI = 1.0f, .ZETA = 0.0f,
          .hD = m.h, .eD = m.e, .hS = m.h, .sS = m.s};
  // clang-format on
}

AveragingStart run_triangle_loop(const MeshStore& mesh, const GasData& gas, TriangleLoopOptions options) {
  // The final averaging starts from the node-mean density of triangle 1,
  // also where that triangle is mixed out on its own.
  AveragingStart start;
  const bool short_time = options.short_time_results != nullptr;
  if (short_time) options.short_time_results->prepare(mesh.NTRIA);
  const int workers = short_time ? worker_count(mesh.NTRIA, kParallelTriangles, options.threads) : 1;
  start.sums = form_and_accumulate({mesh, gas, options, start.start_density}, workers);
  if (mesh.NTRIA <= 0) throw UndefinedSurface::no_triangles;
  check_sums_defined(start.sums);
  return start;
}

}  // namespace kovral
