// The capacities of the node store: a structured grid of at most IX by JX
// points, IX*JX nodes or quadrilaterals, IX*JX*2 triangles.
#pragma once

namespace kovral {

inline constexpr int IX = 200;
inline constexpr int JX = 100;
inline constexpr int kMaxNodes = IX * JX;
inline constexpr int kMaxQuads = IX * JX;
inline constexpr int kMaxTriangles = IX * JX * 2;

}  // namespace kovral
