/*
 * Finds the Polish words for an error code. ReasonText looks at the code's category first: generic
 * and system codes go through a table of errno values, and a code that the table lacks, or that
 * belongs to another category, is worded by its category. The program's own reasons take that
 * second way, through the single category object that MakeErrorCode puts into their codes.
 */
#include "tasks/run/FileReason.h"

#include <cerrno>

namespace ortava {
namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "ortava-file"; }
  std::string message(int reason) const override {
    // Any int may arrive here: a value outside the enumerators, 0 among them, matches no case and
    // gets the text after the switch.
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
    return "nieznany błąd";
  }
};

// The errors a user meets with files, folders and the disk.
const char* SystemReason(int error) {
  switch (error) {
    case ENOENT:
      return "nie ma takiego pliku ani folderu";
    case EACCES:
      return "brak uprawnień";
    case EPERM:
      return "operacja niedozwolona";
    case ENOSPC:
      return "brak miejsca na dysku";
    case EDQUOT:
      return "przekroczony przydział miejsca na dysku";
    case EISDIR:
      return "to jest folder";
    case ENOTDIR:
      return "część ścieżki nie jest folderem";
    case EROFS:
      return "system plików tylko do odczytu";
    case EMFILE:
      return "za dużo otwartych plików";
    case ENFILE:
      return "za dużo otwartych plików w systemie";
    case ENAMETOOLONG:
      return "za długa nazwa pliku";
    case ELOOP:
      return "za dużo dowiązań symbolicznych";
    case EEXIST:
      return "plik już istnieje";
    case ENOTEMPTY:
      return "folder nie jest pusty";
    case EBUSY:
      return "urządzenie lub zasób jest zajęty";
    case ETXTBSY:
      return "plik programu jest w użyciu";
    case EFBIG:
      return "plik jest za duży";
    case EIO:
      return "błąd wejścia-wyjścia";
    case ENOMEM:
      return "brak pamięci";
    case ENXIO:
      return "nie ma takiego urządzenia ani adresu";
    case ENODEV:
      return "nie ma takiego urządzenia";
    case EXDEV:
      return "pliki leżą na różnych systemach plików";
    case EPIPE:
      return "odbiorca zamknął potok";
    case EAGAIN:
      return "zasób chwilowo niedostępny";
    case EINVAL:
      return "nieprawidłowy argument";
    case ESTALE:
      return "nieaktualny uchwyt pliku sieciowego";
    case ENOTCONN:
      return "brak połączenia";
    case ETIMEDOUT:
      return "przekroczony czas oczekiwania";
    default:
      // Null and not a text, so that ReasonText falls back to the category's own message.
      return nullptr;
  }
}

}  // namespace

std::string ReasonText(const std::error_code& error) {
  const std::error_category& category = error.category();
  // The table holds errno values, which the numbers of other categories are not: NotRegularFile is
  // 1, as EPERM is on Linux, and without this test it would read "operacja niedozwolona".
  if (category == std::generic_category() || category == std::system_category()) {
    if (const char* polish = SystemReason(error.value())) return polish;
  }
  return error.message();
}

const std::error_category& FileReasonCategory() {
  // Categories compare by address, so the whole process must share this one object.
  static const Category category;
  return category;
}

}  // namespace ortava
