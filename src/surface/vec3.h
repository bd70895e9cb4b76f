// A vector of three single-precision components.
#pragma once

#include <array>

namespace kovral {

using Vec3 = std::array<float, 3>;

// The squared length of v: the squares of its components summed in their
// order, so that every use gives the same bits.
inline float squared_length(const Vec3& v) { return (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]; }

}  // namespace kovral
