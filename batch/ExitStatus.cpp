/*
 * Turns a run's end into an exit status and merges statuses through a separate severity rank,
 * because their numbers do not follow severity.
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
  return kFault;
}

namespace {

int Severity(int status) {
  switch (status) {
    case kSuccess:
      return 0;
    case kRecordsMissed:
      return 1;
    case kNothingDone:
      return 2;
    case kModelUnusable:
      return 3;
    case kUsageError:
      return 4;
    default:
      return 5;  // kFault, and any status not known here
  }
}

}  // namespace

// On equal rank `a` stays, so kReaderGone before kFault gives 141. With kFault and kRecordsMissed
// the ranks are 5 and 1, so kFault wins although 1 is the smaller number.
int WorseStatus(int a, int b) { return Severity(b) > Severity(a) ? b : a; }

int WithFault(int status) { return status == kSuccess || status == kRecordsMissed ? kFault : status; }

}  // namespace ortava::batch
