/*
 * Checks the target folder before a save is accepted. When it is missing, the user is warned and
 * Qt's accept is not called, so the dialog stays open.
 */
#include "app/gui/FileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace fernwick {

void FileDialog::accept() {
    if (acceptMode() == AcceptSave) {
        const QStringList files = selectedFiles();
        const QFileInfo chosen(files.isEmpty() ? QString() : files.first());
        // A name that is itself a folder goes on to Qt's own handling.
        if (!files.isEmpty() && !chosen.isDir() && !QDir(chosen.absolutePath()).exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The folder does not exist:\n%1\nChoose a folder that exists.")
                                     .arg(QDir::toNativeSeparators(chosen.absolutePath())));
            return;
        }
    }
    QFileDialog::accept();
}

}  // namespace fernwick
