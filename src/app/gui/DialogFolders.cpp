/*
 * Chooses the starting folder of a file dialog and stores the folder of the last chosen file, both
 * under the same key for the file kind. Settings are opened afresh for each call, so nothing is
 * cached between them.
 */
#include "app/gui/DialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace fernwick {

namespace {

QString key(FileKind kind) {
    switch (kind) {
    case FileKind::Designs: return QStringLiteral("folders/designs");
    case FileKind::Images: return QStringLiteral("folders/images");
    case FileKind::Exports: return QStringLiteral("folders/exports");
    }
    return {};
}

// An INI file in the user's configuration folder on every platform, so that
// tests can point all of it elsewhere with QSettings::setPath.
struct Settings : QSettings {
    Settings() : QSettings(QSettings::IniFormat, QSettings::UserScope, "fernwick", "fernwick") {}
};

}  // namespace

QString DialogFolders::folderFor(FileKind kind, const QString& designFile) {
    const QString designFolder = designFile.isEmpty() ? QString() : QFileInfo(designFile).absolutePath();
    // Listed by priority; the loop takes the first that exists.
    const QString candidates[] = {
        Settings().value(key(kind)).toString(),
        designFolder,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
    };
    for (const QString& folder : candidates) {
        // An empty path must be skipped first, because QDir takes it as the working folder, which
        // exists.
        if (!folder.isEmpty() && QDir(folder).exists()) return folder;
    }
    return QDir::homePath();
}

void DialogFolders::remember(FileKind kind, const QString& chosenFile) {
    Settings().setValue(key(kind), QFileInfo(chosenFile).absolutePath());
}

}  // namespace fernwick
