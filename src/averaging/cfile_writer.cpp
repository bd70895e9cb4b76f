/*
 * Writes the C file from the triangle results: each triangle adds its eleven results to each of
 * its three corner nodes, and every node line shows those sums divided by the node's triangle
 * count. write_cfile builds these sums before the file is opened, then writes the header, one line
 * per node and one line per triangle, and flushes. With IZYL 1 the node lines carry cylindrical
 * coordinates and velocity components instead of Cartesian ones.
 */
#include "averaging/cfile_writer.h"

#include <cmath>

#include "averaging/dialogue.h"
#include "averaging/text_records.h"

namespace kovral {
namespace {

// The eleven triangle results that are averaged to the nodes, in the order
// of the node-line columns 4 to 14.
enum Result { rUD, rVD, rWD, rPD, rTD, rKS, rPS, rTS, rCHI, rXI, rZETA, kResults };

struct NodeAccumulators {
  // kResults sums per node, node k starting at entry k·kResults; NTRN counts the triangles met at
  // each node.
  FixedArray<float> sums{static_cast<std::size_t>(kResults) * kMaxNodes};
  FixedArray<std::int32_t> NTRN{kMaxNodes};
};

// Plain running sums over the triangles at each node, in triangle order.
void average_to_nodes(const RunState& state, NodeAccumulators& acc) {
  const MeshStore& mesh = state.mesh;
  const TriangleArrays& tri = state.tri;
  for (int t = 0; t < mesh.NTRIA; ++t) {
    const float values[kResults] = {tri.UVWD[3 * t], tri.UVWD[3 * t + 1], tri.UVWD[3 * t + 2],
                                    tri.PD[t], tri.TD[t], tri.KS[t], tri.PS[t], tri.TS[t],
                                    tri.CHI[t], tri.XI[t], tri.ZETA[t]};
    for (int corner = 0; corner < 3; ++corner) {
      // ITRI holds node numbers counted from 1.
      const int k = mesh.ITRI[3 * t + corner] - 1;
      float* sum = &acc.sums[static_cast<std::size_t>(k) * kResults];
      for (int r = 0; r < kResults; ++r) sum[r] += values[r];
      // A node shared by n triangles receives n contributions and a count of n, so its mean is
      // their plain average.
      acc.NTRN[k] += 1;
    }
  }
}

std::string text_line(const char* start, const std::string& text, int width) {
  std::string record = start;
  put_text_width(record, text, width);
  record += "\"";
  return record;
}

std::string values_line(const char* start, std::initializer_list<float> values) {
  std::string record = start;
  for (float v : values) put_e15_7(record, v);
  record += "\"";
  return record;
}

void write_header(RunState& state) {
  OutputFile& file = state.c_file;
  const GASDAT& gas = state.gas;
  // The C file's own name is the title and the first text line.
  file.line(text_line("TITLE = \"", state.names.c, kNameLength));
  file.line("VARIABLES = \"X\" \"Y\" \"Z\" \"UD\" \"VD\" \"WD\" \"PD\" \"TD\" \"KS\" \"PS\" \"TS\" \"CHI\" \"XI\" \"ZETA\"");
  file.line(text_line("TEXT X=5 Y=95 H=2 T = \"", state.names.c, kNameLength));
  file.line(text_line("TEXT X=5 Y=92 H=2 T = \"", state.TEXTM1, kHeadingLength));
  file.line(text_line("TEXT X=5 Y=89 H=2 T = \"", state.TEXTM2, kHeadingLength));
  file.line(values_line("TEXT X=5 Y=86 H=1 T = \"RGAS         = ", {gas.RGAS}));
  file.line(values_line("TEXT X=5 Y=84 H=1 T = \"CPPOL        = ",
                        {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]}));
  file.line(values_line("TEXT X=5 Y=82 H=1 T = \"P,T,H,S STD  = ", {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD}));
  // PRTUR and SIGMAK are written also in runs without the turbulence columns.
  file.line(values_line("TEXT X=5 Y=80 H=1 T = \"PRTUR,SIGMAK = ", {gas.PRTUR, gas.SIGMAK}));
  // N is the node count and E the triangle count, each written by put_i5.
  std::string zone = "ZONE F=FEPOINT ET=TRIANGLE N=";
  put_i5(zone, state.mesh.NKNOT);
  zone += " E=";
  put_i5(zone, state.mesh.NTRIA);
  file.line(zone);
}

// One node line: coordinates and the eleven node means; with cylindrical
// coordinates radius, angle and the velocity in axial, radial and
// circumferential components at the node's own angle.
void write_node_line(RunState& state, const NodeAccumulators& acc, int k, std::string& record) {
  const MeshStore& mesh = state.mesh;
  const float c = static_cast<float>(acc.NTRN[k]);
  float mean[kResults];
  for (int r = 0; r < kResults; ++r) mean[r] = acc.sums[static_cast<std::size_t>(k) * kResults + r] / c;
  const float x = mesh.XYZ[3 * k], y = mesh.XYZ[3 * k + 1], z = mesh.XYZ[3 * k + 2];
  record.clear();
  if (state.answers.IZYL == 1) {
    // phi = atan2(z, y) lies from −π to π; r is the radius in the y–z plane, and x stays the axial
    // coordinate.
    const float phi = std::atan2(z, y);
    const float sinphi = std::sin(phi), cosphi = std::cos(phi);
    const float r = std::sqrt(y * y + z * z);
    const float VD = mean[rVD], WD = mean[rWD];
    put_e15_7(record, x);
    put_e15_7(record, r);
    put_e15_7(record, phi);
    put_e15_7(record, mean[rUD]);
    // Radial component V·cos φ + W·sin φ, circumferential W·cos φ − V·sin φ; at φ = 90° these give
    // W and −V.
    put_e15_7(record, VD * cosphi + WD * sinphi);
    put_e15_7(record, WD * cosphi - VD * sinphi);
  } else {
    put_e15_7(record, x);
    put_e15_7(record, y);
    put_e15_7(record, z);
    for (int r = rUD; r <= rWD; ++r) put_e15_7(record, mean[r]);
  }
  // Pressure, temperature and the remaining results are written alike in both coordinate systems.
  for (int r = rPD; r < kResults; ++r) put_e15_7(record, mean[r]);
  state.c_file.line(record);
}

// Element lines: each node number right-aligned in six columns, so that a
// blank separates the numbers also in a mesh of 10000 nodes or more.
void write_element_line(RunState& state, int t, std::string& record) {
  record.clear();
  for (int corner = 0; corner < 3; ++corner) append_int(record, state.mesh.ITRI[3 * t + corner], 6);
  state.c_file.line(record);
}

}  // namespace

void write_cfile(RunState& state) {
  NodeAccumulators acc;
  average_to_nodes(state, acc);
  // Opening with state.files keeps the C file from replacing a file the run reads or writes.
  state.c_file.open(kCFileUnit, trimmed_name(state.names.c), state.files);
  write_header(state);
  std::string record;
  record.reserve(16 * 14);
  for (int k = 0; k < state.mesh.NKNOT; ++k) write_node_line(state, acc, k, record);
  for (int t = 0; t < state.mesh.NTRIA; ++t) write_element_line(state, t, record);
  state.c_file.flush();
}

}  // namespace kovral
