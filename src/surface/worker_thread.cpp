#include "surface/worker_thread.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <system_error>

namespace kovral {
namespace {

// A worker's stack, its thread's own data at the top included, reached 8 to
// 12 KiB in the largest run (the short-time step of a triangle with its
// matrix inversion, a node line of the plot file); the rest is margin.
// Below it lies one page that may not be touched, so that a stack that
// overflows ends the process instead of writing into other memory.
constexpr std::size_t kStackBytes = std::size_t{256} << 10;

std::size_t page_bytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

// What a running thread holds: its handle, its stack and its work, at one
// place in memory for the life of the thread.
struct WorkerThread::Running {
  explicit Running(std::function<void()> w) : work(std::move(w)) {}
  ~Running() {
    if (stack != nullptr) munmap(stack, stack_bytes);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  static void* enter(void* self) {
    static_cast<Running*>(self)->work();
    return nullptr;
  }

  std::function<void()> work;
  void* stack = nullptr;
  std::size_t stack_bytes = 0;
  pthread_t thread{};
  bool started = false;
};

WorkerThread::WorkerThread(std::function<void()> work) : running_(std::make_unique<Running>(std::move(work))) {
  const std::size_t guard = page_bytes();
  void* stack =
      mmap(nullptr, guard + kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) throw std::bad_alloc();
  running_->stack = stack;
  running_->stack_bytes = guard + kStackBytes;
  if (mprotect(stack, guard, PROT_NONE) != 0) throw std::bad_alloc();
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    error = pthread_attr_setstack(&attributes, static_cast<char*>(stack) + guard, kStackBytes);
    if (error == 0) error = pthread_create(&running_->thread, &attributes, &Running::enter, running_.get());
    running_->started = error == 0;
    pthread_attr_destroy(&attributes);
  }
  if (error != 0) throw std::system_error(error, std::generic_category(), "thread start");
}

WorkerThread::WorkerThread(WorkerThread&&) noexcept = default;

WorkerThread::~WorkerThread() {
  if (running_ != nullptr && running_->started) pthread_join(running_->thread, nullptr);
}

}  // namespace kovral
