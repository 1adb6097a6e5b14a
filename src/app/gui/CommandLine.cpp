#include "app/gui/CommandLine.h"

namespace fernwick {

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        if (argv[i]) text += argv[i];
    }
    return text;
}

}  // namespace fernwick
