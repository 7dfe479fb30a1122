/*
 * Decides from the arguments and the environment whether a text is to be printed in place of the
 * windows. Both functions return that text or nullopt and only read their input, so neither needs
 * a running Qt application. One looks for the help and version options; the other works out Qt's
 * platform and whether a display is named for it.
 */
#include "ui/Unit1/InformationOptions.h"

#include <cstdlib>
#include <string_view>

namespace ortava::ui {
namespace {

constexpr const char* kHelp =
    R"(Użycie: tellumap_2008Z [--help | --version]

Program okienkowy Ortava z modelem quasi-geoidy TELLUMAP 2008Z. Dla punktów
danych szerokością B i długością L (GRS80) interpoluje anomalię wysokości N
i przelicza wysokości elipsoidalne na normalne w układzie Kronstadt '86
(Hn = He - N) i odwrotnie (He = Hn + N), w wybranym układzie odniesienia
wysokości elipsoidalnych: ETRF'1989 (PL), ETRF'2005 epoka 2008.13 albo
ETRF'2000 epoka 2011.00.

Program pracuje w swoim własnym folderze, w którym leży plik programu, a nie
w folderze bieżącym: tam czyta plik modelu tellumap_2008Z.bin i pliki danych
bl, blh_e, blh_n, i tam zapisuje wyniki bln, blh_n.1, blh_e.1. Folder ten
pokazuje pasek stanu okna ("Folder roboczy").

Te same obliczenia bez okien wykonuje program tellumap_2008Z-batch, który
leży w tym samym folderze (opis: tellumap_2008Z-batch --help).

Opcje:
  -h, --help      ten opis
  -v, --version   wersja programu (także -V)
)";

// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> InformationRequested(int argc, char** argv) {
  // The first recognised argument decides: "-v --help" gives the version.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") return kHelp;
    if (argument == "-v" || argument == "-V" || argument == "--version")  // -V as in the batch program
      return "tellumap_2008Z " ORTAVA_VERSION " (Ortava, model TELLUMAP 2008Z)\n";
  }
  return std::nullopt;
}

std::optional<std::string> ScreenMissing(int argc, char** argv) {
  std::string_view platform = Named("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  // Stops one short of the end, as the option needs a value after it. A later option overrides an
  // earlier one and the environment.
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-platform" || argument == "--platform") platform = argv[i + 1];
  }
  // Drops a plugin's parameters after the colon; without a colon, find gives npos and the whole
  // name stays.
  platform = platform.substr(0, platform.find(':'));
  const bool desktops = platform.empty() || platform == "xcb" || platform.starts_with("wayland");
  if (!desktops || Named("DISPLAY") || Named("WAYLAND_DISPLAY")) return std::nullopt;
  return "*** Brak ekranu: program okienkowy potrzebuje pulpitu (zmienna DISPLAY albo WAYLAND_DISPLAY);\n"
         "obliczenia bez okien wykonuje tellumap_2008Z-batch (opis: tellumap_2008Z-batch --help)\n";
}

}  // namespace ortava::ui
