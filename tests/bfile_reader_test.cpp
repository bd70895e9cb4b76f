// The B file reader: header fields in their columns and in every number form,
// the three layouts with and without the turbulence columns, node and element
// records in free format, the size limits with their messages, the checks of
// the gas description and of the node numbers, and the fatal input failures.
#include "files/bfile_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"
#include "run_fixture.h"
#include "surface/mesh.h"

namespace {

using kovral::BadNodeNumber;
using kovral::Failure;
using kovral::FatalFailure;
using kovral::FileLines;
using kovral::InvalidGas;
using kovral::Layout;
using kovral::SizeLimit;
using namespace kovral_test;

// The count line's label of a layout.
std::string count_label(Layout layout) {
  switch (layout) {
    case Layout::structured_grid: return " NI,NJ: ";
    case Layout::quadrilaterals: return " NKNOT,NQUAD: ";
    case Layout::triangles: return " NKNOT,NTRIA: ";
  }
  return "";
}

std::string layout_name(Layout layout) {
  switch (layout) {
    case Layout::structured_grid: return "StructuredGrid";
    case Layout::quadrilaterals: return "Quadrilaterals";
    case Layout::triangles: return "Triangles";
  }
  return "";
}

// The read of `text` as the B file of a layout, with or without the
// turbulence columns (short-time averaging).
struct Reading {
  Reading(const std::string& text, Layout layout, bool short_time)
      : file(8, "caseB.plt", text), options{layout, short_time} {}
  void read() { header = kovral::read_bfile(file, options, mesh, shown.progress(options.layout)); }
  // The stop of a read that must stop the run.
  template <class Stop>
  std::optional<Stop> stop() {
    return ending_of<Stop>([this] { read(); });
  }
  // The failure number of a read that must end in a fatal failure.
  Failure fatal() {
    const std::optional<FatalFailure> f = failure_of([this] { read(); });
    if (!f) {
      ADD_FAILURE() << "the read did not fail";
      return Failure::write_output;
    }
    return f->failure;
  }
  // The console lines shown after the two heading lines.
  std::vector<std::string> lines_after_headings() const {
    if (shown.lines.size() < 2) return shown.lines;
    return std::vector<std::string>(shown.lines.begin() + 2, shown.lines.end());
  }
  const kovral::GasData& gas() const { return header.gas; }

  FileLines file;
  kovral::BFileOptions options;
  kovral::MeshStore mesh;
  ShownLines shown;
  kovral::BFileHeader header;
};

// The example of a triangle file with the turbulence columns: three nodes and
// one triangle, with a line after the last record that is never read.
std::string example_file(bool turbulence) {
  std::string text = header_text({}, turbulence);
  text += zone_line(Layout::triangles, 3, 1);
  text += node_line({0, 0, 0, 100, 0, 0, 1.0e5f, 300, 1.0e-3f, 5}, turbulence);
  text += node_line({0, 1, 0, 100, 0, 0, 1.0e5f, 300, 1.0e-3f, 5}, turbulence);
  text += node_line({0, 0, 1, 100, 0, 0, 1.0e5f, 300, 1.0e-3f, 5}, turbulence);
  text += element_line({1, 2, 3});
  text += "this line is never read\n";
  return text;
}

TEST(BFileReader, ReadsTheExampleTriangleFile) {
  Reading r(example_file(true), Layout::triangles, true);
  ASSERT_NO_THROW(r.read());
  const kovral::BFileHeader& h = r.header;
  EXPECT_EQ(h.headings.TEXTM1, label("Austritt Stufe 1", 40));
  EXPECT_EQ(h.headings.TEXTM2, label("Testfall", 40));
  EXPECT_EQ(h.gas.RGAS, 287.0f);
  EXPECT_EQ(h.gas.CPPOL[0], 1004.5f);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(h.gas.CPPOL[i], 0.0f);
  EXPECT_EQ(h.gas.PSTD, 101325.0f);
  EXPECT_EQ(h.gas.TSTD, 288.15f);
  EXPECT_EQ(h.gas.HSTD, 0.0f);
  EXPECT_EQ(h.gas.SSTD, 0.0f);
  EXPECT_EQ(h.gas.PRTUR, 0.9f);
  EXPECT_EQ(h.gas.SIGMAK, 1.0f);
  const kovral::MeshStore& m = r.mesh;
  EXPECT_EQ(m.NKNOT, 3);
  EXPECT_EQ(m.NTRIA, 1);
  EXPECT_EQ(m.XYZ[3 * 1 + 1], 1.0f);
  EXPECT_EQ(m.XYZ[3 * 2 + 2], 1.0f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.UVW[3 * k], 100.0f);
    EXPECT_EQ(m.PN[k], 1.0e5f);
    EXPECT_EQ(m.TN[k], 300.0f);
    EXPECT_EQ(m.ETAT[k], 1.0e-3f);
    EXPECT_EQ(m.TKE[k], 5.0f);
  }
  EXPECT_EQ(m.ITRI[0], 1);
  EXPECT_EQ(m.ITRI[1], 2);
  EXPECT_EQ(m.ITRI[2], 3);
  // Nothing after the triangle record is read.
  EXPECT_EQ(r.file.line_number(), 14);
  const std::vector<std::string> expected = {" TEXTM1: " + label("Austritt Stufe 1", 40),
                                             " TEXTM2: " + label("Testfall", 40), " NKNOT,NTRIA: " + i12(3) + i12(1)};
  EXPECT_EQ(r.shown.lines, expected);
}

TEST(BFileReader, CarriageReturnLineEndsReadAlike) {
  std::string lf = example_file(true);
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Reading a(lf, Layout::triangles, true), b(crlf, Layout::triangles, true);
  a.read();
  b.read();
  EXPECT_EQ(a.header.headings.TEXTM1, b.header.headings.TEXTM1);
  EXPECT_EQ(a.gas().PRTUR, b.gas().PRTUR);
  EXPECT_EQ(a.gas().SIGMAK, b.gas().SIGMAK);
  EXPECT_EQ(a.mesh.TKE[2], b.mesh.TKE[2]);
  EXPECT_EQ(a.shown.lines, b.shown.lines);
}

// ---------------------------------------------------------------------------
// Every layout, with and without the turbulence columns, describes the same
// 3 by 2 grid: node k is record k, and the triangles are those of the split.

struct LayoutCase {
  Layout layout;
  bool short_time;
};

std::string case_name(const LayoutCase& c) {
  return layout_name(c.layout) + (c.short_time ? "_TurbulenceColumns" : "_EightColumns");
}
// Parameters print as their case names, not as bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << case_name(c); }

std::vector<Node> grid_nodes() {
  std::vector<Node> nodes;
  for (int J = 1; J <= 2; ++J)
    for (int I = 1; I <= 3; ++I) {
      const float k = static_cast<float>((J - 1) * 3 + I);
      nodes.push_back({0.5f * I, 0.25f * J, 0.125f * k, 100.0f + k, 2.0f * k, -3.0f * k, 1.0e5f + k, 300.0f + k,
                       1.0e-3f * k, 10.0f + k});
    }
  return nodes;
}

// The grid in a layout, with or without header line 9, and with eight or ten
// values per node record.
std::string layout_file(Layout layout, bool line9, bool ten_values) {
  std::string text = header_text({}, line9);
  if (layout == Layout::structured_grid) text += zone_line(layout, 3, 2);
  if (layout == Layout::quadrilaterals) text += zone_line(layout, 6, 2);
  if (layout == Layout::triangles) text += zone_line(layout, 6, 4);
  for (const Node& n : grid_nodes()) text += node_line(n, ten_values);
  if (layout == Layout::quadrilaterals) text += element_line({1, 2, 5, 4}) + element_line({2, 3, 6, 5});
  if (layout == Layout::triangles)
    text += element_line({1, 2, 5}) + element_line({5, 4, 1}) + element_line({2, 3, 6}) + element_line({6, 5, 2});
  return text + "x y z\n";  // never read
}

class BFileLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(BFileLayouts, ReadEveryNodeAndElementIntoTheStore) {
  const LayoutCase c = GetParam();
  Reading r(layout_file(c.layout, c.short_time, c.short_time), c.layout, c.short_time);
  r.read();
  kovral::build_mesh(r.mesh, c.layout, false);
  const kovral::MeshStore& m = r.mesh;
  ASSERT_EQ(m.NKNOT, 6);
  ASSERT_EQ(m.NTRIA, 4);
  const std::vector<Node> nodes = grid_nodes();
  for (int k = 0; k < 6; ++k) {
    const Node& n = nodes[k];
    EXPECT_EQ(m.XYZ[3 * k], n.x) << "node " << k + 1;
    EXPECT_EQ(m.XYZ[3 * k + 1], n.y) << "node " << k + 1;
    EXPECT_EQ(m.XYZ[3 * k + 2], n.z) << "node " << k + 1;
    EXPECT_EQ(m.UVW[3 * k], n.u) << "node " << k + 1;
    EXPECT_EQ(m.UVW[3 * k + 1], n.v) << "node " << k + 1;
    EXPECT_EQ(m.UVW[3 * k + 2], n.w) << "node " << k + 1;
    EXPECT_EQ(m.PN[k], n.p) << "node " << k + 1;
    EXPECT_EQ(m.TN[k], n.T) << "node " << k + 1;
    EXPECT_EQ(m.ETAT[k], c.short_time ? n.etat : 0.0f) << "node " << k + 1;
    EXPECT_EQ(m.TKE[k], c.short_time ? n.tke : 0.0f) << "node " << k + 1;
  }
  const std::vector<int> triangles = slice(m.ITRI, 0, 12);
  EXPECT_EQ(triangles, (std::vector<int>{1, 2, 5, 5, 4, 1, 2, 3, 6, 6, 5, 2}));
  EXPECT_EQ(r.gas().PRTUR, c.short_time ? 0.9f : 0.0f);
  EXPECT_EQ(r.gas().SIGMAK, c.short_time ? 1.0f : 0.0f);
  const long first = c.layout == Layout::structured_grid ? 3 : 6;
  const long second = c.layout == Layout::triangles ? 4 : 2;
  EXPECT_EQ(r.lines_after_headings(), std::vector<std::string>{count_label(c.layout) + i12(first) + i12(second)});
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, BFileLayouts,
                         testing::Values(LayoutCase{Layout::structured_grid, false},
                                         LayoutCase{Layout::structured_grid, true},
                                         LayoutCase{Layout::quadrilaterals, false},
                                         LayoutCase{Layout::quadrilaterals, true}, LayoutCase{Layout::triangles, false},
                                         LayoutCase{Layout::triangles, true}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return case_name(info.param); });

TEST(BFileReader, WithoutTurbulenceColumnsTheirValuesStayZero) {
  // Ten values per record, but only eight are read: the rest of the line is
  // dropped and the eddy viscosity and kinetic energy stay zero.
  for (Layout layout : {Layout::structured_grid, Layout::quadrilaterals, Layout::triangles}) {
    Reading r(layout_file(layout, false, true), layout, false);
    r.read();
    kovral::build_mesh(r.mesh, layout, false);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(r.mesh.ETAT[k], 0.0f) << layout_name(layout) << " node " << k + 1;
      EXPECT_EQ(r.mesh.TKE[k], 0.0f) << layout_name(layout) << " node " << k + 1;
      EXPECT_EQ(r.mesh.TN[k], 301.0f + k) << layout_name(layout) << " node " << k + 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Header fields

TEST(BFileReader, HeaderValuesInEveryFixedFieldForm) {
  struct Form {
    std::string field;  // what stands in columns 39-53 (right-aligned unless 15 long)
    float value;
  };
  const Form forms[] = {
      {"287", 287.0f},
      {"287.", 287.0f},
      {"287.0", 287.0f},
      {"2.8700000E+02", 287.0f},
      {"2.87E2", 287.0f},
      {"2.87e+2", 287.0f},
      {"2.87D2", 287.0f},
      {"2.87d2", 287.0f},
      {"2.87+2", 287.0f},
      {"2 87", 287.0f},
      {"287            ", 287.0f},
      {"   2 8 7.0     ", 287.0f},
      {"+287", 287.0f},
      {".287E3", 287.0f},
      {"28700E-2", 287.0f},
      {"2.8705E+02", 287.05f},
      {"1.2345678E-03", 1.2345678e-3f},
  };
  for (const Form& f : forms) {
    std::string digits = f.field.substr(f.field.find_first_not_of(' '));
    digits = digits.substr(0, digits.find_last_not_of(' ') + 1);
    if (digits[0] == '+') digits = digits.substr(1);
    GasFields gas;
    gas.RGAS = f.field;
    gas.CPPOL[1] = f.field;
    gas.REF[2] = "-" + digits;
    Reading r(header_text(gas, false) + zone_line(Layout::triangles, 0, 0), Layout::triangles, false);
    r.read();
    EXPECT_EQ(r.gas().RGAS, f.value) << "field '" << f.field << "'";
    EXPECT_EQ(r.gas().CPPOL[1], f.value) << "field '" << f.field << "'";
    EXPECT_EQ(r.gas().HSTD, -f.value) << "field '" << gas.REF[2] << "'";
  }
}

TEST(BFileReader, ShortHeaderLinesAndBlankFieldsReadAsBlanks) {
  std::string text = "\n\n\n";                // lines 1 to 3 empty
  text += std::string(23, ' ') + "  Kurz\n";  // heading shorter than 40
  text += "x" + std::string(22, '=') + label(" volle Breite", 40) + "Rest wird ignoriert\n";
  text += std::string(38, ' ') + "287\n";  // no label at all
  text += label("beliebiger Text", 38) + field15("1004.5") + std::string(15, ' ') + field15("1E-4") + "\n";
  text += label("PSTD TSTD", 38) + field15("101325") + field15("288.15") + "\n";  // HSTD, SSTD missing
  text += zone_line(Layout::triangles, 0, 0);
  Reading r(text, Layout::triangles, false);
  r.read();
  const kovral::BFileHeader& h = r.header;
  EXPECT_EQ(h.headings.TEXTM1, label("  Kurz", 40));
  EXPECT_EQ(h.headings.TEXTM2, label(" volle Breite", 40));
  EXPECT_EQ(h.gas.RGAS, 287.0f);
  EXPECT_EQ(h.gas.CPPOL[0], 1004.5f);
  EXPECT_EQ(h.gas.CPPOL[1], 0.0f);
  EXPECT_EQ(h.gas.CPPOL[2], 1.0e-4f);
  EXPECT_EQ(h.gas.CPPOL[3], 0.0f);
  EXPECT_EQ(h.gas.CPPOL[4], 0.0f);
  EXPECT_EQ(h.gas.PSTD, 101325.0f);
  EXPECT_EQ(h.gas.TSTD, 288.15f);
  EXPECT_EQ(h.gas.HSTD, 0.0f);
  EXPECT_EQ(h.gas.SSTD, 0.0f);
  ASSERT_FALSE(r.shown.lines.empty());
  EXPECT_EQ(r.shown.lines[0], " TEXTM1: " + label("  Kurz", 40));
}

TEST(BFileReader, TurbulenceHeaderLineIsReadBeforeTheHeadingsAreShown) {
  // With the turbulence columns line 9 is a header line: a letter in its
  // fields fails before any heading reaches the console.
  GasFields gas;
  gas.SIGMAK = "1.0x";
  Reading r(header_text(gas, true) + zone_line(Layout::triangles, 0, 0), Layout::triangles, true);
  EXPECT_EQ(r.fatal(), Failure::conversion);
  EXPECT_EQ(r.shown.lines, std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Zone line

TEST(BFileReader, CountsStandAnywhereInTheirColumns) {
  struct Zone {
    Layout layout;
    std::string line;
    int first, second;
  };
  const Zone zones[] = {
      {Layout::triangles, "ZONE F=FEPOINT ET=TRIANGLE N=0     E=0    \n", 0, 0},
      {Layout::triangles, "ZONE F=FEPOINT ET=TRIANGLE N= 0    E=  0  \n", 0, 0},
      {Layout::triangles, "ZONE F=FEPOINT ET=TRIANGLE N=     \n", 0, 0},  // second field beyond the line end
      {Layout::triangles, "..........................abc    0xyz    0 trailing text\n", 0, 0},
      {Layout::quadrilaterals, "ZONE F=FEPOINT ET=QUADRILATERAL N=    0 E=     \n", 0, 0},
      {Layout::structured_grid, "ZONE F=POINT I=    0 J=    0\n", 0, 0},
      {Layout::structured_grid, label("ZONE T=\"x\" I=", 15) + "  0  " + "J= " + "0    \n", 0, 0},
  };
  for (const Zone& z : zones) {
    Reading r(header_text() + z.line, z.layout, false);
    r.read();
    const std::vector<std::string> expected = {count_label(z.layout) + i12(z.first) + i12(z.second)};
    EXPECT_EQ(r.lines_after_headings(), expected) << z.line;
  }
}

TEST(BFileReader, CountFieldsReadDigitsAndSignsIgnoringBlanks) {
  struct Zone {
    std::string line;
    int NKNOT, NTRIA;
  };
  // Node records follow for NKNOT nodes; a count with a blank inside reads
  // its digits together.
  const Zone zones[] = {
      {"ZONE F=FEPOINT ET=TRIANGLE N=3     E=    1\n", 3, 1},
      {"ZONE F=FEPOINT ET=TRIANGLE N=  3   E=1    \n", 3, 1},
      {"ZONE F=FEPOINT ET=TRIANGLE N=   +3 E=   +1\n", 3, 1},
  };
  for (const Zone& z : zones) {
    std::string text = example_file(false);
    std::size_t zone_start = text.find("ZONE");
    text.replace(zone_start, text.find('\n', zone_start) + 1 - zone_start, z.line);
    Reading r(text, Layout::triangles, false);
    r.read();
    EXPECT_EQ(r.mesh.NKNOT, z.NKNOT) << z.line;
    EXPECT_EQ(r.mesh.NTRIA, z.NTRIA) << z.line;
  }
  Reading blank_inside(header_text() + "ZONE F=POINT I=  1 2 J=    3\n", Layout::structured_grid, false);
  EXPECT_EQ(blank_inside.fatal(), Failure::end_of_file);  // 12 by 3 records wanted, none there
  EXPECT_EQ(blank_inside.lines_after_headings(), (std::vector<std::string>{" NI,NJ: " + i12(12) + i12(3)}));
}

TEST(BFileReader, BlankElementCountReadsNodesButNoElement) {
  std::string text = header_text();
  text += "ZONE F=FEPOINT ET=QUADRILATERAL N=    4\n";
  for (int k = 0; k < 4; ++k) text += node_line({0, 1.0f * k, 2.0f * k, 50, 0, 0, 1.0e5f, 300}, false);
  text += "these are no node numbers\n";
  Reading r(text, Layout::quadrilaterals, false);
  ASSERT_NO_THROW(r.read());
  EXPECT_EQ(r.mesh.NKNOT, 4);
  EXPECT_EQ(r.mesh.NQUAD, 0);
  EXPECT_EQ(r.mesh.XYZ[3 * 3 + 2], 6.0f);
  EXPECT_EQ(r.file.line_number(), 13);
}

// ---------------------------------------------------------------------------
// Node records in free format

TEST(BFileReader, NodeRecordsRunOverLinesAndDropTheRestOfTheirLastLine) {
  std::string text = header_text();
  text += zone_line(Layout::triangles, 3, 1);
  text += "0 0\n\n0,10 0\n0 1.0E+05 300\n";           // node 1 over three lines
  text += "1 2 3\n4,5,6\n7 8 9\n";                    // node 2: 1..8, the 9 dropped
  text += "0 0 1 10 0 0 1e5 300  5 5 5 5 5 5 5 5\n";  // node 3 and a lost one
  text += "1, 2,3\n";
  Reading r(text, Layout::triangles, false);
  r.read();
  const kovral::MeshStore& m = r.mesh;
  EXPECT_EQ(m.UVW[0], 10.0f);
  EXPECT_EQ(m.PN[0], 1.0e5f);
  EXPECT_EQ(m.TN[0], 300.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.XYZ[3 + i], 1.0f + i);
    EXPECT_EQ(m.UVW[3 + i], 4.0f + i);
  }
  EXPECT_EQ(m.PN[1], 7.0f);
  EXPECT_EQ(m.TN[1], 8.0f);
  EXPECT_EQ(m.XYZ[3 * 2 + 2], 1.0f);
  EXPECT_EQ(m.TN[2], 300.0f);
  EXPECT_EQ(slice(m.ITRI, 0, 3), (std::vector<int>{1, 2, 3}));
  // Node 2 leaves its 9 on line 16, node 3 a whole record on line 17: only
  // the first line is reported.
  EXPECT_EQ(r.shown.values_left, std::vector<long>{16});
}

// The first record line, of node or element records, that holds values
// after its record's last is reported, once per file: a decimal comma
// splits one value into two and pushes the record's last off its line.
TEST(BFileReader, FirstRecordLineWithValuesLeftIsReported) {
  struct Case {
    const char* name;
    std::string nodes, elements;
    std::vector<long> reported;
  };
  const std::string node1 = "0 0 0 100 0 0 1.0E+05 300\n", node2 = "0 1 0 100 0 0 1.0E+05 300\n";
  const std::string node3 = "0 0 1 100 0 0 1.0E+05 300\n";
  const Case cases[] = {
      {"None", node1 + node2 + node3, "1 2 3\n", {}},
      {"NoneWithSeparatorsAfter", node1 + node2 + "0 0 1 100 0 0 1.0E+05 300 , /\n", "1, 2, 3,\n", {}},
      {"DecimalComma", node1 + "0 1 0 100 0 0 1,0E+05 300\n" + node3, "1 2 3\n", {11}},
      {"DecimalCommaOnTheSecondLine", node1 + "0 1 0\n100 0 0 1,0E+05 300\n" + node3, "1 2 3\n", {12}},
      {"ElementNumberTooMany", node1 + node2 + node3, "1 2 3 4\n", {13}},
      {"FirstOfNodesAndElements", node1 + node2 + "0 0 1 100 0 0 1.0E+05 3,00\n", "1 2 3 4\n", {12}},
  };
  for (const Case& c : cases) {
    Reading r(header_text() + zone_line(Layout::triangles, 3, 1) + c.nodes + c.elements, Layout::triangles, false);
    r.read();
    EXPECT_EQ(r.shown.values_left, c.reported) << c.name;
  }
}

// The reader stores cylindrical node data as read (radius, angle and their
// velocity components in the places of y, z, v, w); only build_mesh turns
// them into Cartesian ones.
TEST(BFileReader, CylindricalValuesAreStoredAsRead) {
  std::string text = header_text() + zone_line(Layout::triangles, 3, 1);
  text += node_line({0.1f, 0.35f, 0.7f, 120, -4, 55, 1.0e5f, 300}, false);
  text += node_line({0.1f, 0.4f, 0.75f, 120, -4, 55, 1.0e5f, 300}, false);
  text += node_line({0.1f, 0.35f, 0.75f, 120, -4, 55, 1.0e5f, 300}, false);
  text += element_line({1, 2, 3});
  Reading r(text, Layout::triangles, false);
  r.read();
  EXPECT_EQ(r.mesh.XYZ[1], 0.35f);
  EXPECT_EQ(r.mesh.XYZ[2], 0.7f);
  EXPECT_EQ(r.mesh.UVW[1], -4.0f);
  EXPECT_EQ(r.mesh.UVW[2], 55.0f);
}

// ---------------------------------------------------------------------------
// Size limits: the count line comes first, then the first exceeded limit's
// message, the wait and the stop; no record is read. A count at its limit
// passes, and the reader goes on to the records (here: the end of the file).

struct LimitCase {
  Layout layout;
  int first, second;
  int exceeded;  // the count (1 or 2) whose limit stops the read; 0: the counts pass
};

std::string case_name(const LimitCase& c) {
  return layout_name(c.layout) + "_" + std::to_string(c.first) + "_" + std::to_string(c.second);
}
void PrintTo(const LimitCase& c, std::ostream* os) { *os << case_name(c); }

class BFileLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(BFileLimits, CountLineThenFirstExceededLimit) {
  const LimitCase c = GetParam();
  Reading r(header_text() + zone_line(c.layout, c.first, c.second), c.layout, false);
  const std::string count_line = count_label(c.layout) + i12(c.first) + i12(c.second);
  if (c.exceeded == 0) {
    EXPECT_EQ(r.fatal(), Failure::end_of_file);  // a failure, not a stop: no wait
    EXPECT_EQ(r.lines_after_headings(), std::vector<std::string>{count_line});
  } else {
    // The count line is shown, then the read stops at the first count over
    // its limit.
    EXPECT_EQ(r.stop<SizeLimit>(), (SizeLimit{c.layout, c.exceeded == 2}));
    EXPECT_EQ(r.lines_after_headings(), std::vector<std::string>{count_line});
    EXPECT_EQ(r.file.line_number(), 9);  // nothing after the zone line
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BFileLimits,
    testing::Values(LimitCase{Layout::structured_grid, 200, 100, 0}, LimitCase{Layout::structured_grid, 201, 100, 1},
                    LimitCase{Layout::structured_grid, 200, 101, 2}, LimitCase{Layout::structured_grid, 201, 101, 1},
                    LimitCase{Layout::structured_grid, 1, 99999, 2}, LimitCase{Layout::quadrilaterals, 20000, 20000, 0},
                    LimitCase{Layout::quadrilaterals, 20001, 20000, 1},
                    LimitCase{Layout::quadrilaterals, 20000, 20001, 2},
                    LimitCase{Layout::quadrilaterals, 20001, 20001, 1}, LimitCase{Layout::triangles, 20000, 40000, 0},
                    LimitCase{Layout::triangles, 20001, 40000, 1}, LimitCase{Layout::triangles, 20000, 40001, 2},
                    LimitCase{Layout::triangles, 20001, 40001, 1}, LimitCase{Layout::triangles, 99999, 3, 1}),
    [](const testing::TestParamInfo<LimitCase>& info) { return case_name(info.param); });

// A full triangle file at both limits: 20000 nodes (a 200 by 100 grid in the
// plane x = 0) and 40000 triangles (the 39402 of the grid, then the first 598
// once more), run to its end.
TEST(BFileReaderWholeRun, TriangleFileAtBothLimitsRunsToTheEnd) {
  std::string text = header_text();
  text += zone_line(Layout::triangles, 20000, 40000);
  text.reserve(3000000);
  for (int J = 0; J < 100; ++J)
    for (int I = 0; I < 200; ++I)
      text += "0 " + std::to_string(0.01 * I) + " " + std::to_string(0.01 * J) + " 100 5 -5 100000 300\n";
  std::vector<std::string> triangles;
  for (int J = 0; J < 99; ++J)
    for (int I = 0; I < 199; ++I) {
      int a = J * 200 + I + 1, b = a + 1, c = a + 201, d = a + 200;
      triangles.push_back(element_line({a, b, c}));
      triangles.push_back(element_line({c, d, a}));
    }
  for (int t = 0; triangles.size() < 40000; ++t) triangles.push_back(triangles[t]);
  for (const std::string& t : triangles) text += t;
  kovral_test::RunFolder folder;
  folder.write("limitB.plt", text);
  const kovral_test::RunResult outcome = folder.run(kovral_test::bfile_answers(0, "limitB.plt", 2, 0));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_GT(lines.size(), kovral_test::kDialogueLines + 3u);
  EXPECT_EQ(lines[kovral_test::kDialogueLines + 2], " NKNOT,NTRIA: " + i12(20000) + i12(40000));
  EXPECT_EQ(lines.back(), kWait);
  EXPECT_TRUE(folder.has("limitD.dat"));
  EXPECT_TRUE(folder.has("limitE.dat"));
}

// A decimal comma in a whole run: the node is read as before (one value
// split in two, the last of the line dropped), and one line on standard
// error names the file and the first line where that happened. Standard
// output and the files are those of the line as it is read.
TEST(BFileReaderWholeRun, DecimalCommaIsNotedOnceAndReadAsBefore) {
  const std::filesystem::path cases = std::filesystem::path(KOVRAL_SOURCE_DIR) / "tests" / "e2e" / "cases" / "t0_cart";
  const std::string bfile = read_bytes(cases / "input" / "caseB.plt");
  const std::string answers = read_bytes(cases / "stdin.txt");
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // Lines 12 and 14 of the file, each with a decimal comma in its last value.
  std::string commas = with(bfile, " 99500.0 304.50\n", " 99500.0 304,50\n");
  commas = with(commas, " 100027.2 307.94\n", " 100027.2 307,94\n");
  std::string as_read = with(bfile, " 99500.0 304.50\n", " 99500.0 304\n");
  as_read = with(as_read, " 100027.2 307.94\n", " 100027.2 307\n");

  kovral_test::RunFolder noted, plain;
  noted.write("caseB.plt", commas);
  plain.write("caseB.plt", as_read);
  const kovral_test::RunResult r = noted.run(answers);
  const kovral_test::RunResult expected = plain.run(answers);
  ASSERT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(expected.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "kovral: unit 8, file caseB.plt, line 12: values after the record's last were not read (a decimal comma "
            "or a value too many?)\r\n");
  EXPECT_EQ(r.out, expected.out);
  for (const char* name : {"caseD.dat", "caseE.dat"}) EXPECT_EQ(noted.read(name), plain.read(name)) << name;
}

// ---------------------------------------------------------------------------
// Gas description: RGAS, PSTD, TSTD, the heat capacity at TSTD (and with the
// turbulence columns PRTUR, SIGMAK) above zero; the first that is not stops
// the run after the headings and before the zone line is read.

struct GasCase {
  const char* name;
  bool short_time;
  void (*change)(GasFields&);
  const char* member;  // nullptr: accepted
};

void PrintTo(const GasCase& c, std::ostream* os) { *os << c.name; }

class BFileGasCheck : public testing::TestWithParam<GasCase> {};

TEST_P(BFileGasCheck, FirstInvalidMemberStops) {
  const GasCase c = GetParam();
  GasFields gas;
  c.change(gas);
  // The zone line is not a zone line: it must not be read when the gas
  // description stops the run.
  Reading r(header_text(gas, c.short_time) + "ZONE F=FEPOINT ET=TRIANGLE N=  abc E=  xyz\n", Layout::triangles,
            c.short_time);
  if (c.member == nullptr) {
    EXPECT_EQ(r.fatal(), Failure::conversion);  // the zone line was read
    return;
  }
  // The headings are shown, then the read stops naming the member.
  EXPECT_EQ(r.stop<InvalidGas>(), InvalidGas{c.member});
  const std::vector<std::string> headings = {" TEXTM1: " + label("Austritt Stufe 1", 40),
                                             " TEXTM2: " + label("Testfall", 40)};
  EXPECT_EQ(r.shown.lines, headings);
  EXPECT_EQ(r.file.line_number(), c.short_time ? 9 : 8);
}

INSTANTIATE_TEST_SUITE_P(
    GasDescription, BFileGasCheck,
    testing::Values(GasCase{"RgasZero", false, [](GasFields& g) { g.RGAS = "0.0"; }, "RGAS"},
                    GasCase{"RgasBlank", false, [](GasFields& g) { g.RGAS = ""; }, "RGAS"},
                    GasCase{"RgasNegative", false, [](GasFields& g) { g.RGAS = "-287"; }, "RGAS"},
                    GasCase{"PstdZero", false, [](GasFields& g) { g.REF[0] = "0"; }, "PSTD"},
                    GasCase{"TstdNegative", true, [](GasFields& g) { g.REF[1] = "-1.0"; }, "TSTD"},
                    GasCase{"RgasBeforePstd", false,
                            [](GasFields& g) {
                              g.RGAS = "0";
                              g.REF[0] = "0";
                            },
                            "RGAS"},
                    GasCase{"PstdBeforeTstd", true,
                            [](GasFields& g) {
                              g.REF[0] = "-1";
                              g.REF[1] = "0";
                              g.PRTUR = "0";
                            },
                            "PSTD"},
                    GasCase{"PrturZero", true, [](GasFields& g) { g.PRTUR = "0"; }, "PRTUR"},
                    GasCase{"SigmakNegative", true, [](GasFields& g) { g.SIGMAK = "-1.0"; }, "SIGMAK"},
                    GasCase{"PrturBeforeSigmak", true,
                            [](GasFields& g) {
                              g.PRTUR = "";
                              g.SIGMAK = "";
                            },
                            "PRTUR"},
                    GasCase{"TurbulenceConstantsUnusedWithoutColumns", false,
                            [](GasFields& g) {
                              g.PRTUR = "0";
                              g.SIGMAK = "0";
                            },
                            nullptr},
                    GasCase{"ReferenceEnthalpyEntropyAndFirstCpCoefficientMayBeZeroOrNegative", true,
                            [](GasFields& g) {
                              g.REF[2] = "-3.0E+05";
                              g.REF[3] = "0";
                              g.CPPOL[0] = "-1.0E+02";
                              g.CPPOL[1] = "3.5";  // cp(TSTD) = -100 + 3.5 * 288.15 > 0
                            },
                            nullptr},
                    GasCase{"CpZero", false, [](GasFields& g) { g.CPPOL[0] = "0"; }, "CPPOL"},
                    GasCase{"CpNegativeAtTstd", false,
                            [](GasFields& g) {
                              g.CPPOL[1] = "-4.0";  // 1004.5 - 4 * 288.15 < 0
                            },
                            "CPPOL"},
                    GasCase{"CpOverflowsAtTstd", false, [](GasFields& g) { g.CPPOL[2] = "3.0E+38"; }, "CPPOL"},
                    GasCase{"TstdBeforeCppol", false,
                            [](GasFields& g) {
                              g.REF[1] = "0";
                              g.CPPOL[0] = "0";
                            },
                            "TSTD"},
                    GasCase{"CppolBeforePrtur", true,
                            [](GasFields& g) {
                              g.CPPOL[0] = "";  // a blank field reads as 0
                              g.PRTUR = "0";
                            },
                            "CPPOL"}),
    [](const testing::TestParamInfo<GasCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Node numbers of the element records: after all element records are read,
// the first number outside 1..NKNOT in element and corner order stops the run.

struct ElementCase {
  const char* name;
  Layout layout;
  int NKNOT;
  std::vector<std::vector<int>> elements;
  int element, node;
};

void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }

class BFileNodeNumbers : public testing::TestWithParam<ElementCase> {};

std::string element_file(const ElementCase& c) {
  std::string text = header_text();
  text += zone_line(c.layout, c.NKNOT, static_cast<long>(c.elements.size()));
  for (int k = 0; k < c.NKNOT; ++k)
    text += node_line({0, 1.0f * (k % 2), 1.0f * (k / 2), 50, 0, 0, 1.0e5f, 300}, false);
  for (const std::vector<int>& e : c.elements) text += element_line(e);
  return text;
}

TEST_P(BFileNodeNumbers, FirstNumberOutsideTheNodesStops) {
  const ElementCase& c = GetParam();
  Reading r(element_file(c), c.layout, false);
  // The count line is shown, then the read stops naming the element and node.
  EXPECT_EQ(r.stop<BadNodeNumber>(), (BadNodeNumber{c.element, c.node}));
  const std::vector<std::string> expected = {count_label(c.layout) + i12(c.NKNOT) +
                                             i12(static_cast<long>(c.elements.size()))};
  EXPECT_EQ(r.lines_after_headings(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    NodeNumbers, BFileNodeNumbers,
    testing::Values(
        ElementCase{"TriangleAboveNodes", Layout::triangles, 3, {{1, 2, 3}, {1, 4, 3}, {0, 1, 2}}, 2, 4},
        ElementCase{"TriangleZero", Layout::triangles, 3, {{0, 2, 3}}, 1, 0},
        ElementCase{"TriangleNegativeInLastCorner", Layout::triangles, 4, {{1, 2, 3}, {3, 2, -1}, {9, 9, 9}}, 2, -1},
        ElementCase{"TriangleFarAboveNodes", Layout::triangles, 4, {{1, 2, 3}, {2, 3, 4}, {4, 3, 20001}}, 3, 20001},
        ElementCase{"QuadrilateralAboveNodes", Layout::quadrilaterals, 4, {{1, 2, 4, 3}, {1, 2, 4, 5}}, 2, 5},
        ElementCase{"QuadrilateralZeroFirstCorner", Layout::quadrilaterals, 4, {{0, 2, 4, 7}}, 1, 0}),
    [](const testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

TEST(BFileReader, NodeNumbersAreCheckedAfterAllElementRecordsAreRead) {
  // Element 1 names a missing node, element 2 is malformed: the malformed
  // record ends the run first, since the numbers are checked afterwards.
  ElementCase c{"", Layout::triangles, 3, {{1, 2, 9}}, 0, 0};
  std::string text = element_file(c);
  std::size_t zone = text.find(" E=");
  text.replace(zone + 3, 5, i5(2));
  text += "1 x 3\n";
  Reading r(text, Layout::triangles, false);
  EXPECT_EQ(r.fatal(), Failure::free_format_syntax);
}

// ---------------------------------------------------------------------------
// Fatal input failures

struct FatalCase {
  const char* name;
  std::string text;
  Failure failure;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

std::vector<FatalCase> fatal_cases() {
  const std::string good = example_file(false);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  auto cut_after_line = [&](int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) end = good.find('\n', end) + 1;
    return good.substr(0, end);
  };
  return {
      {"LetterInCountField", replaced("N=    3", "N=    x"), Failure::conversion},
      {"LetterOfTheTextInCountField", replaced("ET=TRIANGLE N=", "ET=TRIANGLE="), Failure::conversion},
      {"EqualsSignOfTheTextInCountField", replaced("ET=TRIANGLE N=", "ET=TRIANGLES N="), Failure::conversion},
      {"LetterInHeaderValue", replaced("2.8700000E+02", "2.87000x0E+02"), Failure::conversion},
      {"TwoPointsInHeaderValue", replaced("1.0132500E+05", "1.01.32500E+5"), Failure::conversion},
      {"EndInHeader", cut_after_line(6), Failure::end_of_file},
      {"EndBeforeZoneLine", cut_after_line(8), Failure::end_of_file},
      {"EndInNodeRecords", cut_after_line(10), Failure::end_of_file},
      {"EndInsideANodeRecord", cut_after_line(11) + "0 0 1 100\n", Failure::end_of_file},
      {"EndBeforeElementRecord", cut_after_line(12), Failure::end_of_file},
      {"LetterInNodeValue", replaced("1 0 100", "1 0 1OO"), Failure::free_format_syntax},
      {"PointInNodeNumber", replaced(" 1 2 3", " 1 2. 3"), Failure::free_format_syntax},
      {"LetterInNodeNumber", replaced(" 1 2 3", " 1 b 3"), Failure::free_format_syntax},
  };
}

class BFileFatal : public testing::TestWithParam<FatalCase> {};

// A fatal failure, not a stop: the run ends without the wait.
TEST_P(BFileFatal, EndsTheRunWithItsFailureNumber) {
  const FatalCase& c = GetParam();
  Reading r(c.text, Layout::triangles, false);
  EXPECT_EQ(r.fatal(), c.failure);
}

INSTANTIATE_TEST_SUITE_P(InputFailures, BFileFatal, testing::ValuesIn(fatal_cases()),
                         [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

struct WholeFatalCase {
  const char* name;
  int status;
};

void PrintTo(const WholeFatalCase& c, std::ostream* os) { *os << c.name; }

class BFileFatalWholeRun : public testing::TestWithParam<WholeFatalCase> {};

TEST_P(BFileFatalWholeRun, ExitStatusIsTheFailureNumberWithoutWaitOrOutputFiles) {
  const WholeFatalCase c = GetParam();
  std::string text = example_file(false);
  if (c.status == 64) text.replace(text.find("N=    3"), 7, "N=    Q");
  if (c.status == 24) text.resize(text.find(" 1 2 3\n"));
  if (c.status == 59) text.replace(text.find("100000"), 6, "1.0E5x");
  kovral_test::RunFolder folder;
  if (c.status != 29) folder.write("failB.plt", text);
  const kovral_test::RunResult outcome = folder.run(kovral_test::bfile_answers(0, "failB.plt", 2, 0));
  EXPECT_EQ(outcome.status, c.status);
  // The B file is read on unit 8.
  EXPECT_NE(outcome.err.find("(" + std::to_string(c.status) + "), unit 8, file failB.plt"), std::string::npos)
      << outcome.err;
  const std::vector<std::string> lines = outcome.lines();
  EXPECT_TRUE(lines.empty() || lines.back() != kWait);
  if (c.status == 29) {
    // A missing file fails before the reader shows anything.
    EXPECT_EQ(lines.size(), kovral_test::kDialogueLines);
  }
  EXPECT_FALSE(folder.has("failD.dat"));
  EXPECT_FALSE(folder.has("failE.dat"));
}

INSTANTIATE_TEST_SUITE_P(InputFailures, BFileFatalWholeRun,
                         testing::Values(WholeFatalCase{"MissingFile", 29}, WholeFatalCase{"LetterInCount", 64},
                                         WholeFatalCase{"EarlyEnd", 24}, WholeFatalCase{"BadNodeValue", 59}),
                         [](const testing::TestParamInfo<WholeFatalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
