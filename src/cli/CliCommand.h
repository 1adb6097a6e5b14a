#pragma once

#include <functional>
#include <vector>

namespace CLI {
class App;
}

namespace fernwick {

// One subcommand of fernwick-cli. Each lives in a source file of its own and
// registers itself with a static CliCommand object. declare adds the
// command's options to its CLI11 app, bound to an options struct it owns,
// and returns what runs the command once they are parsed.
struct CliCommand {
    using Runner = std::function<int()>;
    using Declare = Runner (*)(CLI::App& command);

    CliCommand(const char* name, const char* summary, Declare declare);

    const char* name;
    const char* summary;  // one line for --help
    Declare declare;
    CliCommand* next;
};

// The registered subcommands, in name order.
std::vector<const CliCommand*> cliCommands();

}  // namespace fernwick
