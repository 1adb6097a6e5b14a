#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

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
    CurvePairs curves;
    RenderState renderState;
    std::vector<DesignQuantity> rebuilt;

    std::function<void(DesignQuantity)> recorder() {
        return [this](DesignQuantity q) {
            rebuilt.push_back(q);
            buildTable(params, curves, q);
        };
    }

    // Runs body once the modal dialog is up; exec() blocks until it closes.
    static std::unique_ptr<ModalWatch<CurveDialogWindow>> whenOpen(std::function<void(CurveDialogWindow*)> body) {
        return std::make_unique<ModalWatch<CurveDialogWindow>>(std::move(body));
    }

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
        QCOMPARE(rebuilt.back(), DesignQuantity::Strands);
        TreeParams fresh{};
        CurvePairs defaults;
        setDefaultDesign(fresh, defaults);
        QVERIFY(std::memcmp(&fresh.strandTable, &params.strandTable, sizeof params.strandTable) == 0);
    }

    void enterAppliesAndOkKeeps() {
        size_t rebuildsAfterEnter = 0;
        bool stillOpen = false;
        const auto watch = whenOpen([&](CurveDialogWindow* dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->findChild<QCheckBox*>("autoProof")->click();
            QVERIFY(!dialog->state().autoProof);
            CurveControl* right = dialog->rightEditor();
            drag(right, QPoint(right->width() / 3, right->height() / 5), QPoint(right->width() / 3, 4));
            QVERIFY(rebuilt.empty());
            QTest::keyClick(dialog, Qt::Key_Return);
            rebuildsAfterEnter = rebuilt.size();
            stillOpen = dialog->isVisible();
            QTest::mouseClick(dialog->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        const CurvePairs opened = curves;
        const int result = openCurveDesign(nullptr, CurveDesign::Gravimorphism, curves, renderState, recorder());
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(rebuildsAfterEnter, size_t(1));
        QVERIFY(stillOpen);
        QVERIFY(curves[5].weibull != opened[5].weibull);
        QCOMPARE(rebuilt, std::vector<DesignQuantity>{DesignQuantity::Gravimorphism});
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
        QVERIFY(dialog.findChild<QPushButton*>("applyButton")->isDefault());
        QVERIFY(dialog.findChild<QCheckBox*>("autoProof")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("colorLevels")->isChecked());
        // The editors' client areas sit inside their sunken edges.
        QCOMPARE(dialog.leftEditor()->size(), QSize(236 - 4, 215 - 4));
        // Our fonts are wider than the layout's: no text may be cut or run into another.
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        for (QLabel* label : labels) {
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            for (QLabel* other : labels) {
                if (other == label) continue;
                QVERIFY2(!label->geometry().intersects(other->geometry()),
                         qPrintable(label->text() + " / " + other->text()));
            }
        }
        const QImage shot = dialog.grab().toImage();
        QVERIFY(shot.save(QStringLiteral(FERNWICK_BINARY_DIR "/curve-dialog.png")));
        dialog.reject();
        QVERIFY(rebuilt.empty());
    }
};

QTEST_MAIN(TestCurveDialog)
#include "test_curvedialog.moc"
