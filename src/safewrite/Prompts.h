#pragma once

#include <string>
#include <vector>

namespace fernwick {

struct FileFilter {
    std::string text;     // "Tree files"
    std::string pattern;  // "*.tree"
};

// What a file dialog is for; each kind opens in the folder last used for it.
enum class FileKind { Designs, Images, Exports };

// The answers to "Save changes to the design?".
enum class SaveChangesAnswer { Save, Discard, Cancel };

// Message boxes and file dialogs, reached through one interface so that
// tests (and the command-line tool) can answer them without a person.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal box with the caption "Error" and an OK button.
    virtual void showError(const std::string& message) = 0;

    // Open and save dialogs. selectedFilter is 1-based: the filter selected
    // at first going in, the one selected when the dialog closed coming out.
    // False when the user cancels. The save dialog asks before replacing an
    // existing file; the open dialog accepts only existing files.
    virtual bool askOpenPath(FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                             std::string& path) = 0;
    virtual bool askSavePath(FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                             std::string& path) = 0;

    // Asked when a save name completed with an extension after the dialog
    // closed names a file that exists: the dialog asked only about the name as
    // typed. True replaces it.
    virtual bool confirmReplace(const std::string& path) {
        (void)path;
        return true;
    }

    // Asked before a design with unsaved changes would be thrown away. Without
    // a person to answer nothing is thrown away.
    virtual SaveChangesAnswer askSaveChanges() { return SaveChangesAnswer::Cancel; }
};

}  // namespace fernwick
