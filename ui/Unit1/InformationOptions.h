// --help and --version of tellumap_2008Z. They are answered before anything
// of the windows starts, so they work without a screen, as in a terminal
// over a remote shell.
#pragma once

#include <optional>
#include <string>

namespace ortava::ui {

// The text to print instead of starting the program, when an argument asks
// for it (-h, --help, -v, -V, --version); nullopt otherwise. Any other argument
// is left to Qt, which takes its own (-platform, -style) and ignores the rest.
std::optional<std::string> InformationRequested(int argc, char** argv);

}  // namespace ortava::ui
