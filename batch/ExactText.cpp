#include "batch/ExactText.h"

#include <charconv>

namespace ortava::batch {

std::string ExactText(long double value) {
  char text[64];  // the longest is about 30 characters
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

}  // namespace ortava::batch
