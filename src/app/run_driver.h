// One run of the program: floating-point mode, dialogue, the phases of the
// chosen path in their order, and the final wait. The only place that shows
// a stop or a failure, waits and ends a run.
#pragma once

#include <cstdio>

namespace kovral {

// Runs the program with the console on the given streams and returns the
// exit status: 0 after the normal end, 1 after a stop, the failure number
// after a fatal input or output failure.
int run_program(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace kovral
