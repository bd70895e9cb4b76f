// The surface mesh: numbering and split of a structured grid, grids without
// quadrilaterals, counts that leave no mesh, and the conversion of
// cylindrical node data, which must give the same store for every layout.
#include "surface/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/bfile_reader.h"
#include "run_fixture.h"
#include "surface/cylindrical.h"
#include "surface/triangle_loop.h"
#include "surface/triangle_results.h"

namespace {

using kovral::Layout;
using namespace kovral_test;

// Reads `text` as the B file of a layout into `mesh` and builds the mesh.
void read_and_build(kovral::MeshStore& mesh, const std::string& text, Layout layout, bool cylindrical,
                    bool short_time = false) {
  kovral::FileLines file(8, "gridB.plt", text);
  kovral::read_bfile(file, {layout, short_time}, mesh);
  kovral::build_mesh(mesh, layout, cylindrical);
}

// A structured grid whose point (I, J) lies at (0, I, J) and carries
// pressure 1000 I + J, so that every node shows where it came from.
std::string grid_file(int NI, int NJ) {
  std::string text = header_text() + zone_line(Layout::structured_grid, NI, NJ);
  for (int J = 1; J <= NJ; ++J)
    for (int I = 1; I <= NI; ++I) text += node_line({0, 1.0f * I, 1.0f * J, 100, 0, 0, 1000.0f * I + J, 300}, false);
  return text;
}

void expect_grid_nodes(const kovral::MeshStore& m, int NI, int NJ) {
  for (int J = 1; J <= NJ; ++J)
    for (int I = 1; I <= NI; ++I) {
      const int k = (J - 1) * NI + I - 1;
      EXPECT_EQ(m.XYZ[3 * k + 1], 1.0f * I) << "I=" << I << " J=" << J;
      EXPECT_EQ(m.XYZ[3 * k + 2], 1.0f * J) << "I=" << I << " J=" << J;
      EXPECT_EQ(m.PN[k], 1000.0f * I + J) << "I=" << I << " J=" << J;
    }
}

// Node numbering with I fastest, quadrilaterals from the corner of lowest I
// and J, and the split along the diagonal from the first corner.
TEST(SurfaceMesh, GridNumberingAndSplit) {
  struct GridCase {
    int NI, NJ;
    std::vector<int> quadrilaterals, triangles;
  };
  const GridCase cases[] = {
      {3, 2, {1, 2, 5, 4, 2, 3, 6, 5}, {1, 2, 5, 5, 4, 1, 2, 3, 6, 6, 5, 2}},
      {2, 3, {1, 2, 4, 3, 3, 4, 6, 5}, {1, 2, 4, 4, 3, 1, 3, 4, 6, 6, 5, 3}},
  };
  for (const GridCase& c : cases) {
    kovral::MeshStore m;
    read_and_build(m, grid_file(c.NI, c.NJ), Layout::structured_grid, false);
    EXPECT_EQ(m.NKNOT, 6);
    EXPECT_EQ(m.NQUAD, 2);
    EXPECT_EQ(m.NTRIA, 4);
    expect_grid_nodes(m, c.NI, c.NJ);
    EXPECT_EQ(slice(m.IQUAD, 0, 8), c.quadrilaterals) << c.NI << " by " << c.NJ;
    EXPECT_EQ(slice(m.ITRI, 0, 12), c.triangles) << c.NI << " by " << c.NJ;
  }
}

// Every triangle of a structured grid keeps the sense of rotation of its
// quadrilateral: with I along y and J along z all area vectors point along
// +x, and their sum is the grid's area.
TEST(SurfaceMesh, GridTrianglesPointAlongIcrossJ) {
  kovral::MeshStore m;
  read_and_build(m, grid_file(7, 5), Layout::structured_grid, false);
  const kovral::SurfaceSums sums =
      kovral::run_triangle_loop(m, constant_cp_gas(), {.cylindrical = false, .short_time_results = nullptr}).sums;
  EXPECT_EQ(sums.SAV[0], 6.0f * 4.0f);
  EXPECT_EQ(sums.SAV[1], 0.0f);
  EXPECT_EQ(sums.SAV[2], 0.0f);
  EXPECT_GT(sums.SMDOT, 0.0f);
}

TEST(SurfaceMesh, GridsOnePointWideHaveNodesButNoTriangles) {
  struct Size {
    int NI, NJ;
  };
  for (const Size sz : {Size{1, 4}, Size{4, 1}, Size{1, 1}, Size{200, 1}, Size{1, 100}}) {
    kovral::MeshStore m;
    read_and_build(m, grid_file(sz.NI, sz.NJ), Layout::structured_grid, false);
    EXPECT_EQ(m.NKNOT, sz.NI * sz.NJ) << sz.NI << " by " << sz.NJ;
    EXPECT_EQ(m.NQUAD, 0) << sz.NI << " by " << sz.NJ;
    EXPECT_EQ(m.NTRIA, 0) << sz.NI << " by " << sz.NJ;
    expect_grid_nodes(m, sz.NI, sz.NJ);
  }
}

// Counts below one leave no mesh at all: no node, no quadrilateral, no
// triangle, also where (NI - 1)*(NJ - 1) would come out positive.
TEST(SurfaceMesh, GridCountsBelowOneGiveAnEmptyMesh) {
  struct Size {
    int NI, NJ;
  };
  for (const Size sz : {Size{0, 5}, Size{5, 0}, Size{-2, 3}, Size{3, -2}, Size{0, 0}, Size{-1, -1}, Size{-3, -4},
                        Size{0, 1}, Size{-1, 2}}) {
    kovral::MeshStore m;
    m.NI = sz.NI;
    m.NJ = sz.NJ;
    kovral::build_mesh(m, Layout::structured_grid, false);
    EXPECT_EQ(m.NKNOT, 0) << sz.NI << " by " << sz.NJ;
    EXPECT_EQ(m.NQUAD, 0) << sz.NI << " by " << sz.NJ;
    EXPECT_EQ(m.NTRIA, 0) << sz.NI << " by " << sz.NJ;
  }
}

TEST(SurfaceMesh, NegativeCountsOfTheFileGiveNoTriangles) {
  struct Zone {
    Layout layout;
    int first, second;
  };
  const Layout grid = Layout::structured_grid, quads = Layout::quadrilaterals, tris = Layout::triangles;
  for (const Zone z : {Zone{grid, -2, 3}, Zone{grid, -1, -1}, Zone{grid, 4, -5}, Zone{quads, 0, -3},
                       Zone{quads, -4, -2}, Zone{tris, 0, -7}, Zone{quads, 0, 0}}) {
    kovral::MeshStore m;
    read_and_build(m, header_text() + zone_line(z.layout, z.first, z.second), z.layout, false);
    const std::string where = zone_line(z.layout, z.first, z.second);
    EXPECT_EQ(m.NTRIA, 0) << where;
    EXPECT_EQ(m.NKNOT, 0) << where;
    if (z.layout != tris) {
      EXPECT_EQ(m.NQUAD, 0) << where;
    }
  }
}

TEST(SurfaceMesh, UnstructuredQuadrilateralsSplitAlongTheirFirstDiagonal) {
  std::string text = header_text() + zone_line(Layout::quadrilaterals, 5, 2);
  for (int k = 0; k < 5; ++k) text += node_line({0, 1.0f * k, 1.0f * (k % 2), 50, 0, 0, 1.0e5f, 300}, false);
  text += element_line({2, 5, 3, 1}) + element_line({4, 3, 5, 1});
  kovral::MeshStore m;
  read_and_build(m, text, Layout::quadrilaterals, false);
  EXPECT_EQ(m.NTRIA, 4);
  EXPECT_EQ(slice(m.ITRI, 0, 12), (std::vector<int>{2, 5, 3, 3, 1, 2, 4, 3, 5, 5, 1, 4}));
}

// ---------------------------------------------------------------------------
// Cylindrical conversion

TEST(SurfaceMesh, CylindricalConversionAtZeroAngleKeepsTheValues) {
  for (float r : {0.3f, 1.0f, 123.456f}) {
    float y = r, z = 0.0f, v = -7.25f, w = 42.5f;
    kovral::cylindrical_to_cartesian(y, z, v, w);
    EXPECT_EQ(y, r);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(v, -7.25f);
    EXPECT_EQ(w, 42.5f);
  }
}

TEST(SurfaceMesh, CylindricalConversionOnTheAxisPutsTheNodeAtTheOrigin) {
  for (float phi : {0.0f, 0.4f, 1.5707964f, 3.0f, -2.2f, 7.9f}) {
    float y = 0.0f, z = phi, v = 3.0f, w = -4.0f;
    kovral::cylindrical_to_cartesian(y, z, v, w);
    EXPECT_EQ(y, 0.0f) << "phi=" << phi;
    EXPECT_EQ(z, 0.0f) << "phi=" << phi;
    // The velocity is still turned by phi.
    EXPECT_NEAR(v, 3.0 * std::cos(phi) + 4.0 * std::sin(phi), 1e-5) << "phi=" << phi;
    EXPECT_NEAR(w, -4.0 * std::cos(phi) + 3.0 * std::sin(phi), 1e-5) << "phi=" << phi;
  }
}

// Polar values of the grid point (I, J) of an 11 by 7 grid: radius, angle
// (from -3 to 9 radians) and velocity components.
Node polar_node(int I, int J) {
  const float r = 0.25f + 0.0125f * I;
  const float phi = -3.0f + 0.171f * ((J - 1) * 11 + I);
  return {0.01f * I, r, phi, 150.0f + I, 5.0f - J, 40.0f + 0.5f * I * J, 9.0e4f + I, 300.0f + J, 1.0e-3f * J, 2.0f + I};
}

// The same 11 by 7 polar grid as a structured grid (converted in the grid,
// before the copy), as quadrilaterals and as triangles (converted in the node
// store): the same Cartesian
// store bit for bit, and close to the exact conversion.
TEST(SurfaceMesh, CylindricalConversionGivesTheSameStoreForEveryLayout) {
  const int NI = 11, NJ = 7, NK = NI * NJ;
  std::string nodes;
  for (int J = 1; J <= NJ; ++J)
    for (int I = 1; I <= NI; ++I) nodes += node_line(polar_node(I, J), true);
  std::string quads, triangles;
  for (int J = 1; J < NJ; ++J)
    for (int I = 1; I < NI; ++I) {
      int a = (J - 1) * NI + I, b = a + 1, c = a + NI + 1, d = a + NI;
      quads += element_line({a, b, c, d});
      triangles += element_line({a, b, c}) + element_line({c, d, a});
    }
  const int NQ = (NI - 1) * (NJ - 1);
  kovral::MeshStore g, quad, tri;
  const std::string header = header_text({}, true);
  read_and_build(g, header + zone_line(Layout::structured_grid, NI, NJ) + nodes, Layout::structured_grid, true, true);
  read_and_build(quad, header + zone_line(Layout::quadrilaterals, NK, NQ) + nodes + quads, Layout::quadrilaterals, true,
                 true);
  read_and_build(tri, header + zone_line(Layout::triangles, NK, 2 * NQ) + nodes + triangles, Layout::triangles, true,
                 true);
  for (const kovral::MeshStore* other : {&quad, &tri}) {
    EXPECT_EQ(other->NKNOT, NK);
    EXPECT_EQ(other->NTRIA, 2 * NQ);
    EXPECT_EQ(slice(other->XYZ, 0, 3 * NK), slice(g.XYZ, 0, 3 * NK));
    EXPECT_EQ(slice(other->UVW, 0, 3 * NK), slice(g.UVW, 0, 3 * NK));
    EXPECT_EQ(slice(other->ITRI, 0, 6 * NQ), slice(g.ITRI, 0, 6 * NQ));
  }
  for (int J = 1; J <= NJ; ++J)
    for (int I = 1; I <= NI; ++I) {
      const Node n = polar_node(I, J);
      const int k = (J - 1) * NI + I - 1;
      const double c = std::cos(static_cast<double>(n.z)), s = std::sin(static_cast<double>(n.z));
      EXPECT_EQ(g.XYZ[3 * k], n.x);
      EXPECT_NEAR(g.XYZ[3 * k + 1], n.y * c, 1e-6) << "I=" << I << " J=" << J;
      EXPECT_NEAR(g.XYZ[3 * k + 2], n.y * s, 1e-6) << "I=" << I << " J=" << J;
      EXPECT_EQ(g.UVW[3 * k], n.u);
      EXPECT_NEAR(g.UVW[3 * k + 1], n.v * c - n.w * s, 1e-4) << "I=" << I << " J=" << J;
      EXPECT_NEAR(g.UVW[3 * k + 2], n.w * c + n.v * s, 1e-4) << "I=" << I << " J=" << J;
      EXPECT_EQ(g.PN[k], n.p);
      EXPECT_EQ(g.TN[k], n.T);
      EXPECT_EQ(g.ETAT[k], n.etat);
      EXPECT_EQ(g.TKE[k], n.tke);
    }
}

}  // namespace
