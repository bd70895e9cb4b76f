#include "surface/short_time.h"

#include "gas/gas_properties.h"
#include "surface/mixout.h"
#include "surface/reversible_mean.h"

extern "C" {
// LAPACK, single precision: LU factorisation and inverse of a general matrix.
void sgetrf_(const int* m, const int* n, float* a, const int* lda, int* ipiv, int* info);
void sgetri_(const int* n, float* a, const int* lda, const int* ipiv, float* work, const int* lwork, int* info);
}

namespace kovral {
namespace {

enum Field { fu, fv, fw, fT, fk, kFields };

// Gradients of u, v, w, T and k over the triangle: G[f][j].
using Gradients = float[kFields][3];

void invert_edge_matrix(const TriangleMean& m, ShortTimeWork& work) {
  for (int i = 0; i < 3; ++i) {
    work.matrix[i] = m.e1[i];
    work.matrix[3 + i] = m.e2[i];
    work.matrix[6 + i] = m.N[i];
  }
  // The status is not tested: only a triangle with mass flow, and so with an
  // area, is mixed out, and for it the edges and their cross product are
  // independent.
  const int order = 3, lwork = 3;
  int info = 0;
  sgetrf_(&order, &order, work.matrix, &order, work.pivots, &info);
  sgetri_(&order, work.matrix, &order, work.pivots, work.work, &lwork, &info);
}

void form_gradients(const MeshStore& mesh, const TriangleMean& m, const float* M, Gradients& G) {
  auto gradient = [&](float fA, float fB, float fC, float* g) {
    float d1 = fB - fA;
    float d2 = fC - fA;
    // M(1, j) and M(2, j) of the column-major inverse.
    for (int j = 0; j < 3; ++j) g[j] = M[3 * j] * d1 + M[3 * j + 1] * d2;
  };
  for (int i = 0; i < 3; ++i)
    gradient(mesh.UVW[3 * m.nA + i], mesh.UVW[3 * m.nB + i], mesh.UVW[3 * m.nC + i], G[fu + i]);
  gradient(mesh.TN[m.nA], mesh.TN[m.nB], mesh.TN[m.nC], G[fT]);
  gradient(mesh.TKE[m.nA], mesh.TKE[m.nB], mesh.TKE[m.nC], G[fk]);
}

struct TurbulentFluxes {
  float TAU[3][3];
  Vec3 Q, FK, FS;
};

TurbulentFluxes form_turbulent_fluxes(const GasData& gas, const TriangleMean& m, const Gradients& G) {
  TurbulentFluxes f;
  const float mum = m.mum;
  for (int i = 0; i < 3; ++i) {
    f.TAU[i][i] = -mum * (2.0f * G[fu + i][i]);
    for (int j = i + 1; j < 3; ++j) {
      f.TAU[i][j] = -mum * (G[fu + i][j] + G[fu + j][i]);
      f.TAU[j][i] = f.TAU[i][j];
    }
  }
  const float cpm = cp(gas, m.Tm);
  const float cQ = (mum * cpm) / gas.PRTUR;
  const float cK = mum / (-gas.SIGMAK);
  const float cS = (mum * (cpm - gas.RGAS)) / m.Tm;
  for (int j = 0; j < 3; ++j) {
    f.Q[j] = -(cQ * G[fT][j]);
    f.FK[j] = cK * G[fk][j];
    f.FS[j] = -(cS * G[fT][j]);
  }
  return f;
}

struct TriangleFluxes {
  Vec3 I;
  float Hf, Kf, Sf;
};

TriangleFluxes form_fluxes(const TriangleMean& m, const TurbulentFluxes& f) {
  const Vec3& N = m.N;
  const float m2 = m.m2;
  TriangleFluxes x;
  for (int i = 0; i < 2; ++i)
    x.I[i] = (((m2 * m.vm[i] + f.TAU[i][0] * N[0]) + f.TAU[i][1] * N[1]) + f.TAU[i][2] * N[2]) + m.pm * N[i];
  x.I[2] = ((f.TAU[2][0] * N[0] + f.TAU[2][1] * N[1]) + m2 * m.vm[2]) + (f.TAU[2][2] + m.pm) * N[2];
  x.Hf = ((m.h * m2 + f.Q[0] * N[0]) + f.Q[1] * N[1]) + f.Q[2] * N[2];
  x.Kf = (m.e + m.km) * m2 + ((f.FK[0] * N[0] + f.FK[1] * N[1]) + f.FK[2] * N[2]);
  x.Sf = ((m.s * m2 + N[0] * f.FS[0]) + N[1] * f.FS[1]) + N[2] * f.FS[2];
  return x;
}

}  // namespace

TriangleResult short_time_step(const MeshStore& mesh, const GasData& gas, const TriangleMean& m, ShortTimeWork& work) {
  const int t = m.t;
  // Nothing flows through a triangle without mass flow: nothing can be
  // mixed out, and nothing mixes.
  if (m.m2 == 0.0f) return node_mean_result(m);
  invert_edge_matrix(m, work);
  Gradients G;
  form_gradients(mesh, m, work.matrix, G);
  const TurbulentFluxes turbulent = form_turbulent_fluxes(gas, m, G);
  const TriangleFluxes x = form_fluxes(m, turbulent);
  const float Ht = (x.Hf + x.Kf) / m.m2;

  const MixoutState D = MIXOUT({m.N, m.m2, x.I, Ht, m.rho}, gas, {false, t + 1});

  const WeightedValues w{x.Hf / m.m2, x.Kf / m.m2, x.Sf / m.m2};
  const ReversibleMean S = reversible_mean(gas, w, D);
  // clang-format off
  return {.vD = D.vD, .pD = D.pD, .TD = D.TD, .KS = w.KS, .pS = S.pS, .TS = S.TS, .CHI = S.CHI, .XI = S.XI,
          .ZETA = S.ZETA, .hD = D.hD, .eD = D.eD, .hS = w.hS, .sS = w.sS};
  // clang-format on
}

}  // namespace kovral
