// The weighted means a report carries for the surface sums: a run from a B
// file forms them from its sums for its D file, and a run from the D file
// rebuilds its sums and the start of its final averaging from them.
#pragma once

#include "gas/gas_data.h"
#include "surface/surface_sums.h"
#include "surface/vec3.h"

namespace kovral {

struct ReportMeans {
  Vec3 SAV{};       // area vector, m^2
  float SMDOT = 0;  // mass flow, kg/s
  float pA = 0;     // area-weighted static pressure, Pa
  Vec3 vm{};        // mass-flow-weighted velocity, m/s
  float hD = 0;     // mass-flow-weighted mixed-out specific enthalpy, J/kg
  float eD = 0;     // mass-flow-weighted mixed-out specific kinetic energy, J/kg
  float hS = 0;     // mass-flow-weighted reversible specific enthalpy, J/kg
  float KS = 0;     // mass-flow-weighted reversible specific kinetic energy, J/kg
  float sS = 0;     // mass-flow-weighted reversible specific entropy, J/(kg K)
};

// The means of the sums: each mass-flow-weighted mean one quotient with the
// mass flow; the area-weighted static pressure one square root of the
// quotient of the squared pressure-force sum and the squared area-vector sum.
ReportMeans report_means(const SurfaceSums& sums);

// The start of the final averaging from a report's means. Each sum is one
// product with the mass flow; the pressure force is rebuilt along the area
// vector. The start density is that of pA at the temperature of the
// mass-flow-weighted enthalpy. Stops the run (UndefinedSurface) when the sums leave
// the means undefined; throws TfunFailure where TFUN does.
AveragingStart report_averaging_start(const ReportMeans& means, const GasData& gas);

}  // namespace kovral
