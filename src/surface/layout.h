// The layout of a B file's mesh.
#pragma once

namespace kovral {

enum class Layout {
  structured_grid,  // an I-J grid of points, cut into quadrilaterals
  quadrilaterals,   // nodes and quadrilaterals by their node numbers
  triangles,        // nodes and triangles by their node numbers
};

}  // namespace kovral
