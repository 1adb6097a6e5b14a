/*
 * Works out from the arguments and the environment, without any Qt call, whether a window should
 * open at all, so it can run before QApplication exists. main prints startRequestText for a help
 * or version request, then stops if missingDisplay returns a message. joinCommandLine comes last,
 * once Qt's own options are out of argv. No state is kept between calls.
 */
#include "app/gui/CommandLine.h"

#include <cstring>

#ifndef FERNWICK_VERSION
#define FERNWICK_VERSION "unknown"
#endif

namespace fernwick {

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        // The separator depends on position, not content, so an empty or null word still leaves
        // its space: "a", "", "b" gives "a", two spaces, "b".
        if (i > 1) text += ' ';
        if (argv[i]) text += argv[i];
    }
    return text;
}

StartRequest startRequest(int argc, const char* const* argv) {
    // A file may be called "--help x": only the lone word is the option.
    if (argc != 2 || !argv[1]) return StartRequest::Window;
    if (std::strcmp(argv[1], "--help") == 0) return StartRequest::Help;
    if (std::strcmp(argv[1], "--version") == 0) return StartRequest::Version;
    return StartRequest::Window;
}

std::string startRequestText(StartRequest request) {
    switch (request) {
    case StartRequest::Help:
        return "usage: fernwick [DESIGN.tree]\n"
               "Designs a procedurally grown tree in a window; opens DESIGN.tree when given.\n"
               "Everything after the program name is taken as one file name, spaces and all.\n\n"
               "  --help     print this help and exit\n"
               "  --version  print the version and exit\n\n"
               "fernwick-cli renders, exports and checks designs without a window.\n";
    case StartRequest::Version: return std::string("fernwick ") + FERNWICK_VERSION + "\n";
    case StartRequest::Window: break;
    }
    return std::string();
}

std::string missingDisplay(int argc, const char* const* argv, EnvironmentLookup env) {
    // A variable that is set but empty counts as not set.
    auto set = [env](const char* name) {
        const char* value = env(name);
        return value && *value;
    };
    // This runs before Qt strips its options, so -platform is still in argv and may stand at any
    // position.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && std::strcmp(argv[i], "-platform") == 0) return std::string();
    }
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::string();
    return "fernwick: the window needs a display, and there is none (neither DISPLAY nor WAYLAND_DISPLAY is "
           "set).\nStart it from a desktop session, or under a virtual display: xvfb-run -a fernwick\n"
           "fernwick-cli renders pictures and exports meshes without one.\n";
}

}  // namespace fernwick
