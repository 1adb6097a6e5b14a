#pragma once

#include <string>

#include "safewrite/Prompts.h"

namespace fernwick {

// Prompts for a tool without a person: errors go to standard error, every
// dialog is answered with "cancel".
class CliPrompts : public Prompts {
public:
    void showError(const std::string& message) override;
    bool askOpenPath(FileKind, const std::vector<FileFilter>&, int&, std::string&) override { return false; }
    bool askSavePath(FileKind, const std::vector<FileFilter>&, int&, std::string&) override { return false; }

    int errorCount = 0;
};

// The command being run, so that every message names it: "fernwick-cli
// check" once set, "fernwick-cli" before.
void setCommandName(const std::string& name);
const std::string& messagePrefix();

}  // namespace fernwick
