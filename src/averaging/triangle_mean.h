// One triangle's geometry and node-mean state, as the triangle loop forms it,
// and the values with which it enters the scalar surface sums.
#pragma once

#include <cstdint>

#include "averaging/mixout.h"
#include "averaging/run_state.h"

namespace kovral {

struct TriangleMean {
  int t;               // 0-based triangle index
  std::int32_t nA, nB, nC;  // 0-based node indices
  Vec3 e1, e2, N;      // edge vectors and their cross product
  float pm, Tm;
  Vec3 vm;
  float mum, km;       // node means of ETAT and TKE
  float rho, e, h, s;  // density, kinetic energy, enthalpy, entropy
  float m2;            // twice the mass flow
};

// hD, eD: mixed-out enthalpy and kinetic energy; hS, KS, sS: reversible
// enthalpy, kinetic energy and entropy.
struct TriangleFluxValues {
  float hD, eD, hS, KS, sS;
};

// The node-mean state as the triangle's result (no mixing): the result
// arrays get the node means, the scalar sums the node-mean values.
TriangleFluxValues node_mean_result(TriangleArrays& tri, const TriangleMean& m);

}  // namespace kovral
