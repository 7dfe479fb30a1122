// What tellumap_2008Z answers in a terminal before anything of the windows
// starts: --help and --version, which work without a screen, as over a
// remote shell, and the want of a screen itself.
#pragma once

#include <optional>
#include <string>

namespace ortava::ui {

// The text to print instead of starting the program, when an argument asks
// for it (-h, --help, -v, -V, --version); nullopt otherwise. Any other argument
// is left to Qt, which takes its own (-platform, -style) and ignores the rest.
std::optional<std::string> InformationRequested(int argc, char** argv);

// The message to print instead of starting the program when the windows have
// no screen to open on: Qt's platform is the desktop's (X11 or Wayland, the
// default) and neither DISPLAY nor WAYLAND_DISPLAY names one, so that Qt
// would abort with its own English message; nullopt otherwise.
std::optional<std::string> ScreenMissing(int argc, char** argv);

}  // namespace ortava::ui
