// The console of a run: answers come from `input`, lines go to `output`.
#pragma once

#include "text/console_output.h"
#include "text/line_source.h"

namespace kovral {

struct Console {
  LineSource& input;
  ConsoleOutput& output;
};

}  // namespace kovral
