/*
 * Converts a cylindrical node's position and velocity to Cartesian by rotating through phi.
 */
#include "surface/cylindrical.h"

#include <cmath>

namespace kovral {

void cylindrical_to_cartesian(float& y, float& z, float& v, float& w) {
  // The inputs are copied first because w still needs v_r after v is overwritten.
  const float r = y, phi = z, v_r = v, v_phi = w;
  const float s = std::sin(phi);
  const float c = std::cos(phi);
  y = r * c;
  z = r * s;
  v = v_r * c - v_phi * s;
  w = v_phi * c + v_r * s;
}

}  // namespace kovral
