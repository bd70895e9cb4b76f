// A vector of three single-precision components.
#pragma once

#include <array>

namespace kovral {

using Vec3 = std::array<float, 3>;

}  // namespace kovral
