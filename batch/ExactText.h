// Reals written so that they can be checked: the shortest decimal text that
// reads back as exactly the same long double, "." as the decimal point.
#pragma once

#include <string>

namespace ortava::batch {

std::string ExactText(long double value);

}  // namespace ortava::batch
