// The D file: the first report of a run from a B file (30 lines), and its
// reading by a run that starts from it.
#pragma once

#include <string>

#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/report_means.h"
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
  ReportMeans means;
};

// Reads a D file; stops the run (InvalidGas) on gas data that leave the
// means undefined.
DFileContents read_dfile(LineSource& file);

}  // namespace kovral
