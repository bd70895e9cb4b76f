// The final averaging: the mixed-out (irreversible) mean of the whole
// surface, the reversible mean and the coefficients CHI, XI and ZETA.
#pragma once

#include <functional>

#include "gas/gas_data.h"
#include "surface/mixout.h"
#include "surface/surface_sums.h"
#include "surface/vec3.h"

namespace kovral {

struct FinalMeans {
  Vec3 vD{};       // mixed-out velocity, m/s, in the components of the sums
  float pD = 0;    // mixed-out static pressure, Pa
  float TD = 0;    // mixed-out static temperature, K
  float KS = 0;    // reversible specific kinetic energy, J/kg
  float pS = 0;    // reversible static pressure, Pa
  float TS = 0;    // reversible static temperature, K
  float CHI = 0;   // pressure recovery
  float XI = 0;    // residual kinetic energy
  float ZETA = 0;  // dissipation: (1 - CHI) - XI
};

// What the final averaging shows while it runs: the enthalpy of every pass
// of its mixed-out iteration, then the reversible enthalpy.
struct FinalAveragingProgress {
  PassObserver on_pass;
  std::function<void(float hS)> on_reversible_enthalpy;
};

// Stops the run (UndefinedSurface) when the sums leave the means undefined: a mass
// flow that is zero or not finite, or an area-vector sum of zero length.
void check_sums_defined(const SurfaceSums& sums);

// The final means; stops the run (UndefinedSurface) when one of them, other than CHI
// and ZETA, is not finite, or when a mixed-out or reversible static pressure
// or temperature, or the reversible kinetic energy, is not above zero.
FinalMeans run_final_averaging(const AveragingStart& start, const GasData& gas, const FinalAveragingProgress& progress);

}  // namespace kovral
