#include "tasks/run/ModelLoading.h"

#include <cstdint>
#include <system_error>

namespace ortava {
namespace {

ModelRefusal Unreadable(const std::error_code& error) {
  return {ModelRefusal::Reason::Unreadable,
          std::string("*** Nie można odczytać pliku ") + kModelFileName + ": " + error.message()};
}
ModelRefusal Incomplete(std::uintmax_t values) {
  return {ModelRefusal::Reason::Short, std::string("*** Plik ") + kModelFileName +
                                           " jest niekompletny: zawiera " + std::to_string(values) + " z " +
                                           std::to_string(kGridValues) + " wartości modelu"};
}

}  // namespace

std::string ModelMissingText() { return std::string("*** Brak pliku: ") + kModelFileName; }

std::optional<ModelRefusal> LoadCheckedModel(GeoidGrid& grid, const std::filesystem::path& path,
                                             const std::function<void()>& step) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Unreadable(error);
  if (size < kModelFileSize) return Incomplete(size / sizeof(std::int32_t));

  ModelLoad load = step ? grid.LoadModel(path, step) : grid.MapModel(path);
  if (load.error) return Unreadable(load.error);
  if (!load.complete()) return Incomplete(load.valuesRead);
  return std::nullopt;
}

}  // namespace ortava
