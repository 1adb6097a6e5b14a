/*
 * Checks the menu and keyboard of the main window against the state of the application behind
 * them. The key tests turn that state into a map of names to printed numbers with observe(), press
 * a key, and let changes() list what differs, so an unwanted side effect shows up as well as a
 * missing one. They share one window, which restore() brings back to a fixed state before each
 * row; the other tests build their own. Frames and timer ticks need the event loop, so tests wait
 * for a pending frame to be painted before they ask whether a command requested a new one.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "MainWindowRig.h"

using namespace fernwick;

namespace {

std::string number(double v) {
    char text[32];
    // Six digits hide the rounding of a float: 0.1f prints as 0.1, and 0.1 divided by 1.1 as
    // 0.0909091. A bool prints as 0 or 1. The expected strings of the key rows depend on this
    // format.
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Everything a key may change, by name.
std::map<std::string, std::string> observe(const Rig& r) {
    const RenderState& rs = r.model.renderState;
    const TreeParams& p = r.model.appliedParams;
    const Camera& c = r.app.camera();
    // The map keeps its keys sorted, which fixes the order in which changes() lists them. A value
    // left out here is one whose change the key rows cannot notice.
    std::map<std::string, std::string> s = {
        {"growing", number(r.app.growing())},       {"orbiting", number(r.app.orbiting())},
        {"windSway", number(rs.windSway)},        {"wireframe", number(rs.wireframe)},
        {"showLeaves", number(p.showLeaves)},     {"colorByLevels", number(rs.colorByLevels)},
        {"highQuality", number(rs.highQuality)},  {"backgroundSky", number(rs.backgroundSky)},
        {"lighting", number(r.app.lightingEnabled())}, {"leafSize", number(p.leafSize)},
        {"treeOffsetX", number(c.treeOffsetX)},   {"treeOffsetY", number(c.treeOffsetY)},
        {"cameraDistance", number(c.cameraDistance)}, {"cameraPitch", number(c.cameraPitch)},
        {"cameraYaw", number(c.cameraYaw)},       {"timer", number(r.window->animationTimer().isActive())},
    };
    int treeSaves = 0, imageSaves = 0;
    // The two kinds of save dialog are told apart by their first filter: "*.tree" means a design,
    // anything else, or no filter, an image.
    for (const auto& shown : r.prompts.saveDialogs)
        (!shown.filters.empty() && shown.filters[0].pattern == "*.tree" ? treeSaves : imageSaves)++;
    s["treeSaves"] = number(treeSaves);
    s["imageSaves"] = number(imageSaves);
    s["opens"] = number(double(r.prompts.openDialogs.size()));
    // A name has an entry here once its window has been opened, so the key may be absent from an
    // earlier snapshot.
    for (const auto& [name, count] : r.window->opened) s["open " + name] = number(count);
    return s;
}

// "key:before->after" for every change, comma separated, in name order.
std::string changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string out;
    for (const auto& [key, value] : after) {
        const auto it = before.find(key);
        // An absent key counts as 0, so a first opening reads "open about:0->1". Keys found in
        // before alone are not reported.
        const std::string old = it == before.end() ? "0" : it->second;
        if (old == value) continue;
        if (!out.empty()) out += ",";
        out += key + ":" + old + "->" + value;
    }
    return out;
}

// Back to the state the key rows start from.
void restore(Rig& r, const TreeModel& defaults) {
    // The switches of the application go back through their commands, which
    // stop the timer with the last animation.
    if (r.app.growing()) r.app.onCommand(CommandId::Grow);
    if (r.app.orbiting()) r.app.onCommand(CommandId::OrbitAround);
    if (r.model.renderState.windSway) r.app.onCommand(CommandId::WindSway);
    if (!r.app.lightingEnabled()) r.app.onCommand(CommandId::LightingEnabled);
    // Must follow the commands above. Copied first, it would clear windSway without its command,
    // and the timer would go on running. The copies do not touch the menu marks, which observe()
    // does not read.
    r.model.renderState = defaults.renderState;
    r.model.appliedParams.showLeaves = defaults.appliedParams.showLeaves;
    r.model.appliedParams.leafSize = defaults.appliedParams.leafSize;
    // Comes before the three steps to the left, so treeOffsetX ends at 3 whatever the last row
    // did. That is the 3 in the rows for Escape and the arrow keys.
    r.app.onCommand(CommandId::ResetView);
    // Off its rest position, so a reset shows.
    for (int i = 0; i < 3; ++i) r.app.onCommand(CommandId::TreeLeft);
    // The records are counted from zero for each row, so one dialog or window reads as 0->1.
    r.prompts.saveDialogs.clear();
    r.prompts.openDialogs.clear();
    r.window->opened.clear();
}

bool actionChecked(const Rig& r, CommandId c) { return r.window->action(c)->isChecked(); }

// What a menu draws for an action: its text, then after a tab the key it shows.
class MenuText : public QMenu {
public:
    // initStyleOption() is protected in QMenu, which is why this takes a class of its own. It
    // fills in what would be painted, so the check covers the key as the user sees it and not just
    // the shortcut that is set.
    QString shown(QAction* action) const {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.text;
    }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Rig> keyRig_;
    // Only renderState and appliedParams are filled in, the two parts restore() reads.
    std::unique_ptr<TreeModel> keyDefaults_;
private slots:
    // Closes the shared window when the tests are done. If the key test did not run, both pointers
    // are empty and this does nothing.
    void cleanupTestCase() {
        keyRig_.reset();
        keyDefaults_.reset();
    }
    void menuBarHasEveryItemInOrder();
    void keysReachTheirCommandWithExactModifiers_data();
    void keysReachTheirCommandWithExactModifiers();
    void togglesFlipFlagAndMarkAndRequestAFrame();
    void marksAreWrittenOnlyByTheirCommand();
    void timerRunsExactlyWhileAnAnimationIsOn();
    void enlargeThenReduceRestoresLeafSize();
    void lettingGoOfAButtonOrKeyEndsTheDragAtOnce();
    void unknownCommandsAreIgnored();
};

void MainWindowTest::menuBarHasEveryItemInOrder() {
    Rig r;
    const MenuText menuText;
    QStringList shown;
    // A popup gives a line in brackets, a separator a dash, and a checkable item ends in its mark.
    // The list so also fixes which switches are on at start, such as "Display &leaves\tL [x]".
    for (QAction* popup : r.window->menuBar()->actions()) {
        shown << "[" + popup->text() + "]";
        for (QAction* a : popup->menu()->actions()) {
            if (a->isSeparator()) {
                shown << "-";
                continue;
            }
            QString line = menuText.shown(a);
            if (a->isCheckable()) line += a->isChecked() ? " [x]" : " [ ]";
            shown << line;
        }
    }
    const QStringList expected = {
        "[&File]",
        "&Save parameters\tCtrl+S",
        "L&oad parameters\tCtrl+O",
        "&Export image\tCtrl+E",
        "-",
        "E&xit",
        "[&View]",
        "Display &leaves\tL [x]",
        "&High quality rendering\tCtrl+H [x]",
        "&Color uppon G,W\tC [ ]",
        "-",
        "&Wireframe\tW [ ]",
        "Li&ghting enabled\tS [x]",
        "Background sky\tCtrl+K [x]",
        "-",
        "&Reset view\tESC",
        "[&Properties]",
        "Design &strand distribution\tCtrl+D",
        "Design &branching angles\tCtrl+B",
        "Design branch &length\tCtrl+L",
        "Design branch length s&caling\tCtrl+C",
        "Design &gravimorphism impact distribution\tCtrl+G",
        "&Advanced tree properties\tCtrl+A",
        "-",
        "&Enlarge leave size\tQ",
        "&Reduce leave size\tA",
        "-",
        "Set bark te&xture",
        "Set leaf tex&ture",
        "[&Animation]",
        "G&row\tR [ ]",
        "&Orbit around\tO [ ]",
        "&Wind sway\tY [ ]",
        "[&Help]",
        "&About\tF1",
    };
    QCOMPARE(shown, expected);
}

// QtTest calls this before the test of the same name and then runs that test once for each row.
void MainWindowTest::keysReachTheirCommandWithExactModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    struct Row {
        const char* name;
        int key;
        int modifiers;
        const char* expected;
    };
    // An empty text means that the key must change nothing, which is how a wrong modifier is
    // checked: Shift+R must not act as R. Several changes stand in name order, so "timer" comes
    // before "windSway". An arrow moves the tree by 1 and with Shift by 10: from 3, Left gives 4
    // and Shift+Left 13. Q multiplies the leaf size by 1.1 and A divides by it.
    const Row rows[] = {
        {"R", Qt::Key_R, none, "growing:0->1,timer:0->1"},
        {"Shift+R", Qt::Key_R, shift, ""},
        {"Ctrl+R", Qt::Key_R, ctrl, ""},
        {"O", Qt::Key_O, none, "orbiting:0->1,timer:0->1"},
        {"Y", Qt::Key_Y, none, "timer:0->1,windSway:0->1"},
        {"Shift+Y", Qt::Key_Y, shift, ""},
        {"Ctrl+E", Qt::Key_E, ctrl, "imageSaves:0->1"},
        {"E", Qt::Key_E, none, ""},
        {"Ctrl+O", Qt::Key_O, ctrl, "opens:0->1"},
        {"Ctrl+S", Qt::Key_S, ctrl, "treeSaves:0->1"},
        {"Ctrl+Shift+S", Qt::Key_S, ctrl | shift, ""},
        {"F1", Qt::Key_F1, none, "open about:0->1"},
        {"Shift+F1", Qt::Key_F1, shift, ""},
        {"Ctrl+A", Qt::Key_A, ctrl, "open advanced:0->1"},
        {"Ctrl+B", Qt::Key_B, ctrl, "open curve 40048:0->1"},
        {"B", Qt::Key_B, none, ""},
        {"Ctrl+L", Qt::Key_L, ctrl, "open curve 40099:0->1"},
        {"Ctrl+C", Qt::Key_C, ctrl, "open curve 40103:0->1"},
        {"C", Qt::Key_C, none, "colorByLevels:0->1"},
        {"Shift+C", Qt::Key_C, shift, ""},
        {"Ctrl+G", Qt::Key_G, ctrl, "open curve 40080:0->1"},
        {"Ctrl+D", Qt::Key_D, ctrl, "open curve 40041:0->1"},
        {"Q", Qt::Key_Q, none, "leafSize:0.1->0.11"},
        {"Ctrl+Q", Qt::Key_Q, ctrl, ""},
        {"A", Qt::Key_A, none, "leafSize:0.1->0.0909091"},
        {"Shift+A", Qt::Key_A, shift, ""},
        {"Down", Qt::Key_Down, none, "treeOffsetY:-10->-11"},
        {"Shift+Down", Qt::Key_Down, shift, "treeOffsetY:-10->-20"},
        {"Up", Qt::Key_Up, none, "treeOffsetY:-10->-9"},
        {"Shift+Up", Qt::Key_Up, shift, "treeOffsetY:-10->0"},
        {"Ctrl+Up", Qt::Key_Up, ctrl, ""},
        {"Ctrl+K", Qt::Key_K, ctrl, "backgroundSky:1->0"},
        {"K", Qt::Key_K, none, ""},
        {"L", Qt::Key_L, none, "showLeaves:1->0"},
        {"Ctrl+H", Qt::Key_H, ctrl, "highQuality:1->0"},
        {"H", Qt::Key_H, none, ""},
        {"S", Qt::Key_S, none, "lighting:1->0"},
        {"Esc", Qt::Key_Escape, none, "treeOffsetX:3->0"},
        {"Shift+Esc", Qt::Key_Escape, shift, ""},
        {"W", Qt::Key_W, none, "wireframe:0->1"},
        {"Left", Qt::Key_Left, none, "treeOffsetX:3->4"},
        {"Right", Qt::Key_Right, none, "treeOffsetX:3->2"},
        {"Shift+Left", Qt::Key_Left, shift, "treeOffsetX:3->13"},
        {"Shift+Right", Qt::Key_Right, shift, "treeOffsetX:3->-7"},
        {"Ctrl+Right", Qt::Key_Right, ctrl, ""},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.key << row.modifiers << QString::fromLatin1(row.expected);
}

void MainWindowTest::keysReachTheirCommandWithExactModifiers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    // One window for every row: a window's GL start-up is slow.
    if (!keyRig_) {
        keyRig_ = std::make_unique<Rig>();
        QVERIFY(keyRig_->show());
        keyDefaults_ = std::make_unique<TreeModel>();
        // Copied before any row has pressed a key, so these are the values the program starts
        // with.
        keyDefaults_->renderState = keyRig_->model.renderState;
        keyDefaults_->appliedParams = keyRig_->model.appliedParams;
    }
    Rig* rig = keyRig_.get();
    // Has to run before the first snapshot, or the effects of the previous row would count as this
    // one's.
    restore(*rig, *keyDefaults_);
    const auto before = observe(*rig);
    // The columns hold plain ints, so key and modifiers are cast back to their Qt types here.
    rig->press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QString::fromStdString(changes(before, observe(*rig))), expected);
}

void MainWindowTest::togglesFlipFlagAndMarkAndRequestAFrame() {
    Rig r;
    QVERIFY(r.show());
    struct Case {
        CommandId command;
        // Reads the flag afresh at each call, since the lambdas capture by reference; r must
        // outlive the table.
        std::function<bool()> flag;
        bool animation;
    };
    const RenderState& rs = r.model.renderState;
    const Case cases[] = {
        {CommandId::DisplayLeaves, [&] { return r.model.appliedParams.showLeaves; }, false},
        {CommandId::HighQuality, [&] { return rs.highQuality; }, false},
        {CommandId::ColorByLevels, [&] { return rs.colorByLevels; }, false},
        {CommandId::Wireframe, [&] { return rs.wireframe; }, false},
        {CommandId::LightingEnabled, [&] { return r.app.lightingEnabled(); }, false},
        {CommandId::BackgroundSky, [&] { return rs.backgroundSky; }, false},
        {CommandId::Grow, [&] { return r.app.growing(); }, true},
        {CommandId::OrbitAround, [&] { return r.app.orbiting(); }, true},
        {CommandId::WindSway, [&] { return rs.windSway; }, true},
    };
    // A frame still pending from the start would make every later check for a new request pass by
    // itself.
    QTRY_VERIFY(!r.app.needsRender());  // the first frame is out
    for (const Case& c : cases) {
        QAction* action = r.window->action(c.command);
        QVERIFY(action);
        // The starting value is read and not assumed, as some switches begin on. With showLeaves
        // on, round 1 expects off and round 2 on again, so each case leaves the state as it found
        // it for the next.
        const bool start = c.flag();
        QCOMPARE(action->isChecked(), start);
        for (int round = 1; round <= 2; ++round) {
            action->trigger();  // what a click on the menu item does
            const bool expected = round == 1 ? !start : start;
            QCOMPARE(c.flag(), expected);
            QCOMPARE(action->isChecked(), expected);
            // Switching an animation on leaves the frames to its timer.
            if (!c.animation || round == 2) QVERIFY(r.app.needsRender());
            // Only a paint clears the request; a running growth keeps asking.
            if (!r.app.growing()) QTRY_VERIFY(!r.app.needsRender());
        }
    }
}

void MainWindowTest::marksAreWrittenOnlyByTheirCommand() {
    Rig r;
    QVERIFY(r.show());
    // As a loaded design with its leaves off: the mark stays as it was.
    r.model.appliedParams.showLeaves = false;
    // A redraw must not bring the mark into line with the flag: the next check wants it still set
    // while the leaves are off.
    r.app.requestRedraw();
    QVERIFY(actionChecked(r, CommandId::DisplayLeaves));
    // Flag off and mark set, L turns the flag on and the mark stays set. The command therefore
    // writes the flag's new value into the mark; merely flipping the mark would have cleared it
    // here. The second L turns both off.
    r.press(Qt::Key_L);
    QVERIFY(r.model.appliedParams.showLeaves);
    QVERIFY(actionChecked(r, CommandId::DisplayLeaves));
    r.press(Qt::Key_L);
    QVERIFY(!r.model.appliedParams.showLeaves);
    QVERIFY(!actionChecked(r, CommandId::DisplayLeaves));
}

void MainWindowTest::timerRunsExactlyWhileAnAnimationIsOn() {
    Rig r;
    QVERIFY(r.show());
    const QTimer& timer = r.window->animationTimer();
    QCOMPARE(timer.interval(), 20);
    QCOMPARE(timer.property("timerIdentity").toInt(), 275);
    QVERIFY(!timer.isActive());

    r.press(Qt::Key_O);  // orbit on
    QVERIFY(timer.isActive());
    // Counts from here on, with the orbit already running. The wait below ends once the angle has
    // reached 5 * 5.5 = 27.5, or fails after 5 seconds.
    QSignalSpy ticks(&timer, &QTimer::timeout);
    // Each tick renders a frame, and each orbiting frame turns the tree.
    QTRY_VERIFY_WITH_TIMEOUT(r.app.camera().orbitAngle >= 5 * 5.5, 5000);
    QVERIFY(ticks.count() >= 1);

    // Wind and growth are started before the orbit is stopped, so there is an animation on
    // throughout and the timer must not pause. It may stop with the last one, whichever that is.
    r.press(Qt::Key_Y);  // wind on
    r.press(Qt::Key_R);  // grow on
    r.press(Qt::Key_O);  // orbit off: two still run
    QVERIFY(timer.isActive());
    r.press(Qt::Key_R);  // grow off
    QVERIFY(timer.isActive());
    // The pending frame has to be out before the wind is switched off, or the request checked
    // afterwards could be an old one.
    QTRY_VERIFY(!r.app.needsRender());
    r.press(Qt::Key_Y);  // the last one off
    QVERIFY(!timer.isActive());
    QVERIFY(r.app.needsRender());  // one more frame, at rest
    QTRY_VERIFY(!r.app.needsRender());
    const double angle = r.app.camera().orbitAngle;
    // Drops the ticks counted so far. The wait that follows lasts 150 ms, more than seven
    // intervals of 20 ms, so a timer still running would be caught.
    ticks.clear();
    QVERIFY(!ticks.wait(150));  // a tick would end the wait at once
    QCOMPARE(r.app.camera().orbitAngle, angle);
    QVERIFY(!r.app.needsRender());
}

void MainWindowTest::enlargeThenReduceRestoresLeafSize() {
    Rig r;
    QVERIFY(r.show());
    const float start = r.model.appliedParams.leafSize;
    r.press(Qt::Key_Q);
    QVERIFY(r.model.appliedParams.leafSize > start);
    r.press(Qt::Key_A);
    // Multiplying and then dividing floats need not give back the same bits, so the size may be
    // off by one part in a million: 1e-7 for a size of 0.1.
    QVERIFY(std::fabs(r.model.appliedParams.leafSize - start) <= 1e-6f * start);
}

// The exact picture follows a release without waiting for the rest timer,
// wherever the button was let go; a key's release is left to the timer.
void MainWindowTest::lettingGoOfAButtonOrKeyEndsTheDragAtOnce() {
    Rig r;
    QVERIFY(r.show());
    QWidget* view = r.window->glWidget();
    // A move of the drag, and its frame.
    auto move = [&] {
        // noteInput() marks the view as being dragged, and repaint() draws at once instead of
        // waiting for the event loop, so the frame belongs to the drag.
        r.app.noteInput();
        r.app.requestRedraw();
        view->repaint();
    };
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    move();
    QVERIFY(r.app.interacting());
    // Let go 10 pixels from where it was pressed, as after a real drag.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 20));
    // Gives anything queued by the release its turn. The rest timer is not waited for, so the drag
    // must have ended through the release itself.
    QCoreApplication::processEvents();
    QVERIFY(!r.app.interacting());

    // A held key's repeat may come as a release: the drag goes on, and ends
    // on the timer if nothing follows.
    move();
    // The last argument marks the event as an auto-repeat, which is what sets it apart from the
    // true release sent further down.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(view, &repeat);
    QCoreApplication::processEvents();
    QVERIFY(r.app.interacting());
    // Nothing more is sent, so the rest timer alone can end the drag here; it has 2 seconds to do
    // so.
    QTRY_VERIFY_WITH_TIMEOUT(!r.app.interacting(), 2000);

    // Letting go of the key ends it at once.
    move();
    QTest::keyRelease(view, Qt::Key_Q);
    QCoreApplication::processEvents();
    QVERIFY(!r.app.interacting());
}

void MainWindowTest::unknownCommandsAreIgnored() {
    Rig r;
    QVERIFY(r.show());
    // With the first frame out of the way, a request for another after the loop can only come from
    // one of the ids.
    QTRY_VERIFY(!r.app.needsRender());
    const auto before = observe(r);
    // Sends numbers that belong to no command, among them some close to the ids in use, zero and a
    // negative one. They must change no observed value, ask for no frame and report no error.
    for (int id : {0, 1, 2, 40000, 40004, 40010, 40110, 65535, -1}) r.app.onCommand(static_cast<CommandId>(id));
    QCOMPARE(QString::fromStdString(changes(before, observe(r))), QString());
    QVERIFY(!r.app.needsRender());
    QVERIFY(r.prompts.errors.empty());
}

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
