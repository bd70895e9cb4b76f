// The triangle loop: each triangle's geometry, node-mean state and result
// state, accumulated into the surface sums in triangle order.
#pragma once

#include "gas/gas_data.h"
#include "surface/mesh.h"
#include "surface/surface_sums.h"
#include "surface/triangle_results.h"

namespace kovral {

struct TriangleLoopOptions {
  bool cylindrical;  // vector sums in axial, radial and circumferential components
  // The short-time averaging of every triangle (each mixed out on its own
  // with its turbulent fluxes), its result states into these; nullptr: none,
  // each triangle enters the sums with its node-mean state and none is kept.
  TriangleResults* short_time_results;
  int threads = 0;  // threads for the short-time averaging (a test's choice); 0: as processors and mesh size suggest
};

// Forms the surface sums (with the short-time averaging also every
// triangle's result state), and as the start density of the final averaging
// the node-mean density of the first triangle. Stops the run (BadTriangle)
// on a triangle whose mean pressure or temperature is not above zero, and,
// after the loop (UndefinedSurface), on a surface without triangles, mass
// flow or area.
AveragingStart run_triangle_loop(const MeshStore& mesh, const GasData& gas, TriangleLoopOptions options);

}  // namespace kovral
