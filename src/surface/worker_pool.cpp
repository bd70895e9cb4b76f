#include "surface/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>

namespace kovral {
namespace {

WorkerThread standard_start(std::function<void()> work) { return WorkerThread(std::move(work)); }

std::atomic<ThreadStart> thread_start{standard_start};

}  // namespace

int processor_count() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // A machine of more processors than a cpu_set_t holds fails the call: it
  // has enough of them.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return static_cast<int>(CPU_SETSIZE);
  return std::max(1, CPU_COUNT(&allowed));
}

int worker_count(int count, int threshold, int chosen) {
  if (chosen > 0) return chosen;
  if (count < threshold) return 1;
  constexpr int kMostThreads = 4;
  return std::min(processor_count(), kMostThreads);
}

ThreadStart set_thread_start(ThreadStart start) {
  return thread_start.exchange(start != nullptr ? start : standard_start);
}

WorkerPool::WorkerPool(int workers) { start_workers(std::max(1, workers)); }

// Range r > 0 is served by thread r; ranges are cut for the threads that
// run (`workers_`), not for those that could not be started. Only the
// calling thread's own entry is memory the pool cannot do without.
void WorkerPool::start_workers(int wanted) {
  failures_.resize(1);
  const ThreadStart start = thread_start.load();
  try {
    failures_.resize(static_cast<std::size_t>(wanted));
    threads_.reserve(static_cast<std::size_t>(wanted - 1));
    for (int range = 1; range < wanted; ++range) threads_.push_back(start([this, range] { serve(range); }));
  } catch (const std::system_error&) {
    // The system gives no more threads: the pool works with those it has.
  } catch (const std::bad_alloc&) {
    // No memory for one more thread: the same.
  }
  workers_ = 1 + static_cast<int>(threads_.size());
  failures_.resize(static_cast<std::size_t>(workers_));
}

WorkerPool::~WorkerPool() { close(); }

void WorkerPool::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  job_posted_.notify_all();
  threads_.clear();  // each thread ends, and its stack is given back
}

void WorkerPool::run_range(int range) {
  try {
    (*body_)(range, count_ * range / workers_, count_ * (range + 1) / workers_);
  } catch (...) {
    failures_[static_cast<std::size_t>(range)] = std::current_exception();
  }
}

void WorkerPool::serve(int range) {
  mode_.apply();
  long done = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      job_posted_.wait(lock, [&] { return closing_ || generation_ != done; });
      if (closing_) return;
      done = generation_;
    }
    run_range(range);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--unfinished_ == 0) job_done_.notify_one();
  }
}

void WorkerPool::run(int count, const std::function<void(int range, int first, int last)>& body) {
  std::fill(failures_.begin(), failures_.end(), nullptr);
  body_ = &body;
  count_ = count;
  if (workers_ > 1) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      unfinished_ = workers_ - 1;
      ++generation_;
    }
    job_posted_.notify_all();
  }
  run_range(0);
  if (workers_ > 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_done_.wait(lock, [&] { return unfinished_ == 0; });
  }
  for (const std::exception_ptr& failure : failures_)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kovral
