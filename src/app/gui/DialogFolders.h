#pragma once

#include <QString>

#include "safewrite/Prompts.h"

namespace fernwick {

// The folder each kind of file dialog opens in: the one its last accepted
// file was in, kept in the user's settings so that it outlives the run.
class DialogFolders {
public:
    // The remembered folder when it still exists, else the working folder.
    static QString folderFor(FileKind kind);
    static void remember(FileKind kind, const QString& chosenFile);
};

}  // namespace fernwick
