/*
 * Averages triangle results onto nodes. average_to_nodes adds each triangle's eleven values to the
 * running sums of its three corner nodes and counts one per corner. means then divides each node's
 * sums by that count.
 */
#include "surface/node_averages.h"

namespace kovral {

void NodeAverages::means(int k, float (&mean)[kNodeResults]) const {
  const float c = static_cast<float>(NTRN[k]);
  // Example: a node named by four triangle corners with pressures summing to 400000 gets 100000.
  for (int r = 0; r < kNodeResults; ++r) mean[r] = sums[static_cast<std::size_t>(k) * kNodeResults + r] / c;
}

void average_to_nodes(const MeshStore& mesh, const TriangleResults& results, NodeAverages& averages) {
  // A negative node count sizes both arrays to zero.
  const auto nodes = static_cast<std::size_t>(mesh.NKNOT > 0 ? mesh.NKNOT : 0);
  averages.sums.prepare(kNodeResults * nodes);
  averages.NTRN.prepare(nodes);
  for (int t = 0; t < mesh.NTRIA; ++t) {
    const float values[kNodeResults] = {results.UVWD[3 * t], results.UVWD[3 * t + 1], results.UVWD[3 * t + 2],
                                        results.PD[t],       results.TD[t],           results.KS[t],
                                        results.PS[t],       results.TS[t],           results.CHI[t],
                                        results.XI[t],       results.ZETA[t]};
    for (int corner = 0; corner < 3; ++corner) {
      // ITRI holds 1-based node numbers.
      const int k = mesh.ITRI[3 * t + corner] - 1;
      float* sum = &averages.sums[static_cast<std::size_t>(k) * kNodeResults];
      for (int r = 0; r < kNodeResults; ++r) sum[r] += values[r];
      // A triangle naming the same node at two corners adds its values twice and counts twice.
      averages.NTRN[k] += 1;
    }
  }
}

}  // namespace kovral
