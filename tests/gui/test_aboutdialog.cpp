/*
 * Checks the About dialog both alone and as the main window opens it. The first two tests show the
 * dialog without blocking and read its widgets directly. The tests that end it need a modal loop,
 * so they set up a ModalWatch beforehand, whose callback acts on the box while the loop runs;
 * results are checked once the loop has returned.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "ModalWatch.h"
#include "ScriptedPrompts.h"
#include "session/HelpText.h"
#include "app/TreeApp.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/GlWidget.h"
#include "app/gui/MainWindow.h"
#include "model/TreeModel.h"

using namespace fernwick;

class AboutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleVersionAndTheWholeHelp();
    void textCanBeSelectedButNotChanged();
    void everyWayOutEndsIt_data();
    void everyWayOutEndsIt();
    void f1OpensItFromTheMainWindow();
};

void AboutDialogTest::showsTitleVersionAndTheWholeHelp() {
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("About"));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    QVERIFY(labels.contains("Fernwick"));
    QVERIFY(labels.contains("version:"));
    QCOMPARE(dialog.versionLabel()->text(), QString("1.0"));
    QVERIFY(!dialog.windowIcon().isNull());

    // The edit shows every line of the help, with its breaks and no stray CR.
    const QString shown = dialog.helpView()->toPlainText();
    // The help text separates its lines with CRLF while toPlainText() gives bare \n, so each side
    // is split by its own separator. The text ends in a line break, so both lists end with an
    // empty entry, which the block count below includes too.
    const QStringList expectedLines = QString::fromLatin1(kHelpText).split("\r\n");
    QCOMPARE(shown.split('\n'), expectedLines);
    QVERIFY(shown.endsWith("About: this window.\n"));
    QCOMPARE(dialog.helpView()->document()->blockCount(), expectedLines.size());

    QVERIFY(dialog.okButton()->isDefault());
    QCOMPARE(dialog.focusWidget(), dialog.okButton());
    // OK and Cancel sit side by side under the text, which fills the dialog's width.
    QVERIFY(dialog.okButton()->geometry().top() > dialog.helpView()->geometry().bottom());
    QVERIFY(dialog.okButton()->geometry().right() < dialog.cancelButton()->geometry().left());
    // Integer arithmetic: in a dialog 500 pixels wide the text must be wider than 450.
    QVERIFY(dialog.helpView()->width() > dialog.width() * 9 / 10);
}

void AboutDialogTest::textCanBeSelectedButNotChanged() {
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPlainTextEdit* help = dialog.helpView();
    const QString before = help->toPlainText();
    help->setFocus();
    QTest::keyClick(help, Qt::Key_A, Qt::ControlModifier);
    // Only the sizes are compared: selectedText() puts U+2029 where toPlainText() has \n, one
    // character for one, so equal lengths mean that Ctrl+A took everything.
    QCOMPARE(help->textCursor().selectedText().size(), before.size());
    QTest::keyClicks(help, "xyz");
    // The whole text is still selected here, so in an editable view the first typed key would
    // already have replaced it all.
    QTest::keyClick(help, Qt::Key_Delete);
    QTest::keyClick(help, Qt::Key_Backspace);
    QCOMPARE(help->toPlainText(), before);
    QVERIFY(help->verticalScrollBar()->maximum() > 0);
}

// Qt Test runs everyWayOutEndsIt() once for each row here, pairing the two by the _data suffix.
// The number in "way" picks the case in that test's switch.
void AboutDialogTest::everyWayOutEndsIt_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << 0 << int(QDialog::Accepted);
    QTest::newRow("OK") << 1 << int(QDialog::Accepted);
    QTest::newRow("Esc") << 2 << int(QDialog::Rejected);
    QTest::newRow("Cancel") << 3 << int(QDialog::Rejected);
    QTest::newRow("close button") << 4 << int(QDialog::Rejected);
}

void AboutDialogTest::everyWayOutEndsIt() {
    QFETCH(int, way);
    QFETCH(int, result);
    AboutDialog dialog;
    bool ranOut = false;
    // Must exist before exec(), which blocks until the dialog has ended.
    ModalWatch<AboutDialog> watch([&](AboutDialog*) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        switch (way) {
        case 0: QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); break;
        case 1: QTest::mouseClick(dialog.okButton(), Qt::LeftButton); break;
        case 2: QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape); break;
        case 3: QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton); break;
        case 4: dialog.close(); break;
        }
        // A failing QVERIFY in the callback returns from the lambda only, so the flag tells the
        // outer test whether the callback got to its end.
        ranOut = true;
    });
    QCOMPARE(dialog.exec(), result);
    QVERIFY(ranOut);
}

void AboutDialogTest::f1OpensItFromTheMainWindow() {
    auto model = std::make_unique<TreeModel>();
    TreeApp app(*model);
    ScriptedPrompts prompts;
    MainWindow window(app, &prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Tests may share one display: make this window the active one for Qt.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    const TreeParams before = model->appliedParams;

    // Both start with values that fail the checks below, so a key press that opens no box can't
    // pass.
    QString title;
    bool modal = false;
    ModalWatch<> watch([&](QWidget* box) {
        title = box->windowTitle();
        modal = qobject_cast<AboutDialog*>(box) != nullptr && box->parentWidget() == &window;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::keyClick(window.glWidget(), Qt::Key_F1);  // returns when the box has ended
    QCOMPARE(title, QString("About"));
    QVERIFY(modal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Neither F1 nor the Esc that ends the box may change the design; two of its parameters stand
    // for the rest.
    QCOMPARE(model->appliedParams.leafSize, before.leafSize);
    QCOMPARE(model->appliedParams.showLeaves, before.showLeaves);
    QVERIFY(prompts.errors.empty());
}

QTEST_MAIN(AboutDialogTest)
#include "test_aboutdialog.moc"
