/*
 * Replaces the user's dialogs with answers queued beforehand, so code that asks for paths or
 * confirmation runs unattended. A test fills the queues, runs the code, and then inspects the
 * recorded questions, dialogs and errors. Open and save dialogs draw from the same queue, so
 * answers must be queued in the order the dialogs will appear.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "safewrite/Prompts.h"

namespace fernwick {

// Answers the dialogs from a queue and records every error shown.
class ScriptedPrompts : public Prompts {
public:
    struct Answer {
        bool accept;
        std::string path;
        int filter;  // 1-based filter selected when the dialog closes; 0 keeps the initial one
    };

    void showError(const std::string& message) override { errors.push_back(message); }
    bool askOpenPath(FileKind kind, const std::vector<FileFilter>& filters, int& selected,
                     std::string& path) override {
        return answer(kind, filters, selected, path, openDialogs);
    }
    bool askSavePath(FileKind kind, const std::vector<FileFilter>& filters, int& selected,
                     std::string& path) override {
        return answer(kind, filters, selected, path, saveDialogs);
    }

    bool confirmReplace(const std::string& path) override {
        replaceQuestions.push_back(path);
        if (replaceAnswers.empty()) return true;
        const bool yes = replaceAnswers.front();
        replaceAnswers.pop_front();
        return yes;
    }

    SaveChangesAnswer askSaveChanges() override {
        ++saveChangesQuestions;
        if (saveChangesAnswers.empty()) return SaveChangesAnswer::Discard;
        const SaveChangesAnswer a = saveChangesAnswers.front();
        saveChangesAnswers.pop_front();
        return a;
    }

    // When this runs empty, further path dialogs count as cancelled.
    std::deque<Answer> answers;
    std::deque<SaveChangesAnswer> saveChangesAnswers;  // empty: discard
    int saveChangesQuestions = 0;
    std::deque<bool> replaceAnswers;  // empty: replace
    std::vector<std::string> replaceQuestions;
    std::vector<std::string> errors;
    // What each dialog was shown with: its kind, the filters and the filter selected at first.
    struct Shown {
        std::vector<FileFilter> filters;
        int initialFilter;
        FileKind kind;
    };
    std::vector<Shown> openDialogs;
    std::vector<Shown> saveDialogs;

private:
    bool answer(FileKind kind, const std::vector<FileFilter>& filters, int& selected, std::string& path,
                std::vector<Shown>& log) {
        // Logged before anything is answered, so selected still holds the caller's initial filter
        // and cancelled dialogs are recorded too.
        log.push_back({filters, selected, kind});
        if (answers.empty()) return false;
        // Copied, because pop_front destroys the element that front refers to.
        const Answer a = answers.front();
        answers.pop_front();
        // A refusal uses up its answer but leaves path and selected as the caller set them.
        if (!a.accept) return false;
        path = a.path;
        if (a.filter != 0) selected = a.filter;
        return true;
    }
};

}  // namespace fernwick
