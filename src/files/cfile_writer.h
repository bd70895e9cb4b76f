// The C file: the triangle results of the short-time averaging, averaged to
// the nodes, as a plot file of a triangle zone in point form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/mesh.h"
#include "surface/node_averages.h"
#include "surface/worker_pool.h"
#include "text/output_file.h"

namespace kovral {

// The C file in two steps: everything its lines need (the header, the
// threads and the memory that the node and element lines are formed in) is
// taken first, so that the file is opened, and an earlier one emptied, only
// once memory can no longer run out before it is complete.
//
// With `cylindrical` the node lines give radius, angle and the velocity in
// axial, radial and circumferential components at the node's own angle.
// The node lines are formatted on `threads` threads (a test's choice; 0: as
// processors and node count suggest).
class CFileWriter {
 public:
  CFileWriter(const std::string& c_name, const Headings& headings, const GasData& gas, const MeshStore& mesh,
              const NodeAverages& averages, bool cylindrical, int threads = 0);
  // Writes the whole file into `file`, opened after the construction.
  void write(OutputFile& file);

 private:
  void take_memory(int workers);
  void write_node_lines(OutputFile& file);

  const MeshStore& mesh_;
  const NodeAverages& averages_;
  bool cylindrical_;
  std::string header_;
  std::optional<WorkerPool> pool_;
  std::vector<std::string> pieces_;  // the node lines of one round, one piece per worker
  std::string record_;               // an element line
};

// Both steps at once, into a file already open.
void write_cfile(OutputFile& file, const std::string& c_name, const Headings& headings, const GasData& gas,
                 const MeshStore& mesh, const NodeAverages& averages, bool cylindrical, int threads = 0);

}  // namespace kovral
