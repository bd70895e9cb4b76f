#include "surface/worker_pool.h"

#include <algorithm>

namespace kovral {

int worker_count(int count, int threshold, int limit) {
  if (count < threshold) return 1;
  constexpr unsigned kMostThreads = 4;
  const int processors = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
  return limit > 0 ? std::min(limit, processors) : processors;
}

WorkerPool::WorkerPool(int workers) : workers_(std::max(1, workers)), failures_(static_cast<std::size_t>(workers_)) {
  threads_.reserve(static_cast<std::size_t>(workers_ - 1));
  for (int range = 1; range < workers_; ++range) threads_.emplace_back(&WorkerPool::serve, this, range);
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  job_posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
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
