// Work split over threads: the largest runs spend most of their time in
// work whose parts do not depend on each other (the short-time averaging of
// each triangle, the lines of the plot file).
#pragma once

#include <functional>

namespace kovral {

// The threads worth using for `count` parts of work: one per processor (at
// most `limit` when it is above zero), and one alone below `threshold` parts.
int worker_count(int count, int threshold, int limit = 0);

// Runs body(range, first, last) over [0, count) cut into `workers`
// contiguous ranges in order, the calling thread taking range 0, each thread
// in the calling thread's floating-point mode. When bodies throw, the
// exception of the first range in order that threw is thrown on once all
// have ended.
void run_in_ranges(int count, int workers, const std::function<void(int range, int first, int last)>& body);

}  // namespace kovral
