// Shared by the fuzz targets: what counts as a defined end of a run.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kovral_fuzz {

// 0 normal end, 1 stop, and the fatal failure numbers.
inline bool defined_status(int status) {
  switch (status) {
    case 0:
    case 1:
    case 9:
    case 24:
    case 29:
    case 38:
    case 59:
    case 64: return true;
    default: return false;
  }
}

inline void require_defined(int status) {
  if (!defined_status(status)) {
    std::fprintf(stderr, "run ended with undefined status %d\n", status);
    std::abort();
  }
}

}  // namespace kovral_fuzz
