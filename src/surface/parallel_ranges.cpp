/*
 * Splits an index range over threads. worker_count picks how many threads, and run_in_ranges runs
 * one body per contiguous range. The calling thread takes the first range and joins the others,
 * then rethrows any failure.
 */
#include "surface/parallel_ranges.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "text/float_mode.h"

namespace kovral {

// More threads than this gained nothing: they wait for each other on the
// memory they touch for the first time.
constexpr unsigned kMostThreads = 4;

int worker_count(int count, int threshold, int limit) {
  // Zero is returned nowhere: at least one thread always results.
  if (count < threshold) return 1;
  // hardware_concurrency may report 0, so the value is clamped to 1..kMostThreads.
  const int processors = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
  return limit > 0 ? std::min(limit, processors) : processors;
}

void run_in_ranges(int count, int workers, const std::function<void(int range, int first, int last)>& body) {
  // A count of zero leaves one worker, which is called once with the empty range [0, 0).
  workers = std::max(1, std::min(workers, count));
  if (workers == 1) {
    body(0, 0, count);
    return;
  }
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(workers));
  // Captured on the calling thread so each worker can apply the same mode.
  const ThreadFloatingPointMode mode;
  auto run_range = [&](int range) {
    mode.apply();
    try {
      // Example: count 10, workers 4 gives ranges [0,2), [2,5), [5,7), [7,10).
      body(range, count * range / workers, count * (range + 1) / workers);
    } catch (...) {
      // Each range writes only its own slot, so no two threads share one.
      failures[static_cast<std::size_t>(range)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int range = 1; range < workers; ++range) threads.emplace_back(run_range, range);
    // The jthreads join when this block ends, before any failure is looked at.
    run_range(0);
  }
  // Failures are scanned in range order, so the lowest failing range wins.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kovral
