// The triangle loop: each triangle's geometry, node-mean state and result
// state, accumulated into the surface sums in triangle order.
#pragma once

#include "averaging/run_state.h"

namespace kovral {

// Forms the surface sums and the per-triangle arrays. Stops the run on a
// triangle whose mean pressure or temperature is not above zero, and, after
// the loop, on a surface whose means are undefined.
void run_triangle_loop(RunState& state);

}  // namespace kovral
