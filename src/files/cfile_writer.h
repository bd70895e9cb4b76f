// The C file: the triangle results of the short-time averaging, averaged to
// the nodes, as a plot file of a triangle zone in point form.
#pragma once

#include <string>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/mesh.h"
#include "surface/node_averages.h"
#include "text/output_file.h"

namespace kovral {

// With `cylindrical` the node lines give radius, angle and the velocity in
// axial, radial and circumferential components at the node's own angle.
// The node lines are formatted on `threads` threads (a test's choice; 0: as
// processors and node count suggest).
void write_cfile(OutputFile& file, const std::string& c_name, const Headings& headings, const GasData& gas,
                 const MeshStore& mesh, const NodeAverages& averages, bool cylindrical, int threads = 0);

}  // namespace kovral
