// The ways the numerics stop a run: small values that the check which finds
// them throws. The run driver turns each into what the console shows.
#pragma once

namespace kovral {

// A triangle whose node-mean pressure or temperature is not above zero.
struct BadTriangle {
  int triangle;  // 1-based
  float pm;      // node-mean static pressure, Pa
  float Tm;      // node-mean static temperature, K
};

// A mixed-out iteration that has not converged.
struct MixoutNotConverged {
  bool surface;  // the surface use, else the per-triangle use
  int passes;    // IZAE, the pass that would have been one too many
  int triangle;  // 1-based triangle of the per-triangle use
  bool operator==(const MixoutNotConverged&) const = default;
};

// A surface that gives no means: no triangle, a mass flow that is zero or
// not finite, an area-vector sum of zero length, or means that are not
// finite.
enum class UndefinedSurface { no_triangles, no_mass_flow, no_area, invalid_means };

}  // namespace kovral
