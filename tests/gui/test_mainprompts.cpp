/*
 * Puts the real message boxes and file dialogs of QtPrompts on the screen and checks what they
 * show, what they hand back and which folder they open in. A test sets up a ModalWatch, then calls
 * a prompt; the watch's callback gets the dialog, copies out what is to be checked and closes it,
 * which lets the prompt return. The comparisons follow after that, on the copies. The tests share
 * one settings folder, chosen before the first of them runs, so a folder remembered in one test is
 * still on record in the next.
 */
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "ModalWatch.h"
#include "app/gui/QtPrompts.h"

using namespace fernwick;

namespace {

// The position in this list, counted from 1, is the number a prompt takes and gives back as the
// selected filter: 2 is the JPEG entry, 4 the PNG entry.
const std::vector<FileFilter> kImageFilters = {
    {"Bitmap image", "*.bmp"}, {"JPEG image", "*.jpg"}, {"GIF image", "*.gif"}, {"PNG image", "*.png"}};

}  // namespace

// QtTest runs the private slots in the order they are declared. settingsFolder is a member so that
// it outlives them all; its files are removed with the test object.
class QtPromptsTest : public QObject {
    Q_OBJECT
    QTemporaryDir settingsFolder;

private slots:
    // The folders the dialogs remember go to a settings file of the test's own.
    void initTestCase() {
        QVERIFY(settingsFolder.isValid());
        // The path counts for QSettings objects made afterwards, so this has to come before the
        // first prompt touches its settings. QtTest calls initTestCase ahead of the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    }
    void errorIsAWarningBoxWithOneOkButton();
    void openDialogListsFiltersAndReportsTheChoice();
    void cancelledDialogChangesNothing();
    void openAcceptsOnlyExistingFilesAndSaveAsksBeforeReplacing();
    void saveChangesOffersSaveDiscardAndCancel();
    void eachKindOpensWhereItWasLastUsedAcrossRuns();
    void saveRefusesANameInAMissingFolderAndStaysOpen();
    void aKindNotUsedYetOpensBesideTheDesignElseInTheDocuments();
};

// Types the name into the dialog's name box, as a user does. selectFile()
// leaves the box alone once it has the focus, which a dialog just shown
// may already have given it: the accept that follows then sees no name.
static void typeFileName(QFileDialog* dialog, const QString& file) {
    // This is the object name Qt gives the name box of its own file dialog. A native dialog has no
    // such child, so the lookup depends on the prompts using the Qt one.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    // A failed check returns from this helper alone; the callback that called it still goes on to
    // accept the dialog.
    QVERIFY(name);
    name->setText(file);
}

// The callback stores what it reads and the checks wait until showError() has returned: a check
// failing inside the callback would leave the callback, not the test, and the box would stay open.
void QtPromptsTest::errorIsAWarningBoxWithOneOkButton() {
    QWidget owner;
    QtPrompts prompts(&owner);
    QString caption, text;
    // The starting values here differ from the expected ones, so a box that was not read cannot
    // pass.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QWidget* parent = nullptr;
    bool seen = false;
    ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        seen = true;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        parent = box->parentWidget();
        // Clicking the button is what closes the box and lets showError() below return.
        box->button(QMessageBox::Ok)->click();
    });
    prompts.showError("Cannot open file: \"/tmp/x y.tree\"");
    QVERIFY(seen);
    QCOMPARE(caption, QString("Error"));
    QCOMPARE(text, QString("Cannot open file: \"/tmp/x y.tree\""));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons, 1);
    QCOMPARE(parent, &owner);
}

void QtPromptsTest::openDialogListsFiltersAndReportsTheChoice() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("bark two.png");
    {
        // The inner scope closes the file before the dialog opens. It has to exist on disk, since
        // an open dialog refuses a name it cannot find.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QtPrompts prompts(nullptr);
    QStringList filters;
    QString initial;
    bool seen = false;
    ModalWatch<QFileDialog> watch([&](QFileDialog* dialog) {
        seen = true;
        filters = dialog->nameFilters();
        initial = dialog->selectedNameFilter();
        dialog->selectNameFilter("PNG image (*.png)");
        dialog->setDirectory(dir.path());
        typeFileName(dialog, file);
        // accept() is protected in QFileDialog, so it is reached by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");  // as the Open button does
    });
    // Goes in as 2 and must come back as 4: the dialog has to start on the second filter, JPEG,
    // and the callback then switches it to the fourth, PNG. The path's old text must be replaced.
    int selected = 2;
    std::string path = "unchanged";
    QVERIFY(prompts.askOpenPath(FileKind::Images, kImageFilters, selected, path));
    QVERIFY(seen);
    QCOMPARE(filters, QStringList({"Bitmap image (*.bmp)", "JPEG image (*.jpg)", "GIF image (*.gif)",
                                   "PNG image (*.png)"}));
    QCOMPARE(initial, QString("JPEG image (*.jpg)"));
    QCOMPARE(selected, 4);
    QCOMPARE(QString::fromStdString(path), file);
}

void QtPromptsTest::cancelledDialogChangesNothing() {
    QtPrompts prompts(nullptr);
    // The first round takes the open dialog, the second the save dialog; both must leave the
    // caller's variables as they were.
    for (bool save : {false, true}) {
        bool seen = false;
        QStringList shown;
        ModalWatch<QFileDialog> watch([&](QFileDialog* dialog) {
            seen = true;
            shown = dialog->nameFilters();
            dialog->reject();
        });
        int selected = 1;
        std::string path = "unchanged";
        const std::vector<FileFilter> filters = {{"Tree files", "*.tree"}, {"All", "*.*"}};
        const bool ok = save ? prompts.askSavePath(FileKind::Designs, filters, selected, path)
                              : prompts.askOpenPath(FileKind::Designs, filters, selected, path);
        QVERIFY(seen);
        // "All" lists every file, also names without a dot such as "oak".
        QCOMPARE(shown, QStringList({"Tree files (*.tree)", "All (*)"}));
        // Cancelling is reported by the return value alone. The filter number stays 1 and the path
        // keeps its text, so a caller may go on using both.
        QVERIFY(!ok);
        QCOMPARE(selected, 1);
        QCOMPARE(path, std::string("unchanged"));
    }
}

void QtPromptsTest::openAcceptsOnlyExistingFilesAndSaveAsksBeforeReplacing() {
    QtPrompts prompts(nullptr);
    for (bool save : {false, true}) {
        // Directory is the mode neither dialog should have, so the later comparison fails if the
        // callback did not run.
        QFileDialog::FileMode mode = QFileDialog::Directory;
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
        bool confirms = false, native = true, seen = false;
        ModalWatch<QFileDialog> watch([&](QFileDialog* dialog) {
            seen = true;
            mode = dialog->fileMode();
            accept = dialog->acceptMode();
            // Both options are negative ones, hence the inversion: confirms is true when Qt's
            // question before overwriting has not been switched off.
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            dialog->reject();
        });
        int selected = 1;
        std::string path;
        const std::vector<FileFilter> filters = {{"Tree files", "*.tree"}};
        if (save)
            prompts.askSavePath(FileKind::Designs, filters, selected, path);
        else
            prompts.askOpenPath(FileKind::Designs, filters, selected, path);
        QVERIFY(seen);
        QVERIFY(!native);
        QCOMPARE(accept, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(mode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The overwrite question matters to the save dialog alone, so the open round leaves this
        // value unchecked.
        if (save) QVERIFY(confirms);
    }
}


void QtPromptsTest::saveChangesOffersSaveDiscardAndCancel() {
    QWidget owner;
    QtPrompts prompts(&owner);
    // Three rows press a button; the fourth closes the box with Escape, which must count as Cancel
    // and not as Discard, or a stray key would lose the design.
    const struct {
        QMessageBox::StandardButton press;  // NoButton: Escape
        SaveChangesAnswer answer;
    } cases[] = {
        {QMessageBox::Save, SaveChangesAnswer::Save},
        {QMessageBox::Discard, SaveChangesAnswer::Discard},
        {QMessageBox::Cancel, SaveChangesAnswer::Cancel},
        {QMessageBox::NoButton, SaveChangesAnswer::Cancel},
    };
    for (const auto& c : cases) {
        QString text;
        QStringList buttons;
        bool saveIsDefault = false;
        ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
            text = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            saveIsDefault = box->defaultButton() == box->button(QMessageBox::Save);
            // There is no button to look up for NoButton, so this row sends the key to the box
            // itself.
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        QCOMPARE(prompts.askSaveChanges(), c.answer);
        QCOMPARE(text, QString("Save changes to the design?"));
        // Sorted because the order in which the box lists its buttons is not part of what is
        // checked.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "Discard", "Save"}));
        QVERIFY(saveIsDefault);
    }
}

// Answers the next file dialog: notes the folder it opened in, then accepts
// file, or cancels when file is empty.
static std::unique_ptr<ModalWatch<QFileDialog>> answerFileDialog(QString& openedIn, const QString& file) {
    // openedIn is held by reference and must outlive the watch; file is copied. The pointer lets a
    // caller put a new watch in the same variable for the next dialog.
    return std::make_unique<ModalWatch<QFileDialog>>([&openedIn, file](QFileDialog* dialog) {
        openedIn = dialog->directory().absolutePath();
        if (file.isEmpty()) return dialog->reject();
        typeFileName(dialog, file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void QtPromptsTest::eachKindOpensWhereItWasLastUsedAcrossRuns() {
    QTemporaryDir designs, images;
    // The design must be a real file because it is opened. The picture below is a save target in
    // an existing folder, so it needs no file and raises no overwrite question.
    QFile tree(designs.filePath("oak.tree"));
    QVERIFY(tree.open(QIODevice::WriteOnly));
    tree.close();
    const std::vector<FileFilter> filters = {{"All", "*.*"}};
    int selected = 1;
    std::string path;
    QString openedIn;
    {
        // The inner scope stands for one run of the program. When it ends, this object and all it
        // holds are gone, so nextRun can learn the folders from the settings alone.
        QtPrompts run(nullptr);
        auto watch = answerFileDialog(openedIn, tree.fileName());
        QVERIFY(run.askOpenPath(FileKind::Designs, filters, selected, path));
        // The new watch is built before the assignment destroys the old one, so two exist for a
        // moment.
        watch = answerFileDialog(openedIn, images.filePath("shot.png"));
        QVERIFY(run.askSavePath(FileKind::Exports, filters, selected, path));
        // A cancelled dialog remembers nothing.
        watch = answerFileDialog(openedIn, QString());
        QVERIFY(!run.askOpenPath(FileKind::Images, filters, selected, path));
    }
    QtPrompts nextRun(nullptr);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Designs was used by the open dialog but is asked about here through the save dialog: the
    // folder belongs to the kind, not to the dialog. Images was cancelled above, so it must fall
    // back on the documents folder, or on home where there is none. In a full run an earlier test
    // picked an image in a temporary folder, deleted since, which must not be offered either.
    const struct {
        FileKind kind;
        bool save;
        QString folder;
    } cases[] = {
        {FileKind::Designs, true, designs.path()},
        {FileKind::Exports, true, images.path()},
        {FileKind::Images, false, !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath()},
    };
    for (const auto& c : cases) {
        // Emptied so that the folder of the previous row cannot pass for this one.
        openedIn.clear();
        const auto watch = answerFileDialog(openedIn, QString());
        if (c.save)
            nextRun.askSavePath(c.kind, filters, selected, path);
        else
            nextRun.askOpenPath(c.kind, filters, selected, path);
        QCOMPARE(openedIn, QDir(c.folder).absolutePath());
    }
    // Shows that the settings went below the folder set in initTestCase and not into the user's
    // own.
    QVERIFY(QFile::exists(settingsFolder.filePath("fernwick/fernwick.ini")));
}

void QtPromptsTest::saveRefusesANameInAMissingFolderAndStaysOpen() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("no such folder/oak.tree");
    const QString good = dir.filePath("oak.tree");
    QString warning;
    bool openAtWarning = false, openAfter = false;
    ModalWatch<QFileDialog> watch([&](QFileDialog* dialog) {
        // Must be queued before accept() is called below: that call does not return while the
        // warning box is open, and the timer fires in the box's own event loop. The dialog pointer
        // is copied because it is a parameter of the callback; the captured locals outlive both.
        QTimer::singleShot(0, [&, dialog] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a box the timer does nothing, and the test fails later on the empty warning.
            if (!box) return;
            warning = box->text();
            openAtWarning = dialog->isVisible();
            box->accept();
        });
        // Typed as a user types a name, then the Save button.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return dialog->reject();
        name->setText(missing);
        QMetaObject::invokeMethod(dialog, "accept");
        // Read after the warning has been closed: the refused name must leave the dialog open for
        // another try. The second accept, with a name in an existing folder, is the one that ends
        // it.
        openAfter = dialog->isVisible();
        name->setText(good);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QtPrompts prompts(nullptr);
    int selected = 1;
    std::string path;
    QVERIFY(prompts.askSavePath(FileKind::Designs, {{"Tree files", "*.tree"}}, selected, path));
    QVERIFY(warning.contains(QDir::toNativeSeparators(dir.filePath("no such folder"))));
    QVERIFY(openAtWarning);
    QVERIFY(openAfter);
    QCOMPARE(QString::fromStdString(path), good);
}

// A home of the test's own, with the working folder elsewhere: a dialog that
// fell back on the working folder would show it.
void QtPromptsTest::aKindNotUsedYetOpensBesideTheDesignElseInTheDocuments() {
    // Four separate folders, so the path a dialog opens in tells which rule picked it.
    QTemporaryDir home, config, working, designs;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldWorking = QDir::currentPath();
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());  // no user-dirs.dirs: Documents under home
    QDir::setCurrent(working.path());
    QVERIFY(QDir(home.path()).mkdir("Documents"));

    const std::vector<FileFilter> filters = {{"All", "*.*"}};
    int selected = 1;
    std::string path;
    QString openedIn;
    // Opens the export dialog, notes its folder and cancels. Cancelling matters: an accepted file
    // would be remembered and decide the folder for the calls that follow. In a full run an
    // earlier test has saved an export into a temporary folder; that folder is gone by now and
    // must be passed over.
    auto opened = [&](QtPrompts& prompts) {
        openedIn.clear();
        const auto watch = answerFileDialog(openedIn, QString());
        prompts.askSavePath(FileKind::Exports, filters, selected, path);  // nothing remembered for exports
        return openedIn;
    };
    QtPrompts prompts(nullptr);
    const QString documents = opened(prompts);
    prompts.setDesignFile(designs.filePath("oak.tree").toStdString());
    const QString besideDesign = opened(prompts);
    // An empty name takes the design away again, so the last call falls past it. With Documents
    // removed as well, home is what remains.
    prompts.setDesignFile("");
    QVERIFY(QDir(home.path()).rmdir("Documents"));
    const QString noDocuments = opened(prompts);

    // The working folder and the environment belong to the whole process, so they are put back
    // before the comparisons: a failing one leaves the function at once.
    QDir::setCurrent(oldWorking);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(documents, QDir(home.filePath("Documents")).absolutePath());
    QCOMPARE(besideDesign, QDir(designs.path()).absolutePath());
    QCOMPARE(noDocuments, QDir(home.path()).absolutePath());
}

QTEST_MAIN(QtPromptsTest)
#include "test_mainprompts.moc"
