// Memory that runs out: where a run that fits on one thread goes on, and
// what it leaves where it ends. Allocations through operator new fail on a
// test's request, as they do under a limit on the address space.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "in_process_run.h"
#include "program_run.h"
#include "surface/worker_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#define KOVRAL_FAILING_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVRAL_FAILING_NEW 0
#endif
#endif
#ifndef KOVRAL_FAILING_NEW
#define KOVRAL_FAILING_NEW 1
#endif

namespace {

// Allocations counted from the moment a test arms them; -1: none fails.
std::atomic<long> g_allocations{0};
std::atomic<long> g_failing_allocation{-1};
// Allocations of at least this many bytes fail (0: none), `g_large_failures`
// times (-1: every one).
std::atomic<std::size_t> g_failing_size{0};
std::atomic<long> g_large_failures{0};

[[maybe_unused]] bool allocation_fails(std::size_t bytes) {
  if (g_allocations.fetch_add(1) == g_failing_allocation.load()) return true;
  const std::size_t failing_size = g_failing_size.load();
  if (failing_size == 0 || bytes < failing_size) return false;
  long left = g_large_failures.load();
  while (left != 0)
    if (g_large_failures.compare_exchange_weak(left, left > 0 ? left - 1 : left)) return true;
  return false;
}

}  // namespace

#if KOVRAL_FAILING_NEW
// The delete operators stay the library's, which give the memory back with
// std::free.
void* operator new(std::size_t bytes) {
  if (allocation_fails(bytes)) throw std::bad_alloc();
  if (void* memory = std::malloc(bytes > 0 ? bytes : 1)) return memory;
  throw std::bad_alloc();
}
#endif

namespace {

using namespace kovral_test;

// Arms the failures for the life of the object.
class FailingAllocations {
 public:
  // The allocation of number `index` (0: the first after this) fails.
  static FailingAllocations at(long index) { return FailingAllocations(index, 0, 0); }
  // `times` allocations of at least `bytes` fail (-1: every one).
  static FailingAllocations of_size(std::size_t bytes, long times) { return FailingAllocations(-1, bytes, times); }
  ~FailingAllocations() {
    g_failing_allocation = -1;
    g_failing_size = 0;
  }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  static long count() { return g_allocations.load(); }

 private:
  FailingAllocations(long index, std::size_t bytes, long times) {
    g_allocations = 0;
    g_large_failures = times;
    g_failing_size = bytes;
    g_failing_allocation = index;
  }
};

constexpr const char* kNoMemory = "kovral: not enough memory\r\n";

// Earlier C, D and E files of the names the run writes.
const std::map<std::string, std::string> kEarlier = {
    {"caseC.plt", "earlier C file\r\n"}, {"caseD.dat", "earlier D file\r\n"}, {"caseE.dat", "earlier E file\r\n"}};

class MemoryRunsOut : public testing::Test {
 protected:
  void SetUp() override {
    if (!KOVRAL_FAILING_NEW) GTEST_SKIP() << "the sanitizer's operator new cannot be replaced";
  }

  // A B file of `nodes` nodes with the short-time averaging, and the run
  // of it that memory did not limit.
  void make_case(int nodes) {
    const std::string make = std::string("'") + MAKE_BFILE_BINARY + "' --layout 2 --ikzm 1 --nodes " +
                             std::to_string(nodes) + " --elements " + std::to_string(2 * nodes) + " --out '" +
                             bfile().string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    unlimited_ = std::make_unique<InProcessRun>(bfile());
    ASSERT_EQ(unlimited_->status, 0) << unlimited_->err;
    ASSERT_EQ(unlimited_->files.size(), 3u);
  }
  std::filesystem::path bfile() const { return source_ / "caseB.plt"; }

  // Each file as it was before the run, or as the unlimited run wrote it.
  void expect_earlier_or_complete(const InProcessRun& run, const std::string& what) const {
    for (const auto& [name, bytes] : kEarlier) {
      const std::string& now = run.files.at(name);
      EXPECT_TRUE(now == bytes || now == unlimited_->files.at(name)) << name << " cut: " << what;
    }
  }

  RunFolder source_;
  std::unique_ptr<InProcessRun> unlimited_;
};

// A thread start that succeeds, after which the next large block of memory
// (the triangles a thread forms into) cannot be had: the run goes on on one
// thread and ends as the unlimited run.
std::atomic<bool> g_first_start{true};
kovral::WorkerThread start_then_run_out(std::function<void()> work) {
  kovral::WorkerThread thread(std::move(work));
  if (g_first_start.exchange(false)) {
    g_failing_size = std::size_t{64} << 10;
    g_large_failures = 1;
  }
  return thread;
}

TEST_F(MemoryRunsOut, AfterAThreadStartTheRunGoesOnOnOneThread) {
  if (kovral::processor_count() < 2) GTEST_SKIP() << "one processor: a run starts no thread";
  make_case(20000);
  g_first_start = true;
  const kovral::ThreadStart before = kovral::set_thread_start(start_then_run_out);
  const InProcessRun run(bfile());
  kovral::set_thread_start(before);
  g_failing_size = 0;
  EXPECT_FALSE(g_first_start.load()) << "no thread started";
  EXPECT_EQ(g_large_failures.load(), 0) << "no allocation failed";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == unlimited_->out);
  EXPECT_TRUE(run.files == unlimited_->files) << "files not as without a limit";
}

// Memory for the lines of the C file runs out also on one thread: the run
// ends with its message, and the earlier C, D and E files are as they were.
TEST_F(MemoryRunsOut, BeforeTheCFileIsCompleteEveryEarlierFileStays) {
  make_case(20000);
  const InProcessRun run(bfile(), kEarlier, [](std::FILE* in, std::FILE* out, std::FILE* err) {
    const auto failing = FailingAllocations::of_size(std::size_t{128} << 10, -1);
    return kovral::run_program(in, out, err);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, kNoMemory);
  for (const auto& [name, bytes] : kEarlier) EXPECT_TRUE(run.files.at(name) == bytes) << name << " changed";
}

// Memory that runs out at any one allocation of a run: the run ends with
// its message (or goes on where it can, and then ends as the unlimited
// run), and each output file is either the earlier one, untouched, or
// complete.
TEST_F(MemoryRunsOut, AtAnyAllocationEachFileIsAsBeforeOrComplete) {
  make_case(300);
  long allocations = 0;
  {
    const InProcessRun counted(bfile(), kEarlier, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
      const auto none = FailingAllocations::at(-1);
      const int status = kovral::run_program(in, out, err);
      allocations = FailingAllocations::count();
      return status;
    });
    ASSERT_TRUE(counted.files == unlimited_->files);
  }
  ASSERT_GT(allocations, 10);
  for (long failing = 0; failing < allocations; ++failing) {
    const InProcessRun run(bfile(), kEarlier, [failing](std::FILE* in, std::FILE* out, std::FILE* err) {
      const auto one = FailingAllocations::at(failing);
      return kovral::run_program(in, out, err);
    });
    const std::string what = "allocation " + std::to_string(failing) + " of " + std::to_string(allocations);
    if (run.status == 0) {
      EXPECT_TRUE(run.files == unlimited_->files) << what;
    } else {
      EXPECT_EQ(run.status, 1) << what;
      EXPECT_EQ(run.err, kNoMemory) << what;
      expect_earlier_or_complete(run, what);
    }
  }
}

}  // namespace
