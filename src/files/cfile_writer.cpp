#include "files/cfile_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "surface/cylindrical.h"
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

// The ten header lines, each ended with CR LF.
std::string header_text(const std::string& c_name, const Headings& headings, const GasData& gas,
                        const MeshStore& mesh) {
  std::string zone = "ZONE F=FEPOINT ET=TRIANGLE N=";
  put_i5(zone, mesh.NKNOT);
  zone += " E=";
  put_i5(zone, mesh.NTRIA);
  std::string text;
  for (const std::string& line : {
           text_line("TITLE = \"", c_name, kNameLength),
           std::string("VARIABLES = \"X\" \"Y\" \"Z\" \"UD\" \"VD\" \"WD\" \"PD\" \"TD\" \"KS\" \"PS\" \"TS\" \"CHI\" "
                       "\"XI\" \"ZETA\""),
           text_line("TEXT X=5 Y=95 H=2 T = \"", c_name, kNameLength),
           text_line("TEXT X=5 Y=92 H=2 T = \"", headings.TEXTM1, kHeadingLength),
           text_line("TEXT X=5 Y=89 H=2 T = \"", headings.TEXTM2, kHeadingLength),
           values_line("TEXT X=5 Y=86 H=1 T = \"RGAS         = ", {gas.RGAS}),
           values_line("TEXT X=5 Y=84 H=1 T = \"CPPOL        = ",
                       {gas.CPPOL[0], gas.CPPOL[1], gas.CPPOL[2], gas.CPPOL[3], gas.CPPOL[4]}),
           values_line("TEXT X=5 Y=82 H=1 T = \"P,T,H,S STD  = ", {gas.PSTD, gas.TSTD, gas.HSTD, gas.SSTD}),
           values_line("TEXT X=5 Y=80 H=1 T = \"PRTUR,SIGMAK = ", {gas.PRTUR, gas.SIGMAK}),
           zone,
       })
    text.append(line).append("\r\n");
  return text;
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
constexpr std::size_t kElementLineLength = 3 * 6;

}  // namespace

CFileWriter::CFileWriter(const std::string& c_name, const Headings& headings, const GasData& gas, const MeshStore& mesh,
                         const NodeAverages& averages, bool cylindrical, int threads)
    : mesh_(mesh), averages_(averages), cylindrical_(cylindrical), header_(header_text(c_name, headings, gas, mesh)) {
  record_.reserve(kElementLineLength);
  with_fewer_threads_where_memory_runs_out(worker_count(mesh.NKNOT, 8 * kNodesPerPiece, threads),
                                           [this](int workers) { take_memory(workers); });
}

void CFileWriter::take_memory(int workers) {
  pieces_.clear();
  pieces_.shrink_to_fit();
  pool_.reset();
  pool_.emplace(workers);
  pieces_.resize(static_cast<std::size_t>(pool_->workers()));
  for (std::string& piece : pieces_) piece.reserve(kNodesPerPiece * kNodeLineLength);
}

// Each piece holds its lines within the memory reserved for it, and the
// body of a round fits into the pool's call without memory of its own.
void CFileWriter::write_node_lines(OutputFile& file) {
  const int per_round = pool_->workers() * kNodesPerPiece;
  for (int round = 0; round < mesh_.NKNOT; round += per_round) {
    pool_->run(std::min(mesh_.NKNOT - round, per_round), [this, round](int range, int first, int last) {
      std::string& piece = pieces_[static_cast<std::size_t>(range)];
      piece.clear();
      for (int k = round + first; k < round + last; ++k) append_node_line(mesh_, averages_, k, cylindrical_, piece);
    });
    for (const std::string& piece : pieces_) file.lines(piece);
  }
}

void CFileWriter::write(OutputFile& file) {
  file.lines(header_);
  write_node_lines(file);
  for (int t = 0; t < mesh_.NTRIA; ++t) {
    element_line(mesh_, t, record_);
    file.line(record_);
  }
  file.flush();
}

void write_cfile(OutputFile& file, const std::string& c_name, const Headings& headings, const GasData& gas,
                 const MeshStore& mesh, const NodeAverages& averages, bool cylindrical, int threads) {
  CFileWriter(c_name, headings, gas, mesh, averages, cylindrical, threads).write(file);
}

}  // namespace kovral
