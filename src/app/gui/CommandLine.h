#pragma once

#include <string>

namespace fernwick {

// The words after the program name, joined by single spaces, so a path with
// spaces given unquoted still names one file. Quotes stay as given.
std::string joinCommandLine(int argc, const char* const* argv);

// What the command line asks for before any window opens: exactly --help or
// --version prints a text and exits; anything else is a design to open.
enum class StartRequest { Window, Help, Version };
StartRequest startRequest(int argc, const char* const* argv);

// The text printed for Help or Version.
std::string startRequestText(StartRequest request);

// Empty when Qt has a display to open the window on; else the message that
// says one is needed (Qt itself would abort, advising a reinstall). A
// platform named by -platform or QT_QPA_PLATFORM is left to Qt; otherwise
// DISPLAY or WAYLAND_DISPLAY must be set. env looks a variable up.
using EnvironmentLookup = const char* (*)(const char*);
std::string missingDisplay(int argc, const char* const* argv, EnvironmentLookup env);

}  // namespace fernwick
