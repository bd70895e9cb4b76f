// The D file: the first report of a run from a B file (30 lines), and its
// reading by a run that starts from it, which rebuilds the surface sums and
// the start density of the final averaging.
#pragma once

#include "averaging/run_state.h"

namespace kovral {

// Writes the 30 lines from the headings, the gas description and the sums.
void write_dfile(RunState& state);

// Reads a D file from `file`, rebuilds the sums and RHO(1); stops the run on
// gas data or sums that leave the means undefined.
void read_dfile(RunState& state, LineSource& file);

// Opens the D file by its name and reads it.
void read_dfile(RunState& state);

}  // namespace kovral
