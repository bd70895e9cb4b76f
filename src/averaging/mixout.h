// The mixed-out state: the uniform state that carries the same mass flow,
// momentum flux (pressure force included) and total-enthalpy flux through an
// area as the non-uniform flow, found by fixed-point iteration on the density.
#pragma once

#include <array>

#include "averaging/run_state.h"

namespace kovral {

using Vec3 = std::array<float, 3>;

struct MixoutInput {
  Vec3 A;       // area vector; the mass flow counts positive along it
  float m;      // mass flow through A
  Vec3 I;       // momentum flux through A, pressure force included
  float ht;     // specific total enthalpy
  float rho0;   // start density
};

struct MixoutState {
  float pD = 0;
  Vec3 vD{};
  float eD = 0, hD = 0, TD = 0, sD = 0;
};

// Which of the two uses runs: the surface use writes an "HD" line on every
// pass and subtracts the mass-flow term from the first product of the
// pressure numerator; the per-triangle use names its triangle on failure.
struct MixoutUse {
  bool surface;
  int triangle;  // 1-based triangle number of the per-triangle use
};

// Ends the run with the use's failure line when 1000 passes do not converge.
MixoutState MIXOUT(const MixoutInput& in, const GASDAT& gas, MixoutUse use, Console& console);

}  // namespace kovral
