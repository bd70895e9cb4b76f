// The mixed-out state: the uniform state that carries the same mass flow,
// momentum flux (pressure force included) and total-enthalpy flux through an
// area as the non-uniform flow, found by fixed-point iteration on the density.
#pragma once

#include <functional>

#include "gas/gas_data.h"
#include "surface/vec3.h"

namespace kovral {

struct MixoutInput {
  Vec3 A;      // area vector, m^2; the mass flow counts positive along it
  float m;     // mass flow through A, kg/s
  Vec3 I;      // momentum flux through A, pressure force included, N
  float ht;    // specific total enthalpy, J/kg
  float rho0;  // start density, kg/m^3
};

struct MixoutState {
  float pD = 0;  // static pressure, Pa
  Vec3 vD{};     // velocity, m/s
  float eD = 0;  // specific kinetic energy, J/kg
  float hD = 0;  // specific static enthalpy, J/kg
  float TD = 0;  // static temperature, K
  float sD = 0;  // specific entropy, J/(kg K)
};

// Called with the enthalpy hD of every pass of the surface use.
using PassObserver = std::function<void(float hD)>;

// Which of the two uses runs: the surface use reports every pass and
// subtracts the mass-flow term from the first product of the pressure
// numerator; the per-triangle use names its triangle when it fails.
struct MixoutUse {
  bool surface;
  int triangle;  // 1-based triangle number of the per-triangle use
};

// Stops the run (MixoutNotConverged, naming the use) when 1000 passes do
// not converge.
MixoutState MIXOUT(const MixoutInput& in, const GasData& gas, MixoutUse use, const PassObserver& on_pass = {});

}  // namespace kovral
