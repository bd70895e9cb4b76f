#include "files/cfile_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "surface/cylindrical.h"
#include "surface/worker_pool.h"
#include "text/text_records.h"

namespace kovral {
namespace {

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

void write_header(OutputFile& file, const std::string& c_name, const Headings& headings, const GasData& gas,
                  const MeshStore& mesh) {
  file.line(text_line("TITLE = \"", c_name, kNameLength));
  file.line(
      "VARIABLES = \"X\" \"Y\" \"Z\" \"UD\" \"VD\" \"WD\" \"PD\" \"TD\" \"KS\" \"PS\" \"TS\" \"CHI\" \"XI\" \"ZETA\"");
  file.line(text_line("TEXT X=5 Y=95 H=2 T = \"", c_name, kNameLength));
  file.line(text_line("TEXT X=5 Y=92 H=2 T = \"", headings.TEXTM1, kHeadingLength));
  file.line(text_line("TEXT X=5 Y=89 H=2 T = \"", headings.TEXTM2, kHeadingLength));
  file.line(values_line("TEXT X=5 Y=86 H=1 T = \"RGAS         = ", {gas.RGAS}));
  file.line(values_line("TEXT X=5 Y=84 H=1 T = \"CPPOL        = ",
                        {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]}));
  file.line(values_line("TEXT X=5 Y=82 H=1 T = \"P,T,H,S STD  = ", {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD}));
  file.line(values_line("TEXT X=5 Y=80 H=1 T = \"PRTUR,SIGMAK = ", {gas.PRTUR, gas.SIGMAK}));
  std::string zone = "ZONE F=FEPOINT ET=TRIANGLE N=";
  put_i5(zone, mesh.NKNOT);
  zone += " E=";
  put_i5(zone, mesh.NTRIA);
  file.line(zone);
}

// One node line: coordinates and the eleven node means; with cylindrical
// coordinates radius, angle and the velocity in axial, radial and
// circumferential components at the node's own angle.
void append_node_line(const MeshStore& mesh, const NodeAverages& averages, int k, bool cylindrical,
                      std::string& record) {
  float mean[kNodeResults];
  averages.means(k, mean);
  const float x = mesh.XYZ[3 * k], y = mesh.XYZ[3 * k + 1], z = mesh.XYZ[3 * k + 2];
  put_e15_7(record, x);
  if (cylindrical) {
    const float phi = std::atan2(z, y);
    const float r = std::sqrt(y * y + z * z);
    const Vec3 v = axial_radial_circumferential({mean[rUD], mean[rVD], mean[rWD]}, std::sin(phi), std::cos(phi));
    put_e15_7(record, r);
    put_e15_7(record, phi);
    for (float component : v) put_e15_7(record, component);
  } else {
    put_e15_7(record, y);
    put_e15_7(record, z);
    for (int r = rUD; r <= rWD; ++r) put_e15_7(record, mean[r]);
  }
  for (int r = rPD; r < kNodeResults; ++r) put_e15_7(record, mean[r]);
  record += "\r\n";
}

// Element lines: each node number right-aligned in six columns, so that a
// blank separates the numbers also in a mesh of 10000 nodes or more.
void element_line(const MeshStore& mesh, int t, std::string& record) {
  record.clear();
  for (int corner = 0; corner < 3; ++corner) append_int(record, mesh.ITRI[3 * t + corner], 6);
}

// The node lines are formatted on several threads, a round of pieces of
// kNodesPerPiece nodes at a time, and written in node order: fourteen E15.7
// fields per node made the writing of the largest plot file the longest step
// of its run. Small pieces keep the memory they fill small.
constexpr int kNodesPerPiece = 1024;
constexpr std::size_t kNodeLineLength = 14 * 15 + 2;  // CR LF included

void write_node_lines(OutputFile& file, const MeshStore& mesh, const NodeAverages& averages, bool cylindrical,
                      int threads) {
  WorkerPool pool(worker_count(mesh.NKNOT, 8 * kNodesPerPiece, threads));
  const int per_round = pool.workers() * kNodesPerPiece;
  std::vector<std::string> pieces(static_cast<std::size_t>(pool.workers()));
  for (std::string& piece : pieces) piece.reserve(kNodesPerPiece * kNodeLineLength);
  for (int round = 0; round < mesh.NKNOT; round += per_round) {
    pool.run(std::min(mesh.NKNOT - round, per_round), [&](int range, int first, int last) {
      std::string& piece = pieces[static_cast<std::size_t>(range)];
      piece.clear();
      for (int k = round + first; k < round + last; ++k) append_node_line(mesh, averages, k, cylindrical, piece);
    });
    for (const std::string& piece : pieces) file.lines(piece);
  }
}

}  // namespace

void write_cfile(OutputFile& file, const std::string& c_name, const Headings& headings, const GasData& gas,
                 const MeshStore& mesh, const NodeAverages& averages, bool cylindrical, int threads) {
  write_header(file, c_name, headings, gas, mesh);
  write_node_lines(file, mesh, averages, cylindrical, threads);
  std::string record;
  for (int t = 0; t < mesh.NTRIA; ++t) {
    element_line(mesh, t, record);
    file.line(record);
  }
  file.flush();
}

}  // namespace kovral
