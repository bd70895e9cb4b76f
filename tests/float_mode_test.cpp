// Every test of this program runs in the floating-point mode of a run
// (flush-to-zero, denormals-are-zero, every exception masked), set once
// before the first test: the numerics tested in process must give the bits
// they give in a run, where a subnormal intermediate is zero. A worker pool
// hands the mode of the thread that makes it to its threads, so the pools
// that the tests make run in it as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/float_mode.h"
#include "surface/worker_pool.h"

namespace {

class RunFloatingPointModeEverywhere : public ::testing::Environment {
 public:
  void SetUp() override { kovral::set_floating_point_mode(); }
};

// Registered before main starts; GoogleTest sets it up before the first test.
::testing::Environment* const kRunMode = ::testing::AddGlobalTestEnvironment(new RunFloatingPointModeEverywhere);

// The bits of half the smallest normal float: zero when the thread flushes
// subnormal results, a subnormal otherwise.
std::uint32_t half_of_smallest_normal() {
  volatile float smallest_normal = std::numeric_limits<float>::min();
  const float half = smallest_normal * 0.5f;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &half, sizeof bits);
  return bits;
}

TEST(RunFloatingPointMode, HoldsOnTheTestThreadAndOnEveryWorkerThread) {
#ifndef KOVRAL_HAS_MXCSR
  GTEST_SKIP() << "the mode is set only on x86-64";
#endif
  ASSERT_NE(kRunMode, nullptr);
  EXPECT_EQ(half_of_smallest_normal(), 0u);
  kovral::WorkerPool pool(4);
  std::vector<std::uint32_t> bits(4, 1);
  pool.run(4, [&bits](int range, int, int) { bits[static_cast<std::size_t>(range)] = half_of_smallest_normal(); });
  EXPECT_EQ(bits, std::vector<std::uint32_t>(4, 0u));
}

}  // namespace
