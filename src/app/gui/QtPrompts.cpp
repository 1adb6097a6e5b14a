/*
 * Puts the program's questions to the user in modal Qt dialogs and hands the answers back as plain
 * values. Opening and saving share askPath, which differs only in the dialog's mode. An accepted
 * path updates the folder remembered for its kind and, for a design, designFile_, which later
 * dialogs use as a fallback folder. A cancelled one changes neither.
 */
#include "app/gui/QtPrompts.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/gui/DialogFolders.h"
#include "app/gui/FileDialog.h"
#include "session/DesignSession.h"

namespace fernwick {

void QtPrompts::showError(const std::string& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), QString::fromStdString(message),
                    QMessageBox::Ok, owner_);
    box.exec();
}

// No is the default button and also what Esc gives, so only a deliberate Yes lets the file be
// replaced.
bool QtPrompts::confirmReplace(const std::string& path) {
    const QMessageBox::StandardButton answer = QMessageBox::question(
        owner_, QStringLiteral("Fernwick"),
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QString::fromStdString(path)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

SaveChangesAnswer QtPrompts::askSaveChanges() {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Fernwick"), QString::fromUtf8(DesignSession::kSaveChangesQuestion),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner_);
    // Enter answers Save, so a hasty key press does not throw the changes away.
    box.setDefaultButton(QMessageBox::Save);
    // Some platform themes name the buttons otherwise; the question names these.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Discard"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Save)) return SaveChangesAnswer::Save;
    if (box.clickedButton() == box.button(QMessageBox::Discard)) return SaveChangesAnswer::Discard;
    return SaveChangesAnswer::Cancel;  // also Esc and the close box
}

// Keeps one entry per filter in the given order, because askPath turns positions in this list into
// filter numbers.
QStringList QtPrompts::nameFilters(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& f : filters) {
        // "*.*" means every file; Qt would list only names that have a dot.
        const std::string pattern = f.pattern == "*.*" ? "*" : f.pattern;
        // Both places are filled in one pass, so a "%2" inside the filter's text is left as it is.
        list << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.text), QString::fromStdString(pattern));
    }
    return list;
}

bool QtPrompts::askOpenPath(FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                            std::string& path) {
    return askPath(false, kind, filters, selectedFilter, path);
}

bool QtPrompts::askSavePath(FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                            std::string& path) {
    return askPath(true, kind, filters, selectedFilter, path);
}

// path and selectedFilter are written only when a file was accepted; on false both keep the
// caller's values.
bool QtPrompts::askPath(bool save, FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                        std::string& path) {
    FileDialog dialog(owner_);
    // Qt would start where any dialog was last; each kind has its own folder.
    dialog.setDirectory(DialogFolders::folderFor(kind, designFile_));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save asks before replacing a file (Qt's default); open takes only files that exist.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList names = nameFilters(filters);
    dialog.setNameFilters(names);
    // Filter numbers count from 1, so 2 selects names[1]. A number outside the list, such as 0,
    // leaves the dialog's own initial choice.
    if (selectedFilter >= 1 && selectedFilter <= names.size()) dialog.selectNameFilter(names[selectedFilter - 1]);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return false;
    // The path is handed over as UTF-8, the encoding fromStdString expects when it comes back
    // through setDesignFile or confirmReplace.
    path = files.first().toStdString();
    DialogFolders::remember(kind, files.first());
    if (kind == FileKind::Designs) designFile_ = files.first();
    // Back to counting from 1: the second filter is found at index 1 and reported as 2. Of two
    // identical entries the first is reported, and a filter not found leaves the caller's number
    // alone.
    const int chosen = names.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) selectedFilter = chosen + 1;
    return true;
}

}  // namespace fernwick
