#include <QSignalSpy>
#include <QtTest>

#include "editors/CurveControl.h"

using fernwick::CurveControl;
using fernwick::CurvePoint;
using fernwick::ParamCurve;

class TestCurveControl : public QObject {
    Q_OBJECT

private:
    // A 200 x 100 control holding one curve, flat at y = 0.5 unless given.
    void showControl(CurveControl& control, const ParamCurve& curve = {{0.0, 0.5}, {1.0, 0.5}}) {
        control.setCurve(0, curve);
        control.setControlNumber(1);
        control.setFixedSize(200, 100);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
    }

private slots:
    void dragDeliversQueuedNotifications() {
        CurveControl control;
        showControl(control);
        QSignalSpy changed(&control, &CurveControl::curveChanged);
        QSignalSpy range(&control, &CurveControl::pointRange);

        QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(100, 25));
        const ParamCurve& curve = control.curve(0);
        QCOMPARE(curve.size(), size_t(3));
        QCOMPARE(curve[1].x, 0.5);
        QCOMPARE(curve[1].y, 0.75);
        // Posted, not sent: nothing reached a listener yet.
        QCOMPARE(changed.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 0);

        QTest::mouseMove(&control, QPoint(120, 10));
        QCOMPARE(control.curve(0)[1].x, 0.6);
        QCOMPARE(control.curve(0)[1].y, 0.9);
        QCOMPARE(range.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(range.count(), 1);
        const QList<QVariant> words = range.takeFirst();
        QCOMPARE(words.at(0).toInt(), 1);
        QCOMPARE(words.at(1).toInt(), 0);
        QCOMPARE(words.at(2).toInt(), 10000);

        // Past the edges the pointer is kept inside the client area.
        QTest::mouseMove(&control, QPoint(500, -50));
        QCOMPARE(control.curve(0)[1].x, 199.0 / 200.0);
        QCOMPARE(control.curve(0)[1].y, 1.0);

        QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(199, 0));
        QVERIFY(!control.editor().dragging());
        QVERIFY(control.editor().hasSelection());

        // The released point is drawn highlighted, the others in blue over the grid.
        const QImage image = control.grab().toImage();
        QCOMPARE(QColor(image.pixel(198, 1)), QColor(0, 255, 255));
        QCOMPARE(QColor(image.pixel(1, 50)), QColor(0, 0, 255));
        QCOMPARE(QColor(image.pixel(20, 80)), QColor(180, 180, 180));
        // The red polyline runs from (0, 50) up to the point at (199, 0).
        QCOMPARE(QColor(image.pixel(100, 25)), QColor(255, 0, 0));
    }

    // A vertical rise at x = 0.5 to values whose pixels lie near the end of
    // int: the visible part is still drawn where it belongs.
    void hugeValuesAreDrawnInPlace() {
        for (double y : {1e7, 1e300, -1e7, -1e300}) {
            CurveControl control;
            showControl(control, {{0.0, 0.5}, {0.5, 0.5}, {0.5, y}, {1.0, 0.5}});
            const QImage image = control.grab().toImage();
            const int inRise = y > 0 ? 15 : 85;
            QCOMPARE(QColor(image.pixel(100, inRise)), QColor(255, 0, 0));
            QCOMPARE(QColor(image.pixel(150, inRise)), control.palette().color(QPalette::Button));
        }
    }

    void rightClickRemovesAnInteriorPoint() {
        CurveControl control;
        showControl(control, {{0.0, 0.5}, {0.25, 0.5}, {1.0, 0.5}});
        QSignalSpy changed(&control, &CurveControl::curveChanged);

        QTest::mouseClick(&control, Qt::RightButton, {}, QPoint(0, 50));  // an end: kept
        QTest::mouseClick(&control, Qt::RightButton, {}, QPoint(51, 49));
        QCOMPARE(control.curve(0), (ParamCurve{{0.0, 0.5}, {1.0, 0.5}}));
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestCurveControl)
#include "test_curvecontrol.moc"
