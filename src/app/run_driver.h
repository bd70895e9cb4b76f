// One run of the program: floating-point mode, dialogue, the phases of the
// chosen path in their order, and the final wait. The only place that shows
// a stop or a failure, waits and ends a run.
#pragma once

#include <cstdio>
#include <functional>

#include "app/console.h"
#include "app/run_state.h"

namespace kovral {

// The exit status of a run that an exception no part of it should throw has
// ended (sysexits' EX_SOFTWARE).
inline constexpr int kInternalErrorStatus = 70;

// Runs the program with the console on the given streams and returns the
// exit status: 0 after the normal end, 1 after a stop, the failure number
// after a fatal input or output failure, kInternalErrorStatus after an
// exception that should not have escaped.
int run_program(std::FILE* in, std::FILE* out, std::FILE* err);

// The dialogue, the phases of the chosen path and the final wait of a run.
using RunPhases = std::function<void(RunState& state, Console& console)>;

// The same run with `phases` in place of the program's own: how a run ends
// after what a phase throws.
int run_program(std::FILE* in, std::FILE* out, std::FILE* err, const RunPhases& phases);

}  // namespace kovral
