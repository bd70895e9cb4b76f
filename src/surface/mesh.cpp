/*
 * Completes a surface mesh after reading. Cylindrical node data become Cartesian, a structured
 * grid gets its quadrilaterals from its point numbers, and quadrilaterals are split into two
 * triangles each in ITRI. build_mesh picks the steps by layout: a grid derives NKNOT, NQUAD and
 * NTRIA from NI and NJ, while the other layouts use the counts and corner lists already in the
 * store. Each corner array is prefaulted just before it is filled.
 */
#include "surface/mesh.h"

#include <algorithm>

#include "surface/cylindrical.h"

namespace kovral {
namespace {

void convert_nodes(MeshStore& mesh) {
  for (int n = 0; n < mesh.NKNOT; ++n)
    cylindrical_to_cartesian(mesh.XYZ[3 * n + 1], mesh.XYZ[3 * n + 2], mesh.UVW[3 * n + 1], mesh.UVW[3 * n + 2]);
}

// Gives the 1-based number of grid point (I, J): with NI = 3, point (1, 1) is node 1 and point (2,
// 2) is node 5.
int node_number(const MeshStore& mesh, int I, int J) { return (J - 1) * mesh.NI + I; }

void form_grid_quadrilaterals(MeshStore& mesh) {
  mesh.IQUAD.prepare(4 * static_cast<std::size_t>(mesh.NQUAD));
  for (int J = 1; J <= mesh.NJ - 1; ++J) {
    for (int I = 1; I <= mesh.NI - 1; ++I) {
      // q is 0-based and runs row by row, with corners going (I,J), (I+1,J), (I+1,J+1), (I,J+1).
      // With NI = 3 and NJ = 2, the two quadrilaterals are 1-2-5-4 and 2-3-6-5, which split into
      // 1-2-5, 5-4-1 and 2-3-6, 6-5-2.
      int q = (J - 1) * (mesh.NI - 1) + I - 1;
      mesh.IQUAD[4 * q + 0] = node_number(mesh, I, J);
      mesh.IQUAD[4 * q + 1] = node_number(mesh, I + 1, J);
      mesh.IQUAD[4 * q + 2] = node_number(mesh, I + 1, J + 1);
      mesh.IQUAD[4 * q + 3] = node_number(mesh, I, J + 1);
    }
  }
}

// Each quadrilateral A-B-C-D becomes the triangles A-B-C and C-D-A.
void split_quadrilaterals(MeshStore& mesh) {
  mesh.ITRI.prepare(6 * static_cast<std::size_t>(std::max(mesh.NQUAD, 0)));
  for (int q = 0; q < mesh.NQUAD; ++q) {
    const std::int32_t* corner = &mesh.IQUAD[4 * q];
    std::int32_t* first = &mesh.ITRI[3 * (2 * q)];
    std::int32_t* second = &mesh.ITRI[3 * (2 * q + 1)];
    first[0] = corner[0];
    first[1] = corner[1];
    first[2] = corner[2];
    second[0] = corner[2];
    second[1] = corner[3];
    second[2] = corner[0];
  }
}

void build_grid(MeshStore& mesh, bool cylindrical) {
  if (mesh.NI < 1 || mesh.NJ < 1) {
    // A grid without points in one direction: no node, no triangle.
    mesh.NKNOT = mesh.NQUAD = mesh.NTRIA = 0;
    return;
  }
  mesh.NKNOT = mesh.NI * mesh.NJ;
  if (cylindrical) convert_nodes(mesh);
  // A single point in one direction gives zero quadrilaterals, so NI = 1 leaves NJ nodes and no
  // triangles.
  mesh.NQUAD = (mesh.NI - 1) * (mesh.NJ - 1);
  form_grid_quadrilaterals(mesh);
  mesh.NTRIA = 2 * mesh.NQUAD;
  split_quadrilaterals(mesh);
}

}  // namespace

void prepare_nodes(MeshStore& mesh, int nodes, bool turbulence) {
  const auto n = static_cast<std::size_t>(std::max(nodes, 0));
  mesh.XYZ.prepare(3 * n);
  mesh.UVW.prepare(3 * n);
  mesh.PN.prepare(n);
  mesh.TN.prepare(n);
  if (turbulence) {
    mesh.ETAT.prepare(n);
    mesh.TKE.prepare(n);
  }
}

void build_mesh(MeshStore& mesh, Layout layout, bool cylindrical) {
  switch (layout) {
    case Layout::structured_grid: build_grid(mesh, cylindrical); return;
    // Here NQUAD and IQUAD were filled by the reader, so only the conversion and the split remain.
    case Layout::quadrilaterals:
      if (cylindrical) convert_nodes(mesh);
      mesh.NTRIA = 2 * mesh.NQUAD;
      split_quadrilaterals(mesh);
      return;
    case Layout::triangles:
      if (cylindrical) convert_nodes(mesh);
      return;
  }
}

}  // namespace kovral
