// The D file: the first report of a run from a B file (30 lines), and its
// reading by a run that starts from it, which rebuilds the surface sums and
// the start density of the final averaging.
#pragma once

#include <string>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/surface_sums.h"
#include "text/line_source.h"
#include "text/output_file.h"

namespace kovral {

// Writes the 30 lines under the D file's own name.
void write_dfile(OutputFile& file, const std::string& d_name, const Headings& headings, const GasData& gas,
                 const SurfaceSums& sums);

// What a run from a D file takes from it.
struct DFileContents {
  Headings headings;
  GasData gas;
  AveragingStart start;  // the rebuilt sums and the start density
};

// Reads a D file; stops the run (InvalidGas, UndefinedSurface) on gas data
// or sums that leave the means undefined.
DFileContents read_dfile(LineSource& file);

}  // namespace kovral
