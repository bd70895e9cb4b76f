// Cylindrical coordinates: x along the axis, r and phi (radians) in the y-z
// plane, with y = r cos phi and z = r sin phi.
#pragma once

#include "surface/vec3.h"

namespace kovral {

// Turns (r, phi, v_r, v_phi), held in the places of (y, z, v, w), into
// Cartesian y, z, v, w.
void cylindrical_to_cartesian(float& y, float& z, float& v, float& w);

// The axial, radial and circumferential components of the Cartesian vector
// b at the angle whose sine and cosine are given.
inline Vec3 axial_radial_circumferential(const Vec3& b, float sin_phi, float cos_phi) {
  return {b[0], b[2] * sin_phi + b[1] * cos_phi, b[2] * cos_phi - b[1] * sin_phi};
}

}  // namespace kovral
