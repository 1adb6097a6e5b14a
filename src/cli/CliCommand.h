#pragma once

#include <string>
#include <vector>

namespace fernwick {

// One subcommand of fernwick-cli. Each lives in a source file of its own and
// registers itself with a static CliCommand object.
struct CliCommand {
    using Run = int (*)(const std::vector<std::string>& args);

    CliCommand(const char* name, const char* usage, const char* summary, Run run);

    const char* name;
    const char* usage;    // "check DESIGN.tree"
    const char* summary;  // one line for --help
    Run run;
    CliCommand* next;
};

// The registered subcommands, in name order.
std::vector<const CliCommand*> cliCommands();

}  // namespace fernwick
