/*
 * Runs the curve design dialog on default curves and checks which edits reach the application's
 * curves, when tables are rebuilt and how the window is laid out. Tests that need a result go
 * through openCurveDesign, which blocks while whenOpen's watch plays a body on the dialog; the
 * others build the window directly. Both kinds pass recorder's callback, whose log shows how often
 * edits were applied. CurveControl queues its notices, so events must be processed after a drag
 * before the dialog reacts.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "DialogKeys.h"
#include "ModalWatch.h"

#include "editors/CurveControl.h"
#include "editors/CurveDialogLauncher.h"
#include "editors/CurveDialogWindow.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

using namespace fernwick;

class TestCurveDialog : public QObject {
    Q_OBJECT

private:
    TreeParams params{};
    // Pair 0 belongs to the strands design and pair 5 to gravimorphism. Within a pair the left
    // editor changes gravelius and the right one weibull.
    CurvePairs curves;
    RenderState renderState;
    std::vector<DesignQuantity> rebuilt;

    // The table is really rebuilt, not just logged, because the cancel test compares strandTable
    // afterwards. The callback captures this, so it must not outlive the fixture.
    std::function<void(DesignQuantity)> recorder() {
        return [this](DesignQuantity q) {
            rebuilt.push_back(q);
            buildTable(params, curves, q);
        };
    }

    // Runs body once the modal dialog is up; exec() blocks until it closes.
    static std::unique_ptr<ModalWatch<CurveDialogWindow>> whenOpen(std::function<void(CurveDialogWindow*)> body) {
        // The caller has to hold the returned watch until the dialog has closed; a discarded one
        // would be destroyed before the dialog opens.
        return std::make_unique<ModalWatch<CurveDialogWindow>>(std::move(body));
    }

    // Ends with a pass of the event loop; without it the queued notices would still be waiting
    // when the caller looks at the label or the curves.
    static void drag(CurveControl* editor, QPoint from, QPoint to) {
        QTest::mousePress(editor, Qt::LeftButton, {}, from);
        QTest::mouseMove(editor, to);
        QTest::mouseRelease(editor, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        setDefaultDesign(params, curves);
        rebuilt.clear();
    }

    void cancelBringsTheCurvesBack() {
        const CurvePairs opened = curves;
        bool appliedWhileOpen = false;
        QString pointOrder;
        const auto watch = whenOpen([&](CurveDialogWindow* dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            CurveControl* left = dialog->leftEditor();
            const int h = left->height();
            // Curve heights count from the bottom: h / 4 from the top is y = 0.75 and h / 8 is
            // 0.875, so the drag raises the point by about 0.125.
            drag(left, QPoint(left->width() / 2, h / 4), QPoint(left->width() / 2 + 5, h / 8));
            // auto-proof is on: the edit is in the application's curves already.
            appliedWhileOpen = curves[0].gravelius != opened[0].gravelius && !rebuilt.empty();
            pointOrder = dialog->findChild<QLabel*>("pointOrder")->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        const int result = openCurveDesign(nullptr, CurveDesign::Strands, curves, renderState, recorder());
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(appliedWhileOpen);
        QVERIFY(pointOrder.endsWith(" of 15"));
        QCOMPARE(curves[0].gravelius, opened[0].gravelius);
        QCOMPARE(curves[0].weibull, opened[0].weibull);
        // The last rebuild is Cancel's own; restoring the points alone would leave a table built
        // from the discarded edit.
        QCOMPARE(rebuilt.back(), DesignQuantity::Strands);
        TreeParams fresh{};
        CurvePairs defaults;
        setDefaultDesign(fresh, defaults);
        QVERIFY(std::memcmp(&fresh.strandTable, &params.strandTable, sizeof params.strandTable) == 0);
    }

    // With auto-proof off a drag waits for Apply; Enter does what the focused
    // button does, and Apply from an editor or a check box.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("openAfterEnter");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("edited");
        // The focus column holds object names for findChild, not button texts. Where Enter leaves
        // the dialog open, the body closes it with OK, hence Accepted.
        QTest::newRow("editor") << "rightEditor" << true << int(QDialog::Accepted) << true;
        QTest::newRow("check box") << "colorLevels" << true << int(QDialog::Accepted) << true;
        QTest::newRow("Apply") << "applyButton" << true << int(QDialog::Accepted) << true;
        QTest::newRow("OK") << "okButton" << false << int(QDialog::Accepted) << true;
        QTest::newRow("Cancel") << "cancelButton" << false << int(QDialog::Rejected) << false;
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, focus);
        QFETCH(bool, openAfterEnter);
        QFETCH(int, result);
        QFETCH(bool, edited);
        bool reached = false, open = false;
        size_t rebuildsAfterEnter = 0;
        const auto watch = whenOpen([&](CurveDialogWindow* dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            activateDialog(dialog);
            dialog->findChild<QCheckBox*>("autoProof")->click();
            QVERIFY(!dialog->state().autoProof);
            CurveControl* right = dialog->rightEditor();
            drag(right, QPoint(right->width() / 3, right->height() / 5), QPoint(right->width() / 3, 4));
            // The drag must not have caused a rebuild, or the count taken after Enter would prove
            // nothing.
            QVERIFY(rebuilt.empty());
            right->setFocus(Qt::MouseFocusReason);
            reached = tabTo(dialog, dialog->findChild<QWidget*>(focus));
            pressKey(dialog, Qt::Key_Return);
            // Counted before the closing OK, which is not part of what Enter did.
            rebuildsAfterEnter = rebuilt.size();
            open = dialog->isVisible();
            if (open) QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        const CurvePairs opened = curves;
        const int closedWith = openCurveDesign(nullptr, CurveDesign::Gravimorphism, curves, renderState, recorder());
        QVERIFY(reached);
        QCOMPARE(open, openAfterEnter);
        QCOMPARE(closedWith, result);
        QCOMPARE(curves[5].weibull != opened[5].weibull, edited);
        // One rebuild: Apply's, OK's own apply, or Cancel's restore; none would
        // mean Enter did nothing.
        QCOMPARE(rebuildsAfterEnter, size_t(1));
    }

    // Each editor names its own orders: 15 Gravelius, 50 Weibull.
    void pointOrderFollowsThePointerInBothEditors() {
        // Built directly, without exec(), so the test carries on in a straight line while the
        // window is shown.
        CurveDialogWindow dialog(curveDesignRequest(CurveDesign::Strands, curves, renderState, recorder()));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const struct {
            CurveControl* editor;
            double x, y;
            const char* text;
        } cases[] = {
            {dialog.leftEditor(), 0.6, 0.9, "9-9 of 15"},
            {dialog.rightEditor(), 0.5, 0.9, "25-25 of 50"},
            {dialog.rightEditor(), 0.0, 0.5, "0-50 of 50"},  // an end point: itself to its neighbour
            {dialog.leftEditor(), 1.0, curves[0].gravelius.back().y, "0-15 of 15"},
        };
        auto* label = dialog.findChild<QLabel*>("pointOrder");
        for (const auto& c : cases) {
            const int w = c.editor->width(), h = c.editor->height();
            // x = 1.0 would land on pixel w, one past the last, so it is held at w - 1; y is
            // turned over because pixels count downwards. At a width of 232, x = 0.6 gives pixel
            // 139, which is order 139 / 232 * 15 = 8.99 and shows as 9.
            const QPoint at(std::min(int(w * c.x), w - 1), int(h - h * c.y));
            // Sent, not moved with the display's pointer, which other tests share;
            // then only the editor's queued notice is handled.
            QMouseEvent move(QEvent::MouseMove, QPointF(at), c.editor->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(c.editor, &move);
            QCoreApplication::sendPostedEvents(c.editor, QEvent::MetaCall);
            QCOMPARE(label->text(), QString(c.text));
        }
        dialog.reject();
    }

    void layoutAndScreenshot() {
        CurveDialogWindow dialog(
            curveDesignRequest(CurveDesign::BranchingAngles, curves, renderState, recorder()));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(605, 414));
        QCOMPARE(dialog.windowTitle(), QString("Design distribution curve for branching angles"));
        QCOMPARE(dialog.findChild<QLabel*>("axisLabel5")->text(), QString::fromUtf8("180\u00B0"));
        QCOMPARE(dialog.findChild<QLabel*>("pointOrder")->text(), QString("no point selected"));
        // The default button is the one Enter triggers from an editor or a check box.
        QVERIFY(dialog.findChild<QPushButton*>("applyButton")->isDefault());
        QVERIFY(dialog.findChild<QCheckBox*>("autoProof")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("colorLevels")->isChecked());
        // The editors' client areas sit inside their sunken edges.
        QCOMPARE(dialog.leftEditor()->size(), QSize(236 - 4, 215 - 4));
        // Our fonts are wider than the layout's: no text may be cut or run into another.
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        // Each label is held to its own size hint and then against all the others, so neither cut
        // text nor an overlap passes; a failure prints the texts concerned.
        for (QLabel* label : labels) {
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            for (QLabel* other : labels) {
                if (other == label) continue;
                QVERIFY2(!label->geometry().intersects(other->geometry()),
                         qPrintable(label->text() + " / " + other->text()));
            }
        }
        const QImage shot = dialog.grab().toImage();
        // FERNWICK_BINARY_DIR must be a string literal, since it is joined to the file name at
        // compile time.
        QVERIFY(shot.save(QStringLiteral(FERNWICK_BINARY_DIR "/curve-dialog.png")));
        dialog.reject();
        // Rejecting without an edit leaves nothing to restore, so no rebuild is expected, unlike
        // Cancel after a drag.
        QVERIFY(rebuilt.empty());
    }
};

QTEST_MAIN(TestCurveDialog)
#include "test_curvedialog.moc"
