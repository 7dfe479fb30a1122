#include "CommandLine.h"

#include <getopt.h>

#include <string_view>
#include <system_error>
#include <utility>

namespace ortava::batch {
namespace {

constexpr std::string_view kProgram = "tellumap_2008Z-batch";
constexpr std::string_view kHelpHint = "Opis wywołania: tellumap_2008Z-batch --help\n";

// `lines` for standard error, followed by the pointer to --help.
CommandLine UsageFailure(std::string lines) {
  CommandLine result;
  result.action = CommandLine::Action::UsageError;
  result.error = std::move(lines) + std::string(kHelpHint);
  return result;
}

CommandLine UsageError(const std::string& message) {
  return UsageFailure(std::string(kProgram) + ": " + message + "\n");
}

// An option given twice with values that mean different things.
CommandLine Contradiction(const char* option, const std::string& first, const char* second) {
  return UsageError(std::string("sprzeczne wartości opcji ") + option + ": " + first + " i " + second);
}

std::optional<FrameOption> ParseFrame(std::string_view text) {
  if (text == "1") return FrameOption::Etrf89PL;
  if (text == "2") return FrameOption::Etrf2005;
  if (text == "3") return FrameOption::Etrf2000;
  return std::nullopt;
}

// "1,3" ticks tasks 1 and 3: one to three task numbers separated by commas.
std::optional<std::array<bool, 3>> ParseTasks(std::string_view text) {
  std::array<bool, 3> tasks{};
  while (true) {
    if (text.empty() || text[0] < '1' || text[0] > '3') return std::nullopt;
    tasks[text[0] - '1'] = true;
    text.remove_prefix(1);
    if (text.empty()) return tasks;
    if (text[0] != ',') return std::nullopt;
    text.remove_prefix(1);
  }
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  static const option kOptions[] = {
      {"frame", required_argument, nullptr, 'f'},
      {"tasks", required_argument, nullptr, 't'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  CommandLine result;
  // The first value of each option, to refuse a repetition that contradicts it.
  std::optional<std::string> frameText, tasksText;
  opterr = 0;  // the messages below replace getopt's own
  optind = 0;  // a fresh scan, also when called more than once
  int option;
  while ((option = getopt_long(argc, argv, ":f:t:hV", kOptions, nullptr)) != -1) {
    switch (option) {
      case 'f': {
        std::optional<FrameOption> frame = ParseFrame(optarg);
        if (!frame)
          return UsageError(std::string("nieznany układ odniesienia: ") + optarg + " (dozwolone 1, 2, 3)");
        if (frameText && *frame != result.frame) return Contradiction("--frame", *frameText, optarg);
        if (!frameText) frameText = optarg;
        result.frame = *frame;
        break;
      }
      case 't': {
        std::optional<std::array<bool, 3>> tasks = ParseTasks(optarg);
        if (!tasks) return UsageError(std::string("błędna lista zadań: ") + optarg + " (np. 1,3)");
        if (tasksText && *tasks != result.tasks) return Contradiction("--tasks", *tasksText, optarg);
        if (!tasksText) tasksText = optarg;
        result.tasks = *tasks;
        break;
      }
      case 'h':
        result.action = CommandLine::Action::ShowHelp;
        return result;
      case 'V':
        result.action = CommandLine::Action::ShowVersion;
        return result;
      case ':':
        return UsageError(std::string("opcja ") + argv[optind - 1] + " wymaga wartości");
      default:
        return UsageError(std::string("nieznana opcja: ") + argv[optind - 1]);
    }
  }
  if (argc - optind > 1) return UsageError(std::string("za dużo argumentów: ") + argv[optind + 1]);
  if (argc - optind == 1) {
    std::filesystem::path folder = argv[optind];
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
      return UsageError(std::string("to nie jest folder: ") + argv[optind]);
    }
    result.folder = std::filesystem::canonical(folder, error);  // messages name real paths
    if (error) return UsageError(std::string("to nie jest folder: ") + argv[optind]);
  }
  if (!frameText) {
    return UsageFailure(" ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA \n");
  }
  return result;
}

std::string VersionText() {
  return std::string(kProgram) + " " ORTAVA_VERSION " (Ortava, model TELLUMAP 2008Z)\n";
}

const char* UsageText() {
  return R"(Użycie: tellumap_2008Z-batch --frame 1|2|3 [--tasks LISTA] [FOLDER]

Oblicza anomalie wysokości z modelu quasi-geoidy TELLUMAP 2008Z tak jak
przycisk OBLICZAJ programu tellumap_2008Z, ale bez okien. W FOLDERZE roboczym
(domyślnie w folderze, w którym leży ten program, nie w bieżącym) czyta model
tellumap_2008Z.bin i pliki danych, i tam zapisuje pliki wyników:

  zadanie 1   bl     -> bln       anomalia wysokości N' w wybranym układzie
  zadanie 2   blh_e  -> blh_n.1   wysokości normalne     Hn = He - N'
  zadanie 3   blh_n  -> blh_e.1   wysokości elipsoidalne He = Hn + N'

Wielkość liter w nazwach plików nie ma znaczenia (BL to bl). Zadanie, którego
pliku danych brak albo którego nie wybrano, nie zmienia swojego pliku wyników.

Opcje:
  -f, --frame 1|2|3   układ odniesienia wysokości elipsoidalnych (wymagany):
                        1  ETRF-89(PL)
                        2  ETRF-2005 ep.2008.13
                        3  ETRF-2000 ep.2011 (układ modelu, N' = N)
  -t, --tasks LISTA   numery zadań do wykonania, rozdzielone przecinkami
                      (domyślnie 1,2,3)
  -h, --help          ten opis
  -V, --version       wersja programu

Komunikaty obliczeń trafiają na standardowe wyjście, każdy w osobnym wierszu,
w kolejności obliczeń; błędy wywołania na standardowe wyjście błędów. Na
terminalu długie zadanie pokazuje na standardowym wyjściu błędów pasek postępu.

Plik wyników jest zastępowany w całości dopiero wtedy, gdy zadanie zapisało
jego ostatni wiersz; zadanie przerwane (błąd, Ctrl-C, brak pamięci) zostawia
poprzedni plik wyników bez zmian. Gdy plik wyników jest dowiązaniem
symbolicznym, zastępowany jest plik, na który ono wskazuje. Plik wyników,
który jest zarazem plikiem modelu albo plikiem danych, nie jest zapisywany.

Kod wyjścia:
  0   obliczenia zakończone bez błędów
  1   zgłoszono błąd odczytu lub zapisu pliku albo plik wyników był zarazem
      plikiem danych (pozostałe zadania wykonano), albo zabrakło pamięci
      ("*** Brak pamięci"; poprzednie pliki wyników pozostają bez zmian)
  2   błędne wywołanie, także opcja powtórzona z inną wartością
  3   brak pliku modelu albo plik modelu niekompletny lub nieczytelny
  4   brak zbioru danych albo nie wykonano żadnego zadania (żaden wybrany
      plik danych nie istnieje)

Przykłady:
  Zadanie 1 w układzie ETRF-89(PL); plik /pomiary/obiekt7/bl zawiera
      A100 51 32 19.85593 19 36  3.24319
      A101 51 32 13.75670 19 36  4.91254
      A102 51 33  3.42279 19 36 23.41994
      A103 51 33 16.39394 19 36 24.82069

  $ tellumap_2008Z-batch --frame 1 --tasks 1 /pomiary/obiekt7
  /pomiary/obiekt7/bl->/pomiary/obiekt7/bln
   koniec obliczeń 

  i plik /pomiary/obiekt7/bln zawiera
              A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-89(PL)
              A101 51 32 13.75670 19 36  4.91254  34.488  ETRF-89(PL)
              A102 51 33  3.42279 19 36 23.41994  34.426  ETRF-89(PL)
              A103 51 33 16.39394 19 36 24.82069  34.410  ETRF-89(PL)

  Zadanie 2: wysokość elipsoidalna jako ósme pole wiersza blh_e,
      A100 51 32 19.85593 19 36  3.24319 180.000
  daje w blh_n.1 wysokość normalną Hn = 180.000 - 34.482:
              A100 51 32 19.85593 19 36  3.24319  145.518  KRONSTADT-86 z  ETRF-89(PL)

  Wszystkie zadania w układzie ETRF-2000 ep.2011, w folderze programu:
  $ tellumap_2008Z-batch --frame 3

  Zadania 2 i 3 w układzie ETRF-2005 ep.2008.13, w bieżącym folderze:
  $ tellumap_2008Z-batch --frame 2 --tasks 2,3 .
)";
}

}  // namespace ortava::batch
