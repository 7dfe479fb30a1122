#include "tasks/run/StatusRanking.h"

namespace ortava {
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

int WorseExitStatus(int a, int b) { return Severity(b) > Severity(a) ? b : a; }

}  // namespace ortava
