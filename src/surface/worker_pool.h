// Work split over threads: the largest runs spend most of their time in
// work whose parts do not depend on each other (the short-time averaging of
// each triangle, the lines of the plot file).
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "base/float_mode.h"
#include "surface/worker_thread.h"

namespace kovral {

// The processors this process may run on (its CPU affinity: a `taskset` or
// a container's CPU set allows fewer than the machine has), at least one.
int processor_count();

// The threads to use for `count` parts of work: `chosen` when above zero (a
// test names the threads it means to use); else one per processor this
// process may run on, at most four (more gained nothing: they wait for each
// other on memory they touch for the first time), and one alone below
// `threshold` parts.
int worker_count(int count, int threshold, int chosen = 0);

// How the pool starts a worker thread. A system that gives no more threads
// throws std::system_error, memory that runs out std::bad_alloc; a test puts
// in a start that fails the same ways.
using ThreadStart = WorkerThread (*)(std::function<void()> work);

// The start the pools use from now on; nullptr: the program's own. Gives
// back the one used before.
ThreadStart set_thread_start(ThreadStart start);

// Threads that run jobs cut into contiguous ranges, started once and reused
// for every job (a thread costs more to start than a small job takes).
class WorkerPool {
 public:
  // At most `workers` threads in all, the calling thread among them, each in
  // the calling thread's floating-point mode. A thread that cannot be
  // started (the system gives no more, or memory for its stack or its
  // bookkeeping runs out) leaves the pool with those it has, down to the
  // calling thread alone: the results are the same with any number.
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int workers() const { return workers_; }

  // Runs body(range, first, last) over [0, count) cut into one contiguous
  // range per worker, in order, the calling thread taking range 0. When
  // bodies throw, the exception of the first range in order that threw is
  // thrown on once all have ended.
  void run(int count, const std::function<void(int range, int first, int last)>& body);

 private:
  void start_workers(int wanted);
  void close();
  void serve(int range);
  void run_range(int range);

  int workers_ = 1;
  const ThreadFloatingPointMode mode_;
  std::mutex mutex_;
  std::condition_variable job_posted_, job_done_;
  const std::function<void(int, int, int)>* body_ = nullptr;
  int count_ = 0;
  long generation_ = 0;
  int unfinished_ = 0;
  bool closing_ = false;
  std::vector<std::exception_ptr> failures_;
  std::vector<WorkerThread> threads_;
};

// Runs phase(workers) on a pool of that many threads. Where memory runs out
// with more than one (a thread started, and then a block of the phase's
// memory could not be had), runs phase(1) again from the start on the
// calling thread alone, with the memory of the first try given back: a run
// that fits on one thread then ends as it does on one. The phase must make
// everything it leaves anew.
template <class Phase>
void with_fewer_threads_where_memory_runs_out(int workers, const Phase& phase) {
  if (workers > 1) {
    try {
      phase(workers);
      return;
    } catch (const std::bad_alloc&) {
      // The threads and memory of the first try are given back by now.
    }
  }
  phase(1);
}

}  // namespace kovral
