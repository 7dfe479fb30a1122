// The three tasks of a computation: which file each turns into which and how
// each writes its lines.
#pragma once

#include <array>
#include <string_view>

#include "tasks/fields/ResultLines.h"

namespace ortava {

// What a task writes as the value of a result line, from the record's height H
// and the height anomaly N' in the chosen frame.
enum class TaskValue {
  HeightAnomaly,      // N'
  NormalHeight,       // Hn = He - N'
  EllipsoidalHeight,  // He = Hn + N'
};

struct TaskDefinition {
  int number;                  // 1, 2, 3: the task's switch and result panel
  std::string_view inputName;  // standard names, in lower case, matched without regard to case
  std::string_view resultName;
  bool readsHeight;  // field 8 of each record
  TaskValue value;
  ResultLineLayout lines;
};

inline constexpr std::array<TaskDefinition, 3> kTasks{{
    {1,
     "bl",
     "bln",
     false,
     TaskValue::HeightAnomaly,
     {7, "",
      "*** B\xB3\xEA"
      "dny rekord: ",
      " *** punkt poza obszarem dopuszczalnym (1)"}},
    {2,
     "blh_e",
     "blh_n.1",
     true,
     TaskValue::NormalHeight,
     {8, " KRONSTADT-86 z ",
      "*** B\xB3"
      "edny rekord: ",
      " *** punkt poza obszarem dopuszczalnym (2)"}},
    {3,
     "blh_n",
     "blh_e.1",
     true,
     TaskValue::EllipsoidalHeight,
     {8, "",
      "*** B\xB3"
      "edny rekord: ",
      " *** punkt poza obszarem dopuszczalnym (3)"}},
}};

// Two further names whose joint presence counts as input data (see TaskRunner).
inline constexpr std::string_view kGpsHeightsName = "deltah.gps";
inline constexpr std::string_view kGrsCoordinatesName = "blh.grs";

}  // namespace ortava
