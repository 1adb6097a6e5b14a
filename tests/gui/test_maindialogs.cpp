// The main window opens the editors' dialogs over itself, and edits made in
// them reach the tree while they are open.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "ModalWatch.h"
#include "ScriptedPrompts.h"
#include "app/TreeApp.h"
#include "app/gui/GlWidget.h"
#include "app/gui/MainWindow.h"
#include "editors/AdvancedPropertiesDialog.h"
#include "editors/CurveControl.h"
#include "model/DistributionTables.h"

using namespace fernwick;

namespace {

// Ampersands mark keyboard shortcuts in button labels. They are removed from a copy of the text,
// so Cancel matches &Cancel as well. Returns null when nothing matches.
QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text().remove('&') == text) return b;
    }
    return nullptr;
}

// Runs check on the modal dialog once the window's event loop shows it.
std::unique_ptr<ModalWatch<>> whenModalOpens(std::function<void(QWidget*)> check) {
    return std::make_unique<ModalWatch<>>(std::move(check));
}

}  // namespace

// One window and one model serve all tests of the class, so each test has to leave the design as
// it found it.
class MainDialogsTest : public QObject {
    Q_OBJECT
    TreeModel model;
    // Built from model, so model has to be declared first. The window is given this and prompts,
    // and cleanupTestCase deletes it before either is destroyed.
    TreeApp app{model};
    ScriptedPrompts prompts;
    MainWindow* window = nullptr;

private slots:
    void initTestCase() {
        window = new MainWindow(app, &prompts);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // The keys must reach this window even when other tests share the display.
    void init() {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    void cleanupTestCase() { delete window; }

    void curveDialogEditsTheTreeLiveAndCancelPutsItBack() {
        const ParamCurve before = app.curvePairs()[0].weibull;
        // A copy of the built table, to tell that an edit goes beyond the curve points into the
        // applied parameters, and that Cancel undoes both.
        const DistributionTable tableBefore = model.appliedParams.strandTable;
        bool seenLive = false;
        QString title;
        const auto watch = whenModalOpens([&](QWidget* dialog) {
            title = dialog->windowTitle();
            QList<CurveControl*> controls = dialog->findChildren<CurveControl*>();
            QCOMPARE(controls.size(), 2);
            // The order of findChildren says nothing about the layout, so the controls are sorted
            // by position; the Weibull editor is the right-hand one.
            std::sort(controls.begin(), controls.end(),
                      [](CurveControl* a, CurveControl* b) { return a->x() < b->x(); });
            CurveControl* weibull = controls[1];
            const int h = weibull->height();
            // The first point of the flat Weibull curve sits at the left edge, half way up.
            QTest::mousePress(weibull, Qt::LeftButton, {}, QPoint(1, h / 2));
            // Going from h / 2 to h / 4 raises the first point from 0.5 to about 0.75.
            QTest::mouseMove(weibull, QPoint(1, h / 4));
            QTest::mouseRelease(weibull, Qt::LeftButton, {}, QPoint(1, h / 4));
            QCoreApplication::processEvents();  // the control's notifications are queued
            // Read while the dialog is still open, since Cancel puts both back.
            seenLive = app.curvePairs()[0].weibull != before &&
                       std::memcmp(&tableBefore, &model.appliedParams.strandTable, sizeof tableBefore) != 0;
            buttonNamed(dialog, "Cancel")->click();
        });
        // The key opens the modal dialog and the call returns only when that has closed, so the
        // lambda has run by the next line.
        QTest::keyClick(window->glWidget(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(title, QString("Design distribution curve for strands"));
        QVERIFY(seenLive);
        QVERIFY(app.curvePairs()[0].weibull == before);
        QVERIFY(std::memcmp(&tableBefore, &model.appliedParams.strandTable, sizeof tableBefore) == 0);
    }

    void advancedDialogReshapesTheTreeLiveAndCancelPutsItBack() {
        const double heightBefore = model.appliedParams.trunkHeight;
        double heightLive = heightBefore;
        QString title;
        const auto watch = whenModalOpens([&](QWidget* widget) {
            title = widget->windowTitle();
            auto* dialog = qobject_cast<AdvancedPropertiesDialog*>(widget);
            QVERIFY(dialog);
            // Row 1 is the slider that drives trunkHeight, the field read after the key.
            QSlider* trunk = dialog->slider(1);
            trunk->setFocus();
            // A page step is enough, as the test asks only that the height changes, not for a
            // particular value.
            QTest::keyClick(trunk, Qt::Key_PageUp);
            heightLive = model.appliedParams.trunkHeight;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(window->glWidget(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(title, QString("Advanced tree properties"));
        QVERIFY(heightLive != heightBefore);
        QCOMPARE(model.appliedParams.trunkHeight, heightBefore);
    }
};

QTEST_MAIN(MainDialogsTest)
#include "test_maindialogs.moc"
