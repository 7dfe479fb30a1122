// Ortava's C++ API, all of it: the model and its points (Model.h), the file
// tasks (Task.h), the lines that sum them up (Summary.h) and the version
// (Version.h). Link Ortava::ortava (CMake) or `pkg-config --libs ortava`.
#pragma once

#include "ortava/Model.h"
#include "ortava/Summary.h"
#include "ortava/Task.h"
#include "ortava/Version.h"
