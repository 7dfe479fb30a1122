/*
 * Builds the Missing error for a model path, with different words when no path was given.
 */
#include "library/MissingModel.h"

#include <string>
#include <system_error>

namespace ortava::library {

ModelError MissingModel(const std::filesystem::path& given) {
  if (given.empty()) return {ModelError::Reason::Missing, "*** Brak pliku modelu: nie podano jego ścieżki"};
  std::string message = "*** Brak pliku: " + given.string();
  std::error_code unknown;
  const std::filesystem::path absolute = std::filesystem::absolute(given, unknown);
  // An absolute() that fails sets the code and does not throw; the message then ends after its
  // first line.
  if (!unknown && absolute != given) message += "\n  szukano: " + absolute.string();
  return {ModelError::Reason::Missing, message};
}

}  // namespace ortava::library
