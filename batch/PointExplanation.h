// How the result line of one record came about, step by step, in Polish: the
// numbers of --explain. Each of them is taken from the functions that compute
// the result files, printed with every digit that tells it apart from its
// neighbours, so that it can be checked by hand.
#pragma once

#include <string>
#include <string_view>

#include "tasks/run/RecordComputation.h"

namespace ortava::batch {

// The steps for `line`, whose result `ComputeRecordLine` gave with `record`;
// one step per line, each ending in LF. The result line itself is not part of it.
std::string ExplainPoint(const TaskComputation& computation, std::string_view line,
                         const CoordinateRecord& record, const LineResult& result);

}  // namespace ortava::batch
