// fernwick-cli: reads, writes, renders and measures tree designs without a window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliCommand.h"

using fernwick::CliCommand;

namespace {

void printHelp(std::FILE* out) {
    std::fprintf(out, "usage: fernwick-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const CliCommand* c : fernwick::cliCommands()) {
        std::fprintf(out, "  %-58s %s\n", c->usage, c->summary);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        printHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const CliCommand* c : fernwick::cliCommands()) {
        if (!std::strcmp(argv[1], c->name)) {
            std::vector<std::string> args(argv + 2, argv + argc);
            return c->run(args);
        }
    }
    std::fprintf(stderr, "fernwick-cli: unknown command '%s'\n", argv[1]);
    printHelp(stderr);
    return 2;
}
