#include "tasks/run/FileMessages.h"

#include "tasks/run/FileReason.h"

namespace ortava {
namespace {

std::string WithReason(const char* text, const std::filesystem::path& path, const std::error_code& error) {
  return text + path.string() + " (" + ReasonText(error) + ")";
}

}  // namespace

std::string CannotRead(const std::filesystem::path& path, const std::error_code& error) {
  return WithReason("*** Nie można odczytać pliku: ", path, error);
}
std::string CannotCreate(const std::filesystem::path& path, const std::error_code& error) {
  return WithReason("*** Nie można utworzyć pliku: ", path, error);
}
std::string WriteFailed(const std::filesystem::path& path, const std::error_code& error) {
  return WithReason("*** Błąd zapisu pliku: ", path, error);
}

}  // namespace ortava
