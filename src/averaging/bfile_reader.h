// Reader of the B file: header (headings and gas description), zone line
// with the counts of the layout, node records and element records.
#pragma once

#include "averaging/run_state.h"

namespace kovral {

// Reads the B file of the run (already named in state.names.b) from `file`,
// echoes the headings and counts on the console, and ends the run on a size
// limit, invalid gas data or a node number outside the node store.
void read_bfile(RunState& state, LineSource& file);

// Every later value divides by RGAS, PSTD, TSTD and the heat capacity (and,
// with the turbulence columns, PRTUR and SIGMAK) or takes their logarithm:
// the first of them that is not above zero (the heat capacity at TSTD also
// when it is not finite) ends the run.
void check_gas_data(Console& console, const GASDAT& gas, bool turbulence);

// Opens the B file by its name and reads it.
void read_bfile(RunState& state);

}  // namespace kovral
