// The ranking of exit statuses over several runs (folders, a cluster's files):
// a fault, then a refused call, a missing model, no data, records to look at,
// success.
#include "tasks/run/StatusRanking.h"

#include <gtest/gtest.h>

namespace ortava {
namespace {

TEST(StatusRankingTest, TheWorseOfTwoFollowsTheRankingWhateverTheirOrder) {
  // From the worst to the best.
  const int ranking[] = {kFault, kUsageError, kModelUnusable, kNothingDone, kRecordsMissed, kSuccess};
  for (int worse = 0; worse < 6; ++worse) {
    for (int better = worse; better < 6; ++better) {
      SCOPED_TRACE(testing::Message() << ranking[worse] << " against " << ranking[better]);
      EXPECT_EQ(WorseExitStatus(ranking[worse], ranking[better]), ranking[worse]);
      EXPECT_EQ(WorseExitStatus(ranking[better], ranking[worse]), ranking[worse]);
    }
  }
}

TEST(StatusRankingTest, AStatusNotKnownCountsAsAFault) {
  EXPECT_EQ(WorseExitStatus(kUsageError, 77), 77);
  EXPECT_EQ(WorseExitStatus(77, kUsageError), 77);
}

}  // namespace
}  // namespace ortava
