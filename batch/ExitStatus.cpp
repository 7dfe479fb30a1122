/*
 * Folds the ways a run can end into a few exit statuses, several ends sharing one.
 */
#include "batch/ExitStatus.h"

namespace ortava::batch {

ExitStatus StatusOf(RunEnd end) {
  switch (end) {
    case RunEnd::Completed:
      return kSuccess;
    case RunEnd::CompletedWithFaults:
      return kFault;
    case RunEnd::ModelMissing:
    case RunEnd::ModelRefused:
      return kModelUnusable;
    case RunEnd::NoInputData:
    case RunEnd::NoTaskRan:
      return kNothingDone;
    case RunEnd::ResultReaderGone:
      return kReaderGone;
  }
  // The switch has no default: a value without a case ends here and counts as a fault.
  return kFault;
}

int WithFault(int status) { return status == kSuccess || status == kRecordsMissed ? kFault : status; }

}  // namespace ortava::batch
