/*
 * Keeps the commands in a linked list that each one joins as it is constructed, and hands them out
 * sorted by name.
 */
#include "cli/CliCommand.h"

#include <algorithm>
#include <cstring>

namespace fernwick {

namespace {
// A static inside a function is ready at first use, whichever source file's commands are
// constructed first.
CliCommand*& head() {
    static CliCommand* first = nullptr;
    return first;
}
}  // namespace

CliCommand::CliCommand(const char* name_, const char* summary_, Declare declare_)
    : name(name_), summary(summary_), declare(declare_), next(head()) {
    head() = this;
}

std::vector<const CliCommand*> cliCommands() {
    std::vector<const CliCommand*> all;
    for (const CliCommand* c = head(); c; c = c->next) all.push_back(c);
    std::sort(all.begin(), all.end(),
              [](const CliCommand* a, const CliCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    return all;
}

}  // namespace fernwick
