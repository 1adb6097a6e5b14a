#include "cli/CliMain.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliCommand.h"

#ifndef FERNWICK_VERSION
#define FERNWICK_VERSION "unknown"
#endif

namespace fernwick {

namespace {

// The subcommand the parser reached, or the program itself.
const CLI::App* reached(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App* s) { return s->count() > 0; })) return sub;
    return &app;
}

std::string usageLine(const CLI::App& app) {
    const bool top = app.get_parent() == nullptr;
    std::string usage = CLI::Formatter().make_usage(&app, top ? "fernwick-cli" : "fernwick-cli " + app.get_name());
    if (usage.compare(0, 6, "Usage:") == 0) usage.replace(0, 1, "u");
    while (!usage.empty() && usage.back() == '\n') usage.pop_back();
    return usage;
}

}  // namespace

int runCli(int argc, const char* const* argv) {
    CLI::App app("Reads, writes, renders and measures tree designs without a window.", "fernwick-cli");
    app.set_version_flag("--version", std::string("fernwick-cli ") + FERNWICK_VERSION);
    app.require_subcommand(1);
    app.fallthrough(false);
    std::map<const CLI::App*, CliCommand::Runner> runners;
    for (const CliCommand* command : cliCommands()) {
        CLI::App* sub = app.add_subcommand(command->name, command->summary);
        runners[sub] = command->declare(*sub);
    }

    std::vector<std::string> args(argv + 1, argv + argc);
    // "help" as a command, as the tool has always taken it.
    if (!args.empty() && args[0] == "help") args[0] = "--help";
    if (args.empty()) {
        std::cerr << app.help();
        return 2;
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* where = reached(app);
        std::cout << (where == &app ? app.help() : where->help("fernwick-cli"));
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        const CLI::App* where = reached(app);
        const std::string name = where == &app ? "fernwick-cli" : "fernwick-cli " + where->get_name();
        std::cerr << name << ": " << e.what() << "\n"
                  << usageLine(*where) << "\n"
                  << "Run '" << name << " --help' for the options.\n";
        return 2;
    }
    return runners[reached(app)]();
}

}  // namespace fernwick
