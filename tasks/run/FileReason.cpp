/*
 * Gives the FileReason values their Polish texts through one std::error_category, so that they
 * travel as std::error_code like the system's errors.
 */
#include "tasks/run/FileReason.h"

#include <string>

namespace ortava {
namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "ortava-file"; }
  std::string message(int reason) const override {
    switch (FileReason(reason)) {
      case FileReason::NotRegularFile:
        return "to nie jest zwykły plik";
      case FileReason::BlockDevice:
        return "to jest urządzenie blokowe";
      case FileReason::StreamClosed:
        return "strumień jest zamknięty";
      case FileReason::FolderTakesNoFiles:
        return "w tym folderze nie można tworzyć plików";
    }
    // For any number outside 1 to 4.
    return "nieznany błąd";
  }
};

}  // namespace

const std::error_category& FileReasonCategory() {
  // Categories compare by address, so every code must share this one object.
  static const Category category;
  return category;
}

}  // namespace ortava
