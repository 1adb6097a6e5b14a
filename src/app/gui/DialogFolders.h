#pragma once

#include <QString>

#include "safewrite/Prompts.h"

namespace fernwick {

// The folder each kind of file dialog opens in: the one its last accepted
// file was in, kept in the user's settings so that it outlives the run.
class DialogFolders {
public:
    // The remembered folder when it still exists; else the folder of
    // designFile (the design being worked on, when there is one); else the
    // user's documents folder; else the home folder. Never the working
    // folder, which for a program started from a menu is anywhere.
    static QString folderFor(FileKind kind, const QString& designFile = QString());
    static void remember(FileKind kind, const QString& chosenFile);
};

}  // namespace fernwick
