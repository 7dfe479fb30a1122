// A fault met in a run that otherwise went well, or with records to look at,
// makes the run's status a fault; the other statuses say more and stay.
#include "batch/ExitStatus.h"

#include <gtest/gtest.h>

namespace ortava::batch {
namespace {

TEST(ExitStatusTest, AFaultOutranksOnlySuccessAndMissedRecords) {
  EXPECT_EQ(WithFault(kSuccess), kFault);
  EXPECT_EQ(WithFault(kRecordsMissed), kFault);
  for (const int kept : {int(kUsageError), int(kModelUnusable), int(kNothingDone), int(kFault)})
    EXPECT_EQ(WithFault(kept), kept);
}

}  // namespace
}  // namespace ortava::batch
