#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "MainWindowRig.h"

using namespace fernwick;

namespace {

// Pixels of the given colour inside the rectangle.
int countColour(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) n += (image.pixel(x, y) | 0xff000000u) == colour;
    return n;
}

}  // namespace

class MainNoticeTest : public QObject {
    Q_OBJECT
private slots:
    // A design too large to draw whole: the note sits over the view's corner,
    // the view keeps its size, and an export shows the tree without the note.
    void tooLargeNoticeLeavesTheViewAndExportsAlone() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Rig r;
        QVERIFY(r.show());
        QTRY_VERIFY(r.app.glReady() && !r.app.needsRender());
        // The outer size is fitted once the frame is known.
        QTRY_COMPARE(r.window->frameGeometry().size(), QSize(MainWindow::kOuterWidth, MainWindow::kOuterHeight));
        const QSize viewSize = r.window->glWidget()->size();
        const QLabel* notice = r.window->notice();
        QVERIFY(!notice->isVisible());

        r.model.appliedParams.treeAge = 999999999;
        r.app.requestRedraw();
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(notice->text().contains("only part of the tree is shown"));
        QCOMPARE(r.window->glWidget()->size(), viewSize);
        const QRect place = notice->geometry();
        QVERIFY(r.window->glWidget()->rect().contains(place));
        QVERIFY(place.left() < 20 && place.bottom() > viewSize.height() - 20);

        const std::string path = (dir.path() + "/large.png").toStdString();
        r.prompts.answers.push_back({true, path, 4});
        r.press(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(r.prompts.errors.empty());
        const QImage exported(QString::fromStdString(path));
        const QImage onScreen = r.window->glWidget()->grab().toImage();
        QCOMPARE(exported.size(), viewSize * r.window->glWidget()->devicePixelRatioF());
        const QRgb noteColour = notice->palette().color(QPalette::ToolTipBase).rgb();
        QVERIFY(countColour(onScreen, place, noteColour) > place.width() * place.height() / 4);
        QCOMPARE(countColour(exported, place, noteColour), 0);

        r.model.appliedParams.treeAge = 1000;
        r.app.requestRedraw();
        QTRY_VERIFY(!notice->isVisible());
    }
};

QTEST_MAIN(MainNoticeTest)
#include "test_mainnotice.moc"
