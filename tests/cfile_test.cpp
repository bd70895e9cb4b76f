// The C file: node averages of the triangle results, its line forms, the
// cylindrical node lines, and what a reader of such plot files makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bfile_builder.h"
#include "files/cfile_writer.h"
#include "files/headings.h"
#include "files/units.h"
#include "gas/gas_data.h"
#include "program_run.h"
#include "run_fixture.h"
#include "surface/limits.h"
#include "surface/mesh.h"
#include "surface/node_averages.h"
#include "surface/triangle_results.h"
#include "text/number_forms.h"
#include "text/output_file.h"
#include "text/run_files.h"

namespace fs = std::filesystem;
using namespace kovral;
using namespace kovral_test;

namespace {

constexpr int kResults = 11;

class CFileWriter : public testing::Test {
 protected:
  CFileWriter() {
    headings_.TEXTM1 = std::string("Erste") + std::string(35, ' ');
    headings_.TEXTM2 = std::string(40, ' ');
  }

  void add_node(float x, float y, float z) {
    MeshStore& mesh = mesh_;
    int k = mesh.NKNOT++;
    mesh.XYZ[3 * k] = x;
    mesh.XYZ[3 * k + 1] = y;
    mesh.XYZ[3 * k + 2] = z;
  }

  // A triangle with the eleven results UD, VD, WD, PD, TD, KS, PS, TS, CHI,
  // XI, ZETA.
  void add_triangle(int a, int b, int c, const float (&r)[kResults]) {
    MeshStore& mesh = mesh_;
    TriangleResults& tri = results_;
    int t = mesh.NTRIA++;
    mesh.ITRI[3 * t] = a;
    mesh.ITRI[3 * t + 1] = b;
    mesh.ITRI[3 * t + 2] = c;
    for (int i = 0; i < 3; ++i) tri.UVWD[3 * t + i] = r[i];
    tri.PD[t] = r[3];
    tri.TD[t] = r[4];
    tri.KS[t] = r[5];
    tri.PS[t] = r[6];
    tri.TS[t] = r[7];
    tri.CHI[t] = r[8];
    tri.XI[t] = r[9];
    tri.ZETA[t] = r[10];
  }

  // The C file of the triangles added so far, as a run of its own writes it.
  std::vector<std::string> write(bool cylindrical = false, int threads = 0) {
    NodeAverages averages;
    average_to_nodes(mesh_, results_, averages);
    RunFiles files;
    OutputFile file;
    file.open(kCFileUnit, (dir_ / "caseC.plt").string(), files);
    write_cfile(file, "caseC.plt", headings_, constant_cp_gas(), mesh_, averages, cylindrical, threads);
    file.close();
    return crlf_lines(read_bytes(dir_ / "caseC.plt"));
  }

  static std::string e15_7(float v) {
    std::string s;
    append_e15_7(s, v);
    return s;
  }

  RunFolder dir_;
  Headings headings_;
  MeshStore mesh_;
  TriangleResults results_;
};

TEST_F(CFileWriter, NodeAveragesOfTwoTrianglesAndLineForms) {
  add_node(0, 0, 0);
  add_node(0, 1, 0);
  add_node(0, 1, 1);
  add_node(0, 0, 1);
  add_node(5, 5, 5);  // named by no triangle
  float a[kResults], b[kResults];
  for (int r = 0; r < kResults; ++r) {
    a[r] = 1.0f + r;
    b[r] = 10.0f + 2.5f * r;
  }
  add_triangle(1, 2, 3, a);
  add_triangle(3, 4, 1, b);
  auto lines = write();
  ASSERT_EQ(lines.size(), 10u + 5u + 2u);
  const std::size_t header_lengths[10] = {30, 81, 44, 64, 64, 54, 114, 99, 69, 42};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lines[i].size(), header_lengths[i]) << "line " << i + 1;
  EXPECT_EQ(lines[9], "ZONE F=FEPOINT ET=TRIANGLE N=    5 E=    2");
  EXPECT_EQ(
      lines[1],
      "VARIABLES = \"X\" \"Y\" \"Z\" \"UD\" \"VD\" \"WD\" \"PD\" \"TD\" \"KS\" \"PS\" \"TS\" \"CHI\" \"XI\" \"ZETA\"");
  EXPECT_EQ(lines[3], "TEXT X=5 Y=92 H=2 T = \"Erste" + std::string(35, ' ') + "\"");
  for (int n = 0; n < 5; ++n) ASSERT_EQ(lines[10 + n].size(), 210u) << "node " << n + 1;
  auto column = [&](int node, int c) { return lines[9 + node].substr(15 * (c - 1), 15); };
  for (int r = 0; r < kResults; ++r) {
    float both = (a[r] + b[r]) / 2.0f;
    EXPECT_EQ(column(1, 4 + r), e15_7(both));
    EXPECT_EQ(column(3, 4 + r), e15_7(both));
    EXPECT_EQ(column(2, 4 + r), e15_7(a[r]));
    EXPECT_EQ(column(4, 4 + r), e15_7(b[r]));
    EXPECT_EQ(column(5, 4 + r), "            NaN");
  }
  EXPECT_EQ(column(5, 1), e15_7(5.0f));
  // Each node number in six columns, so that a blank always separates them.
  EXPECT_EQ(lines[15], "     1     2     3");
  EXPECT_EQ(lines[16], "     3     4     1");
}

TEST_F(CFileWriter, FullSizeZoneLineAndSeparatedNodeNumbers) {
  float r[kResults] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int n = 0; n < kMaxNodes; ++n) add_node(0, static_cast<float>(n % 200), static_cast<float>(n / 200));
  for (int t = 0; t < kMaxTriangles; ++t) add_triangle(10001 + t % 9999, 19999 - t % 9999, 20000, r);
  auto lines = write();
  ASSERT_EQ(lines.size(), 10u + 20000u + 40000u);
  EXPECT_EQ(lines[9], "ZONE F=FEPOINT ET=TRIANGLE N=20000 E=40000");
  EXPECT_EQ(lines[10 + 20000], " 10001 19999 20000");
  for (std::size_t i = 10 + 20000; i < lines.size(); ++i) ASSERT_EQ(lines[i].size(), 18u);
}

// Node lines formatted on several threads, in pieces, over several rounds of
// pieces: they still come in node order, node k's line with x = k.
TEST_F(CFileWriter, NodeLinesOfSeveralThreadsComeInNodeOrder) {
  constexpr int kNodes = 5000;  // rounds of 3 pieces of 1024 nodes: 3072, then 1928
  float r[kResults] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int n = 0; n < kNodes; ++n) add_node(static_cast<float>(n + 1), 0.0f, 0.0f);
  add_triangle(1, 2, kNodes, r);
  for (int threads : {2, 3}) {
    auto lines = write(false, threads);
    ASSERT_EQ(lines.size(), 10u + kNodes + 1u);
    for (int n = 1; n <= kNodes; ++n) ASSERT_EQ(lines[9 + n].substr(0, 15), e15_7(static_cast<float>(n))) << n;
  }
}

// Node lines of the same Cartesian data, written in Cartesian and in
// cylindrical coordinates.
TEST_F(CFileWriter, CylindricalNodeLines) {
  add_node(0.5f, 0.3f, 0.0f);   // angle 0
  add_node(0.5f, 0.0f, 0.4f);   // angle pi/2
  add_node(0.5f, -0.3f, 0.0f);  // angle pi
  float r[kResults] = {100.0f, 7.0f, 40.0f, 9.5e4f, 300.0f, 5000.0f, 9.6e4f, 299.0f, 0.1f, 0.8f, 0.1f};
  add_triangle(1, 2, 3, r);
  auto cartesian = write(false);
  auto cylindrical = write(true);
  auto column = [](const std::vector<std::string>& lines, int node, int c) {
    return std::strtod(lines[9 + node].substr(15 * (c - 1), 15).c_str(), nullptr);
  };
  for (int node = 1; node <= 3; ++node) {
    for (int c : {1, 4, 7, 8, 9, 10, 11, 12, 13, 14})
      EXPECT_EQ(cartesian[9 + node].substr(15 * (c - 1), 15), cylindrical[9 + node].substr(15 * (c - 1), 15));
  }
  // At angle 0 radius and velocity components are the Cartesian ones exactly.
  EXPECT_EQ(cylindrical[10].substr(15, 30), e15_7(0.3f) + e15_7(0.0f));
  EXPECT_EQ(cylindrical[10].substr(60, 30), e15_7(7.0f) + e15_7(40.0f));
  EXPECT_NEAR(column(cylindrical, 2, 2), 0.4, 1e-7);
  EXPECT_NEAR(column(cylindrical, 2, 3), M_PI / 2, 1e-6);
  EXPECT_NEAR(column(cylindrical, 2, 5), 40.0, 1e-5);
  EXPECT_NEAR(column(cylindrical, 2, 6), -7.0, 1e-5);
  EXPECT_NEAR(column(cylindrical, 3, 3), M_PI, 1e-6);
  EXPECT_NEAR(column(cylindrical, 3, 5), -7.0, 1e-5);
}

// A small surface with turbulence columns: 9 nodes, 8 triangles.
std::string turbulent_surface() {
  GasFields gas;
  gas.REF = {"1.0132500E+05", "2.8815000E+02", "2.8943500E+05", "6.8000000E+03"};
  std::vector<Node> nodes;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      nodes.push_back({0.0f, 0.1f * i, 0.1f * j, (i == 1 ? 80.0f : 120.0f) + 5.0f * j, 2.0f * i, 10.0f,
                       98000.0f + 600.0f * i, 300.0f + (i == 1 ? 8.0f : 0.0f), 2e-3f + 1e-3f * i,
                       5.0f + 10.0f * (i == 1)});
  std::vector<std::vector<int>> triangles;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      int a = 3 * j + i + 1;
      triangles.push_back({a, a + 1, a + 4});
      triangles.push_back({a + 4, a + 3, a});
    }
  return triangle_bfile(nodes, triangles, true, gas, "Erste Ueberschrift", "Zweite Ueberschrift");
}

TEST(CFileReadBack, ReadsAsTriangleFileWithTurbulenceColumns) {
  RunFolder dir;
  write_bytes(dir / "caseB.plt", turbulent_surface());
  auto first = run_program_in(dir.path(), "0\n0\ncaseB.plt\n2\n1\n\n");
  ASSERT_EQ(first.status, 0) << first.err;
  fs::copy_file(dir / "caseC.plt", dir / "againB.plt");
  auto again = run_program_in(dir.path(), "0\n0\nagainB.plt\n2\n1\n\n");
  EXPECT_NE(again.out.find(" TEXTM1: Erste Ueberschrift"), std::string::npos);
  EXPECT_NE(again.out.find(" NKNOT,NTRIA:            9           8\r\n"), std::string::npos) << again.out;
  EXPECT_TRUE(fs::exists(dir / "againD.dat"));
  // Read as a B file, the C file's KS and PS columns stand where ETAT and
  // TKE are expected: an eddy viscosity of thousands, whose turbulent fluxes
  // leave the mixed-out temperature of the surface below zero (about -593 K).
  // That is no result.
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_NE(again.out.find(" MITTELWERTE UNGUELTIG\r\n" + kWait + "\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "againE.dat"));
  // Read without the turbulence line, line 9 stands where the zone line is
  // expected, and its text is no count.
  auto without = run_program_in(dir.path(), "0\n0\nagainB.plt\n2\n0\n\n");
  EXPECT_EQ(without.status, 64);
  EXPECT_NE(without.err.find("line 9, columns 30-34"), std::string::npos) << without.err;
}

// A reader of this plot format from outside the project: Debian's meshio.
// Skipped where meshio is missing, except in CI (CI=true), which must run it.
TEST(CFilePlotReader, MeshioReadsSmallAndFullSizeFiles) {
  if (std::system("/usr/bin/python3 -c 'import meshio' >/dev/null 2>&1") != 0) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true")
      FAIL() << "meshio is not installed (Debian package python3-meshio), and CI must run the plot reader check";
    GTEST_SKIP() << "meshio is not installed (Debian package python3-meshio); the plot reader check is skipped";
  }
  RunFolder dir;
  write_bytes(dir / "caseB.plt", turbulent_surface());
  ASSERT_EQ(run_program_in(dir.path(), "0\n0\ncaseB.plt\n2\n1\n\n").status, 0);
  std::string make = std::string("'") + MAKE_BFILE_BINARY +
                     "' --layout 2 --ikzm 1 --nodes 20000 --elements 40000 --out '" + (dir / "bigB.plt").string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ASSERT_EQ(run_program_in(dir.path(), "0\n0\nbigB.plt\n2\n1\n\n").status, 0);
  const char* script =
      "import meshio, sys\n"
      "for name, nodes, triangles in ((sys.argv[1], 9, 8), (sys.argv[2], 20000, 40000)):\n"
      "    m = meshio.read(name, file_format='tecplot')\n"
      "    assert m.points.shape[0] == nodes, m.points.shape\n"
      "    cells = m.cells_dict['triangle']\n"
      "    assert cells.shape == (triangles, 3), cells.shape\n"
      "    assert cells.min() == 0 and cells.max() == nodes - 1\n"
      "    names = set(m.point_data)\n"
      "    assert {'UD','VD','WD','PD','TD','KS','PS','TS','CHI','XI','ZETA'} <= names, names\n";
  write_bytes(dir / "check.py", script);
  std::string command = "cd '" + dir.path().string() + "' && /usr/bin/python3 check.py caseC.plt bigC.plt";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
