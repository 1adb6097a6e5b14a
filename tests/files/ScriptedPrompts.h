#pragma once

#include <string>
#include <vector>

#include "files/Prompts.h"

namespace fernwick {

// Answers the dialogs from a script and records what was asked and shown.
class ScriptedPrompts : public Prompts {
public:
    void showError(const std::string& message) override { errors.push_back(message); }

    bool askOpenPath(const std::vector<FileFilter>& filters, int& selectedFilter, std::string& path) override {
        return answer(filters, selectedFilter, path);
    }
    bool askSavePath(const std::vector<FileFilter>& filters, int& selectedFilter, std::string& path) override {
        return answer(filters, selectedFilter, path);
    }

    // The next dialog's answer: cancel, or path with the filter selected at close.
    bool accept = true;
    std::string answerPath;
    int answerFilter = 0;  // 0 keeps the filter the caller selected

    std::vector<std::string> errors;
    std::vector<FileFilter> askedFilters;
    int askedSelectedFilter = 0;
    int dialogs = 0;

private:
    bool answer(const std::vector<FileFilter>& filters, int& selectedFilter, std::string& path) {
        ++dialogs;
        askedFilters = filters;
        askedSelectedFilter = selectedFilter;
        if (!accept) return false;
        if (answerFilter) selectedFilter = answerFilter;
        path = answerPath;
        return true;
    }
};

}  // namespace fernwick
