// The default number of computing threads: the CPUs the process may use.
#include "tasks/run/ThreadCount.h"

#include <sched.h>

#include <gtest/gtest.h>

namespace ortava {
namespace {

TEST(ThreadCountTest, QuotaOfAControlGroupInWholeCpus) {
  EXPECT_EQ(CpusOfQuota("max 100000\n"), std::nullopt);
  EXPECT_EQ(CpusOfQuota("200000 100000\n"), 2u);
  EXPECT_EQ(CpusOfQuota("150000 100000"), 2u);  // a part of a CPU still takes a thread
  EXPECT_EQ(CpusOfQuota("50000 100000"), 1u);
  EXPECT_EQ(CpusOfQuota("-1 100000"), std::nullopt);
  EXPECT_EQ(CpusOfQuota("garbage"), std::nullopt);
}

// As under `taskset -c 0` and `taskset -c 0,1`: the affinity mask bounds the default.
TEST(ThreadCountTest, DefaultFollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
  const std::size_t all = DefaultThreadCount();
  EXPECT_LE(all, kMostDefaultThreads);

  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(DefaultThreadCount(), 1u);
  if (CPU_ISSET(1, &saved)) {
    cpu_set_t two = one;
    CPU_SET(1, &two);
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_EQ(DefaultThreadCount(), std::min<std::size_t>(2, all));
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(DefaultThreadCount(), all);
}

}  // namespace
}  // namespace ortava
