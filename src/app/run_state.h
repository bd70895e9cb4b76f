// The data of one run, from the dialogue to the final report. One instance
// lives for the whole run; the phases each take the parts they use.
#pragma once

#include "app/answers.h"
#include "files/headings.h"
#include "gas/gas_data.h"
#include "surface/final_averaging.h"
#include "surface/mesh.h"
#include "surface/surface_sums.h"
#include "surface/triangle_results.h"
#include "text/output_file.h"
#include "text/run_files.h"

namespace kovral {

struct RunState {
  Answers answers;
  FileNames names;
  Headings headings;
  GasData gas;
  MeshStore mesh;
  TriangleResults results;
  AveragingStart start;  // the surface sums and the start density of the final averaging
  FinalMeans means;
  RunFiles files;  // what the run reads and writes, so that no output replaces them
  OutputFile c_file, d_file, e_file;
};

}  // namespace kovral
