/*
 * Turns the arguments into one command run and an exit code. Each registered command declares its
 * options on its own CLI11 subcommand and hands back a runner, kept in a map by subcommand; after
 * a good parse, the runner of the subcommand reached is called. Help and version give 0 and usage
 * errors 2. The code then passes through a last check of standard output, which can turn a 0 into
 * a 1.
 */
#include "cli/CliMain.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliCommand.h"
#include "cli/CliPrompts.h"
#include "designfiles/QuotedText.h"
#include "safewrite/TemporaryFiles.h"

#ifndef FERNWICK_VERSION
#define FERNWICK_VERSION "unknown"
#endif

namespace fernwick {

namespace {

// The subcommand the parser reached, or the program itself.
const CLI::App* reached(const CLI::App& app) {
    // parseAndRun asks for exactly one subcommand, so the first one counted is the one meant. When
    // parsing stopped before any, the list is empty and the program itself is returned.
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

// CLI11 says only "At Most 1 required but received 2"; name the option.
std::string repeatedOption(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        // A negative maximum is ruled out before the cast, which would make it a huge unsigned
        // number.
        if (option->get_expected_max() >= 0 && option->count() > static_cast<std::size_t>(option->get_expected_max()) &&
            option->get_items_expected_max() <= 1 && !option->get_name().empty()) {
            return option->get_name();
        }
    }
    return {};
}

// What the program printed must have reached standard output: a full disk
// or a closed pipe is a failure, not a success.
int checkedExit(int code) {
    // With the streams in step, std::cout's flush is stdout's: errno is the first failure's.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    // Read before another call can change it. If it is still 0 while a stream is in error, an
    // earlier write failed and its reason is gone.
    const int error = errno;
    if (flushed && !std::ferror(stdout) && std::cout.good()) return code;
    if (code == 0) {
        std::fprintf(stderr, "%s: error: cannot write to standard output: %s\n", messagePrefix().c_str(),
                     error ? std::strerror(error) : "a write failed");
    }
    // A command that had already failed keeps its own code: a usage error stays 2.
    return code == 0 ? 1 : code;
}

int parseAndRun(int argc, const char* const* argv) {
    CLI::App app("Reads, writes, renders and measures tree designs without a window.", "fernwick-cli");
    app.set_version_flag("--version", std::string("fernwick-cli ") + FERNWICK_VERSION);
    app.require_subcommand(1);
    // Set before the subcommands are added, because they inherit it: an option unknown to a
    // subcommand is an error there and is not tried on the program.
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
    std::string names;
    bool known = false;
    for (const CliCommand* command : cliCommands()) {
        names += std::string(names.empty() ? "" : ", ") + command->name;
        known = known || args[0] == command->name;
    }
    // Only a first word that is not an option is judged here; one beginning with '-' goes on to
    // CLI11.
    if (!known && (args[0].empty() || args[0][0] != '-')) {
        std::cerr << "fernwick-cli: unknown command " << quoted(args[0], kPathQuoteLimit) << "; the commands are: " << names
                  << ".\nRun 'fernwick-cli --help' for what each does.\n";
        return 2;
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
        // In CLI11 the help and version requests are ParseErrors too, so their handlers must stand
        // before the general one.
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
        const std::string repeated = dynamic_cast<const CLI::ArgumentMismatch*>(&e) ? repeatedOption(*where) : "";
        const std::string what = repeated.empty() ? e.what() : repeated + " was given more than once";
        std::cerr << name << ": " << what << "\n"
                  << usageLine(*where) << "\n"
                  << "Run '" << name << " --help' for the options.\n";
        return 2;
    }
    const CLI::App* command = reached(app);
    setCommandName(command->get_name());
    // A good parse has reached a subcommand, as require_subcommand(1) demands. The program itself
    // has no runner, and calling the empty one the map would create throws.
    return runners[command]();
}

}  // namespace

int runCli(int argc, const char* const* argv) {
    removeTemporariesOnSignals();
    return checkedExit(parseAndRun(argc, argv));
}

}  // namespace fernwick
