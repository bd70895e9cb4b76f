// The worker pool: the threads a test names, the threads of a machine that
// will not start them all, and the processors the process may run on.
#include "surface/worker_pool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <vector>

#include "thread_starts.h"

namespace {

using kovral_test::LimitedThreadStarts;

// The test names the threads, and they are started whatever the machine.
TEST(WorkerPool, NamedThreadsAreStartedOnAnyMachine) {
  const LimitedThreadStarts starts(100);
  EXPECT_EQ(kovral::worker_count(10, 2048, 3), 3);
  const kovral::WorkerPool pool(kovral::worker_count(10, 2048, 3));
  EXPECT_EQ(pool.workers(), 3);
  EXPECT_EQ(LimitedThreadStarts::starts(), 2);
}

// With fewer threads than asked for, the pool cuts the work for those it has.
TEST(WorkerPool, ThreadsThatCannotStartLeaveThePoolWithThoseItHas) {
  for (int allowed : {0, 1, 2}) {
    const LimitedThreadStarts starts(allowed);
    kovral::WorkerPool pool(4);
    ASSERT_EQ(pool.workers(), allowed + 1);
    std::vector<int> range_of(1000, -1);
    pool.run(1000, [&](int range, int first, int last) {
      for (int i = first; i < last; ++i) range_of[static_cast<std::size_t>(i)] = range;
    });
    EXPECT_TRUE(std::is_sorted(range_of.begin(), range_of.end())) << allowed;
    EXPECT_EQ(range_of.front(), 0);
    EXPECT_EQ(range_of.back(), allowed);
  }
}

// A process allowed fewer processors than the machine has uses as many
// threads as it may run on.
TEST(WorkerPool, CountsTheProcessorsTheProcessMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
  cpu_set_t fewer;
  for (std::size_t n = 1; n <= allowed.size(); ++n) {
    CPU_ZERO(&fewer);
    for (std::size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &fewer);
    ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
    EXPECT_EQ(kovral::processor_count(), static_cast<int>(n));
    EXPECT_EQ(kovral::worker_count(1 << 20, 2048), static_cast<int>(n));
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(kovral::processor_count(), CPU_COUNT(&all));
}

}  // namespace
