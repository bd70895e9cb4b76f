// The triangle results averaged to the nodes for the plot file: at every
// node the plain mean of the results of the triangles that name it, each
// triangle counted once per corner.
#pragma once

#include <cstdint>

#include "surface/fixed_array.h"
#include "surface/limits.h"
#include "surface/mesh.h"
#include "surface/triangle_results.h"

namespace kovral {

// The eleven results averaged to the nodes, in the order of the plot file's
// columns 4 to 14.
enum NodeResult { rUD, rVD, rWD, rPD, rTD, rKS, rPS, rTS, rCHI, rXI, rZETA, kNodeResults };

struct NodeAverages {
  FixedArray<float> sums{static_cast<std::size_t>(kNodeResults) * kMaxNodes};  // running sums per node
  FixedArray<std::int32_t> NTRN{kMaxNodes};                                    // triangle corners at each node

  // The eleven means of node k (0-based): each sum divided by the count; a
  // node that no triangle names gets 0/0, NaN.
  void means(int k, float (&mean)[kNodeResults]) const;
};

// Adds the results of every triangle, in triangle order, to its corners.
void average_to_nodes(const MeshStore& mesh, const TriangleResults& results, NodeAverages& averages);

}  // namespace kovral
