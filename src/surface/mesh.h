// The surface mesh: the node store and the triangle list, filled by the B
// file reader (a structured grid's point (I, J) as node (J - 1) NI + I, the
// place of its record) and completed here: the quadrilaterals of a grid,
// conversion of cylindrical node data to Cartesian ones and the split of
// every quadrilateral into two triangles.
#pragma once

#include <cstdint>

#include "surface/fixed_array.h"
#include "surface/layout.h"
#include "surface/limits.h"

namespace kovral {

// Node, quadrilateral and triangle numbers are 1-based in the files and
// 0-based as indices here; every array has its full capacity from the start.
struct MeshStore {
  std::int32_t NKNOT = 0;                            // nodes
  std::int32_t NQUAD = 0;                            // quadrilaterals
  std::int32_t NTRIA = 0;                            // triangles
  std::int32_t NI = 0;                               // grid points along I (structured grid)
  std::int32_t NJ = 0;                               // grid points along J (structured grid)
  FixedArray<float> XYZ{3 * kMaxNodes};              // node coordinates x, y, z, m
  FixedArray<float> UVW{3 * kMaxNodes};              // node velocity u, v, w, m/s
  FixedArray<float> PN{kMaxNodes};                   // node static pressure, Pa
  FixedArray<float> TN{kMaxNodes};                   // node static temperature, K
  FixedArray<float> ETAT{kMaxNodes};                 // node eddy viscosity, kg/(m s)
  FixedArray<float> TKE{kMaxNodes};                  // node turbulent kinetic energy, J/kg
  FixedArray<std::int32_t> IQUAD{4 * kMaxQuads};     // corner node numbers of each quadrilateral
  FixedArray<std::int32_t> ITRI{3 * kMaxTriangles};  // corner node numbers of each triangle
};

// The node store of `nodes` nodes, with the turbulence values or without,
// is about to be written (see prefault). Each array is prepared where it is
// filled, for the count it is filled with.
void prepare_nodes(MeshStore& mesh, int nodes, bool turbulence);

// Completes the mesh of the layout: afterwards the node store is Cartesian
// and ITRI holds NTRIA triangles.
void build_mesh(MeshStore& mesh, Layout layout, bool cylindrical);

}  // namespace kovral
