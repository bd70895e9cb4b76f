// The E file: the final report of a run (26 lines).
#pragma once

#include "averaging/run_state.h"

namespace kovral {

void write_efile(RunState& state);

}  // namespace kovral
