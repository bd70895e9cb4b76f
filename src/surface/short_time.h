// The balance-conforming short-time averaging of one triangle: in-plane
// gradients, turbulent fluxes, the triangle's own mixed-out and reversible
// states and its coefficients CHI, XI and ZETA.
#pragma once

#include "gas/gas_data.h"
#include "surface/mesh.h"
#include "surface/triangle_mean.h"

namespace kovral {

// Working storage of the gradient matrix inversion, reused for every triangle.
struct ShortTimeWork {
  float matrix[9];  // column-major 3 by 3: e1, e2, N; replaced by its inverse
  int pivots[3];
  float work[3];
};

// Mixes triangle m out on its own: its result state, from the node values of
// its corners.
TriangleResult short_time_step(const MeshStore& mesh, const GasData& gas, const TriangleMean& m, ShortTimeWork& work);

}  // namespace kovral
