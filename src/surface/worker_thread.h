// A thread of the worker pool on a stack of its own, of the size the work
// needs: a thread on the system's default stack reserves 8 MB of address
// space, which under a limit on the address space (`ulimit -v`) leaves too
// little for the memory the run needs beside it.
#pragma once

#include <functional>
#include <memory>

namespace kovral {

class WorkerThread {
 public:
  // Runs `work` on a new thread. Throws std::bad_alloc where its stack
  // cannot be had, std::system_error where the system gives no more threads.
  explicit WorkerThread(std::function<void()> work);
  WorkerThread(WorkerThread&&) noexcept;
  WorkerThread& operator=(WorkerThread&&) = delete;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Waits for the thread to end, and gives its stack back.
  ~WorkerThread();

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

}  // namespace kovral
