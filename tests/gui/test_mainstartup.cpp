/*
 * Starts the main window with scripted prompts, by way of a Rig, and checks start-up, the first
 * frame, mouse input and the ways to quit. Building a Rig already loads the design named to it, so
 * load errors can be read before show(). Painting and GL come after show() and need the event
 * loop, which is why tests wait with QTRY_VERIFY before they look at a frame or at the GL state.
 * Input goes straight to the GL widget and its effect is read from the camera.
 */
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "app/gui/CommandLine.h"
#include "designfiles/ParameterFile.h"

using namespace fernwick;

class MainStartupTest : public QObject {
    Q_OBJECT
private slots:
    void startupWithAMissingFileShowsTheErrorThenTheDefaults();
    void startupReadsTheDesignNamedOnTheCommandLine();
    void commandLineWordsAreJoinedBySingleSpaces();
    void outerSizeIs600By600AtTheOrigin();
    void firstPaintShowsTheTreeOnTheSky();
    void pointerPositionsAreClippedToTheView();
    void doubleClickStartsNoDrag();
    void wheelTurnsReachTheCamera();
    void closingReleasesGlAndQuits();
    void exitQuitsWithoutReleasingGl();
    void closingAChangedDesignAsksFirst();
};

void MainStartupTest::startupWithAMissingFileShowsTheErrorThenTheDefaults() {
    const std::string missing = "/no/such folder/missing design.tree";
    // Noted before the Rig exists: the error must come up before the new window does, so a window
    // visible at that moment has to be one from this list.
    QWidgetList visibleBefore;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) visibleBefore << w;
    Rig r(missing);
    // The window has not been shown yet, so the error comes from building the Rig.
    QCOMPARE(int(r.prompts.errors.size()), 1);
    QVERIFY(QString::fromStdString(r.prompts.errors[0]).startsWith("Cannot open file: \""));
    QVERIFY(r.prompts.errors[0].find(missing) != std::string::npos);
    for (QWidget* w : r.prompts.visibleAtError) QVERIFY(visibleBefore.contains(w));
    // The defaults, with their curves, tables and images.
    QCOMPARE(r.model.appliedParams.leafSize, 0.1f);
    QVERIFY(r.model.appliedParams.showLeaves);
    for (const CurvePair& pair : r.app.curvePairs()) {
        QVERIFY(!pair.gravelius.empty());
        QVERIFY(!pair.weibull.empty());
    }
    // One byte that is not zero is enough to tell a loaded image from a blank buffer.
    QVERIFY(std::any_of(r.model.barkPixels.begin(), r.model.barkPixels.end(), [](uint8_t b) { return b != 0; }));
    QVERIFY(r.show());
    QTRY_VERIFY(r.app.glReady() && !r.app.needsRender());
    // Counted again after the first frame, since showing and painting must not report the missing
    // file a second time.
    QCOMPARE(int(r.prompts.errors.size()), 1);
}

void MainStartupTest::startupReadsTheDesignNamedOnTheCommandLine() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The blank in the file name is the point of this test: it makes the path arrive as more than
    // one word.
    const std::string path = (dir.path() + "/my tree.tree").toStdString();
    {
        TreeModel source;
        CurvePairs curves;
        TreeApp maker(source);
        ScriptedPrompts quiet;
        maker.attach(nullptr, &quiet);
        maker.setDefaultParameters();
        // Differs from the default of 0.1, so the comparison below fails if the file was not read
        // and the defaults were used.
        source.appliedParams.leafSize = 0.25f;
        QVERIFY(writeParameterFile(path, source, maker.curvePairs(), quiet));
    }
    // Given unquoted, the path arrives as two words.
    const std::size_t space = path.find(' ');
    // These strings own the text that argv points into, so they must live until joinCommandLine()
    // has run. It gets the two halves without the blank and has to put it back.
    const std::string first = path.substr(0, space), second = path.substr(space + 1);
    const char* argv[] = {"fernwick", first.c_str(), second.c_str()};
    Rig r(joinCommandLine(3, argv));
    QVERIFY(r.prompts.errors.empty());
    QCOMPARE(r.model.appliedParams.leafSize, 0.25f);
    QCOMPARE(QString::fromStdString(r.app.startDesignFile()), QString::fromStdString(path));
}

// The program name is left out, so one word gives an empty line and four give "my old oak.tree".
// Quotes and double blanks inside a word stay as they are; the single blank goes between words.
void MainStartupTest::commandLineWordsAreJoinedBySingleSpaces() {
    struct Case {
        std::vector<const char*> argv;
        const char* expected;
    };
    const Case cases[] = {
        {{"fernwick"}, ""},
        {{"fernwick", "oak.tree"}, "oak.tree"},
        {{"fernwick", "my", "old", "oak.tree"}, "my old oak.tree"},
        {{"fernwick", "\"my oak.tree\""}, "\"my oak.tree\""},
        {{"fernwick", "a  b.tree"}, "a  b.tree"},
    };
    for (const Case& c : cases)
        QCOMPARE(QString::fromStdString(joinCommandLine(int(c.argv.size()), c.argv.data())),
                 QString::fromLatin1(c.expected));
}

void MainStartupTest::outerSizeIs600By600AtTheOrigin() {
    Rig r;
    QVERIFY(r.show());
    // Waited for, because the window system may settle the size of the frame some time after
    // show(). The 600 by 600 includes title bar and borders.
    QTRY_COMPARE(r.window->frameGeometry().size(), QSize(600, 600));
    QCOMPARE(r.window->frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(r.window->windowTitle(), QString("Fernwick"));
    QVERIFY(!r.window->windowIcon().isNull());
    // The view is what is left under the menu.
    QVERIFY(r.window->clientHeight() < 600);
    QCOMPARE(r.window->clientWidth(), r.window->glWidget()->width());
    QCOMPARE(r.window->clientHeight(), r.window->glWidget()->height());
}

void MainStartupTest::firstPaintShowsTheTreeOnTheSky() {
    Rig r;
    QVERIFY(r.show());
    QTRY_VERIFY(r.app.glReady() && !r.app.needsRender());
    const QImage frame = r.window->glWidget()->grabFramebuffer();
    QVERIFY(!frame.isNull());
    // Taken a few pixels in from the corner, where the tree does not reach. Each channel may be
    // off by 2, so a red from 66 to 70 passes.
    const QColor corner = frame.pixelColor(3, 3);
    QVERIFY2(std::abs(corner.red() - 68) <= 2 && std::abs(corner.green() - 121) <= 2 &&
                 std::abs(corner.blue() - 137) <= 2,
             qPrintable(corner.name()));
    // The tree stands in the middle: many pixels there are not sky.
    int other = 0;
    // Looks at every second pixel in the middle half of each direction. A frame of 400 by 400
    // gives 100 by 100 samples, of which more than 200 must differ from the corner.
    for (int y = frame.height() / 4; y < frame.height() * 3 / 4; y += 2)
        for (int x = frame.width() / 4; x < frame.width() * 3 / 4; x += 2)
            if (frame.pixelColor(x, y) != corner) ++other;
    QVERIFY2(other > 200, qPrintable(QString::number(other)));
}

namespace {

// Delivers the event at once, without the event queue, so a test can read the camera on the next
// line. button is the one that changed and held are those still down: a move has no button but a
// held one, a release the reverse.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

void MainStartupTest::pointerPositionsAreClippedToTheView() {
    Rig r;
    QVERIFY(r.show());
    QWidget* view = r.window->glWidget();
    const int bottom = view->height() - 1;
    const int right = view->width() - 1;
    struct Case {
        Qt::MouseButton button;
        QPoint to;
        float distance, yaw, pitch;
    };
    // Drags start at (100, 100). The left button moves the distance by the change in y: y = -40 is
    // clipped to 0, which gives 0 - 100 and so -250. The right button turns yaw by x and pitch by
    // y: x = -30 is clipped to 0 for a yaw of -100, while y = 150 lies inside and gives a pitch of
    // 50.
    const Case cases[] = {
        {Qt::LeftButton, {50, -40}, -150.0f - 100, 0, 0},
        {Qt::LeftButton, {50, bottom + 300}, -150.0f + (bottom - 100), 0, 0},
        {Qt::RightButton, {-30, 150}, -150.0f, -100, 50},
        {Qt::RightButton, {right + 80, -5}, -150.0f, float(right - 100), -100},
    };
    for (const Case& c : cases) {
        // Each case is reckoned from the rest position, so the drag before it has to be undone.
        r.app.onCommand(CommandId::ResetView);
        sendMouse(view, QEvent::MouseButtonPress, {100, 100}, c.button, c.button);
        sendMouse(view, QEvent::MouseMove, c.to, Qt::NoButton, c.button);
        sendMouse(view, QEvent::MouseButtonRelease, c.to, c.button, Qt::NoButton);
        QCOMPARE(r.app.camera().cameraDistance, c.distance);
        QCOMPARE(r.app.camera().cameraYaw, c.yaw);
        QCOMPARE(r.app.camera().cameraPitch, c.pitch);
        QVERIFY(!r.app.camera().moveDragging && !r.app.camera().rotateDragging);
    }
}

void MainStartupTest::doubleClickStartsNoDrag() {
    Rig r;
    QVERIFY(r.show());
    QWidget* view = r.window->glWidget();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        r.app.onCommand(CommandId::ResetView);
        sendMouse(view, QEvent::MouseButtonPress, {100, 100}, button, button);
        sendMouse(view, QEvent::MouseButtonRelease, {100, 100}, button, Qt::NoButton);
        // Qt sends the second press of a double click as this event and not as a press. The button
        // is then down, and the move below must still leave the camera at rest.
        sendMouse(view, QEvent::MouseButtonDblClick, {100, 100}, button, button);
        QVERIFY(!r.app.camera().moveDragging && !r.app.camera().rotateDragging);
        sendMouse(view, QEvent::MouseMove, {140, 160}, Qt::NoButton, button);
        QCOMPARE(r.app.camera().cameraDistance, -150.0f);
        QCOMPARE(r.app.camera().cameraYaw, 0.0f);
        QCOMPARE(r.app.camera().cameraPitch, 0.0f);
    }
}

void MainStartupTest::wheelTurnsReachTheCamera() {
    Rig r;
    QVERIFY(r.show());
    QWidget* view = r.window->glWidget();
    struct Case {
        QPoint angle;
        float distance;
    };
    // A notch of the wheel is 120. Two notches in one event, -240, move the camera as far as one,
    // so the sign counts and not the size. A sideways turn does nothing.
    const Case cases[] = {{{0, 120}, -149.0f}, {{0, -120}, -151.0f}, {{0, -240}, -151.0f}, {{120, 0}, -150.0f}};
    for (const Case& c : cases) {
        r.app.onCommand(CommandId::ResetView);
        QWheelEvent e(QPointF(50, 50), QPointF(view->mapToGlobal(QPoint(50, 50))), QPoint(), c.angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
        QCOMPARE(r.app.camera().cameraDistance, c.distance);
    }
}

void MainStartupTest::closingReleasesGlAndQuits() {
    Rig r;
    QVERIFY(r.show());
    QTRY_VERIFY(r.app.glReady());
    // Switches the orbit on, so the animation timer has something to stop when the window closes.
    r.press(Qt::Key_O);
    QSignalSpy quits(r.window.get(), &MainWindow::quitRequested);
    QVERIFY(r.window->close());
    QVERIFY(!r.app.glReady());
    QCOMPARE(quits.count(), 1);
    QCOMPARE(quits.at(0).at(0).toInt(), 0);
    QVERIFY(!r.window->animationTimer().isActive());
}

void MainStartupTest::exitQuitsWithoutReleasingGl() {
    Rig r;
    QVERIFY(r.show());
    QTRY_VERIFY(r.app.glReady());
    QSignalSpy quits(r.window.get(), &MainWindow::quitRequested);
    // Unlike close(), the menu item just asks to quit with code 0: the window stays visible and GL
    // stays ready.
    r.window->action(CommandId::Exit)->trigger();
    QCOMPARE(quits.count(), 1);
    QCOMPARE(quits.at(0).at(0).toInt(), 0);
    QVERIFY(r.app.glReady());
    QVERIFY(r.window->isVisible());
}

void MainStartupTest::closingAChangedDesignAsksFirst() {
    Rig r;
    QVERIFY(r.show());
    QTRY_VERIFY(r.app.glReady());
    // Enlarges the leaves, which makes the design a changed one. The new size is noted afterwards,
    // to show that a cancelled close does not undo it.
    r.press(Qt::Key_Q);
    const float changed = r.model.appliedParams.leafSize;
    QSignalSpy quits(r.window.get(), &MainWindow::quitRequested);
    // Used up in order: the first close is cancelled and must leave window, GL and design alone,
    // the second discards the change and goes through. Hence two questions but one request to
    // quit.
    r.prompts.saveChangesAnswers = {SaveChangesAnswer::Cancel, SaveChangesAnswer::Discard};
    QVERIFY(!r.window->close());
    QVERIFY(r.window->isVisible());
    QVERIFY(r.app.glReady());
    QCOMPARE(quits.count(), 0);
    QCOMPARE(r.model.appliedParams.leafSize, changed);
    QVERIFY(r.window->close());
    QCOMPARE(r.prompts.saveChangesQuestions, 2);
    QCOMPARE(quits.count(), 1);
    QVERIFY(!r.app.glReady());
}

QTEST_MAIN(MainStartupTest)
#include "test_mainstartup.moc"
