// Building the surface mesh once the B file records are read: numbering of a
// structured grid, conversion of cylindrical node data to Cartesian ones and
// the split of every quadrilateral into two triangles.
#pragma once

#include "averaging/run_state.h"

namespace kovral {

// Turns (r, phi, v_r, v_phi), held in the places of (y, z, v, w), into
// Cartesian y, z, v, w.
void cylindrical_to_cartesian(float& y, float& z, float& v, float& w);

// Completes the mesh for layout ITYP: afterwards the node store is Cartesian
// and ITRI holds NTRIA triangles.
void build_mesh(MeshStore& mesh, int ITYP, int IZYL);

}  // namespace kovral
