#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "ModalWatch.h"
#include "app/gui/QtPrompts.h"

using namespace fernwick;

namespace {

const std::vector<FileFilter> kImageFilters = {
    {"Bitmap image", "*.bmp"}, {"JPEG image", "*.jpg"}, {"GIF image", "*.gif"}, {"PNG image", "*.png"}};

}  // namespace

class QtPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void errorIsAWarningBoxWithOneOkButton();
    void openDialogListsFiltersAndReportsTheChoice();
    void cancelledDialogChangesNothing();
    void openAcceptsOnlyExistingFilesAndSaveAsksBeforeReplacing();
};

void QtPromptsTest::errorIsAWarningBoxWithOneOkButton() {
    QWidget owner;
    QtPrompts prompts(&owner);
    QString caption, text;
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
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");  // as the Open button does
    });
    int selected = 2;
    std::string path = "unchanged";
    QVERIFY(prompts.askOpenPath(kImageFilters, selected, path));
    QVERIFY(seen);
    QCOMPARE(filters, QStringList({"Bitmap image (*.bmp)", "JPEG image (*.jpg)", "GIF image (*.gif)",
                                   "PNG image (*.png)"}));
    QCOMPARE(initial, QString("JPEG image (*.jpg)"));
    QCOMPARE(selected, 4);
    QCOMPARE(QString::fromStdString(path), file);
}

void QtPromptsTest::cancelledDialogChangesNothing() {
    QtPrompts prompts(nullptr);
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
        const bool ok = save ? prompts.askSavePath(filters, selected, path) : prompts.askOpenPath(filters, selected, path);
        QVERIFY(seen);
        // "All" lists every file, also names without a dot such as "oak".
        QCOMPARE(shown, QStringList({"Tree files (*.tree)", "All (*)"}));
        QVERIFY(!ok);
        QCOMPARE(selected, 1);
        QCOMPARE(path, std::string("unchanged"));
    }
}

void QtPromptsTest::openAcceptsOnlyExistingFilesAndSaveAsksBeforeReplacing() {
    QtPrompts prompts(nullptr);
    for (bool save : {false, true}) {
        QFileDialog::FileMode mode = QFileDialog::Directory;
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
        bool confirms = false, native = true, seen = false;
        ModalWatch<QFileDialog> watch([&](QFileDialog* dialog) {
            seen = true;
            mode = dialog->fileMode();
            accept = dialog->acceptMode();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            dialog->reject();
        });
        int selected = 1;
        std::string path;
        const std::vector<FileFilter> filters = {{"Tree files", "*.tree"}};
        if (save)
            prompts.askSavePath(filters, selected, path);
        else
            prompts.askOpenPath(filters, selected, path);
        QVERIFY(seen);
        QVERIFY(!native);
        QCOMPARE(accept, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(mode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (save) QVERIFY(confirms);
    }
}

QTEST_MAIN(QtPromptsTest)
#include "test_mainprompts.moc"
