// The user's answers to the dialogue and the file names derived from the
// typed name.
#pragma once

#include "app/file_name.h"
#include "surface/layout.h"

namespace kovral {

struct Answers {
  bool start_from_dfile = false;            // IQUE: start from an existing D file
  bool cylindrical = false;                 // IZYL: the B file holds cylindrical node data
  Layout layout = Layout::structured_grid;  // ITYP: the layout of the B file
  bool short_time = false;                  // IKZM: short-time averaging of every triangle
};

// The four file names of the run.
struct FileNames {
  FileName b, c, d, e;
};

}  // namespace kovral
