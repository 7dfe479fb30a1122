/*
 * Joins a fixed Polish prefix, the path and a bracketed reason into one message; an error code is
 * first put into words by ReasonText, while the string_view overload takes its reason ready-made.
 */
#include "tasks/run/FileMessages.h"

#include "tasks/run/FileReason.h"

namespace ortava {
namespace {

// `text` must end with its own space, since nothing is put between it and the path.
std::string WithReason(const char* text, const std::filesystem::path& path, std::string_view reason) {
  return text + path.string() + " (" + std::string(reason) + ")";
}

}  // namespace

std::string CannotRead(const std::filesystem::path& path, const std::error_code& error) {
  return WithReason("*** Nie można odczytać pliku: ", path, ReasonText(error));
}
std::string CannotCreate(const std::filesystem::path& path, const std::error_code& error) {
  return CannotCreate(path, ReasonText(error));
}
std::string CannotCreate(const std::filesystem::path& path, std::string_view reason) {
  return WithReason("*** Nie można utworzyć pliku: ", path, reason);
}
std::string WriteFailed(const std::filesystem::path& path, const std::error_code& error) {
  return WithReason("*** Błąd zapisu pliku: ", path, ReasonText(error));
}

}  // namespace ortava
