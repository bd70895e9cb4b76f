// Thread starts that a test limits: the machine that gives no more threads,
// or whose memory runs out as a thread starts.
#pragma once

#include <atomic>
#include <functional>
#include <new>
#include <system_error>

#include "surface/worker_pool.h"
#include "surface/worker_thread.h"

namespace kovral_test {

// Thread starts that succeed `allowed` times, then fail as `Failure` says
// (a system without threads to give, or memory that has run out); each
// start is counted. Put in for the life of the object.
inline std::atomic<int> g_starts{0};
inline std::atomic<int> g_allowed{0};
inline std::atomic<bool> g_out_of_memory{false};

inline kovral::WorkerThread limited_start(std::function<void()> work) {
  if (g_starts.fetch_add(1) >= g_allowed.load()) {
    if (g_out_of_memory.load()) throw std::bad_alloc();
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  return kovral::WorkerThread(std::move(work));
}

class LimitedThreadStarts {
 public:
  explicit LimitedThreadStarts(int allowed, bool out_of_memory = false) {
    g_starts = 0;
    g_allowed = allowed;
    g_out_of_memory = out_of_memory;
    before_ = kovral::set_thread_start(limited_start);
  }
  ~LimitedThreadStarts() { kovral::set_thread_start(before_); }
  LimitedThreadStarts(const LimitedThreadStarts&) = delete;
  LimitedThreadStarts& operator=(const LimitedThreadStarts&) = delete;
  static int starts() { return g_starts.load(); }

 private:
  kovral::ThreadStart before_;
};

}  // namespace kovral_test
