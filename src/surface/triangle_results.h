// The result state of every triangle of a run with the short-time
// averaging: its own mixed-out and reversible states and coefficients. Read
// by the node averages of the plot file.
#pragma once

#include "surface/fixed_array.h"
#include "surface/limits.h"

namespace kovral {

struct TriangleResults {
  static constexpr std::size_t kSize = kMaxTriangles;
  FixedArray<float> UVWD{3 * kSize};  // mixed-out velocity (3 per triangle), m/s
  FixedArray<float> PD{kSize};        // mixed-out static pressure, Pa
  FixedArray<float> TD{kSize};        // mixed-out static temperature, K
  FixedArray<float> KS{kSize};        // reversible specific kinetic energy, J/kg
  FixedArray<float> PS{kSize};        // reversible static pressure, Pa
  FixedArray<float> TS{kSize};        // reversible static temperature, K
  FixedArray<float> CHI{kSize};       // pressure recovery
  FixedArray<float> XI{kSize};        // residual kinetic energy
  FixedArray<float> ZETA{kSize};      // dissipation

  // The results of `triangles` triangles are about to be written.
  void prepare(int triangles) {
    const auto n = static_cast<std::size_t>(triangles > 0 ? triangles : 0);
    UVWD.prepare(3 * n);
    for (FixedArray<float>* array : {&PD, &TD, &KS, &PS, &TS, &CHI, &XI, &ZETA}) array->prepare(n);
  }
};

}  // namespace kovral
