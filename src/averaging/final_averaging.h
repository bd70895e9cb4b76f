// The final averaging: the mixed-out (irreversible) mean of the whole
// surface, the reversible mean and the coefficients CHI and XI.
#pragma once

#include "averaging/run_state.h"

namespace kovral {

// Stops the run when the surface sums leave the means undefined: a mass flow
// that is zero or not finite, or an area-vector sum of zero length.
void check_sums_defined(RunState& state);

// Forms state.means from the surface sums and the start density RHO(1).
void run_final_averaging(RunState& state);

}  // namespace kovral
