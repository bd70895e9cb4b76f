// The sums over the triangles of a surface, accumulated in triangle order,
// and what the final averaging starts from. With cylindrical input the
// vector sums hold axial, radial and circumferential components.
#pragma once

#include "surface/vec3.h"

namespace kovral {

struct SurfaceSums {
  Vec3 SAV{};       // area vector, m^2
  Vec3 SPF{};       // pressure force: pressure times area vector, N
  Vec3 SMV{};       // momentum flux: mass flow times velocity, N
  float SMDOT = 0;  // mass flow, kg/s
  float SHD = 0;    // mass flow times mixed-out specific enthalpy, W
  float SED = 0;    // mass flow times mixed-out specific kinetic energy, W
  float SHS = 0;    // mass flow times reversible specific enthalpy, W
  float SKS = 0;    // mass flow times reversible specific kinetic energy, W
  float SSS = 0;    // mass flow times reversible specific entropy, W/K
};

// The input of the final averaging: the sums and the density its mixed-out
// iteration starts from (kg/m^3).
struct AveragingStart {
  SurfaceSums sums;
  float start_density = 0;
};

}  // namespace kovral
