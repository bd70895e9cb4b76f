// The C file: the triangle results of the short-time averaging, averaged to
// the nodes, as a plot file of a triangle zone in point form.
#pragma once

#include "averaging/run_state.h"

namespace kovral {

void write_cfile(RunState& state);

}  // namespace kovral
