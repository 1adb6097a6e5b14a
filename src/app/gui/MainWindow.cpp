#include "app/gui/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/TreeApp.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/AppIcon.h"
#include "app/gui/GlWidget.h"
#include "session/MenuTable.h"
#include "app/gui/QtPrompts.h"
#include "editors/AdvancedPropertiesDialog.h"
#include "editors/CurveDialogLauncher.h"

namespace fernwick {

MainWindow::MainWindow(TreeApp& app, Prompts* prompts) : app_(app) {
    setWindowTitle(QStringLiteral("Fernwick"));
    setWindowIcon(appIcon());
    // Prompts passed in stay the caller's and must outlive their use here; otherwise the window
    // owns a QtPrompts, which is told the design file after onCreate.
    if (!prompts) {
        ownPrompts_ = std::make_unique<QtPrompts>(this);
        prompts = ownPrompts_.get();
    }

    // The view comes before the notice, its child, and both before the application-wide event
    // filter, which reads them.
    view_ = new GlWidget(app_, this);
    setCentralWidget(view_);
    buildMenus();
    buildNotice();

    timer_.setObjectName(QStringLiteral("animationTimer"));
    timer_.setProperty("timerIdentity", kAnimationTimerId);
    timer_.setInterval(kAnimationTimerPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { app_.onTimer(); });
    restTimer_.setSingleShot(true);
    restTimer_.setTimerType(Qt::PreciseTimer);
    connect(&restTimer_, &QTimer::timeout, this, [this] { app_.onInputRest(); });
    QCoreApplication::instance()->installEventFilter(this);  // sees every release; see eventFilter

    move(0, 0);
    resize(kOuterWidth, kOuterHeight);

    // Attach precedes onCreate, which needs the prompts; the start design file is known only after
    // onCreate has read it.
    app_.attach(this, prompts);
    app_.onCreate();
    if (ownPrompts_) ownPrompts_->setDesignFile(app_.startDesignFile());
    view_->setFocus();
}

MainWindow::~MainWindow() {
    timer_.stop();
    // The application outlives this window, so it must drop its pointers to the window and to
    // prompts that may die with it.
    app_.detach(this);
}

void MainWindow::addCommand(QAction* action, CommandId command) {
    // One action is kept for a command: adding a second replaces the first in this map, though
    // both still run the command.
    actions_[command] = action;
    connect(action, &QAction::triggered, this, [this, action, command](bool) {
        // Qt has flipped the mark already; only the command may write it.
        if (action->isCheckable()) {
            // Example: a click on a set mark clears it, this sets it again, and the command then
            // decides what setChecked shows. The blocker keeps the correction from sending signals
            // of its own.
            const QSignalBlocker block(action);
            action->setChecked(!action->isChecked());
        }
        app_.onCommand(command);
    });
}

void MainWindow::buildMenus() {
    // Stays null until the first Popup entry, so the table must begin with one.
    QMenu* menu = nullptr;
    for (const MenuEntry& entry : menuTable()) {
        switch (entry.kind) {
        case MenuEntry::Popup: menu = menuBar()->addMenu(QString::fromLatin1(entry.text)); break;
        case MenuEntry::Separator: menu->addSeparator(); break;
        case MenuEntry::Item: {
            const QString full = QString::fromLatin1(entry.text);
            const int tab = full.indexOf(QLatin1Char('\t'));
            // The text keeps its tab: the menu then shows the key as written
            // ("ESC"), not as Qt would spell the shortcut ("Esc").
            QAction* action = menu->addAction(full);
            // With "Exit\tESC" the tab is at 4, so mid(5) yields "ESC" as the shortcut.
            if (tab >= 0) action->setShortcut(QKeySequence::fromString(full.mid(tab + 1)));
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checkedAtStart);
            addCommand(action, entry.command);
            break;
        }
        }
    }
    for (const KeyOnlyCommand& key : keyOnlyCommands()) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence::fromString(QString::fromLatin1(key.key)));
        // These actions are in no menu; adding them to the window is what makes their shortcuts
        // work.
        addAction(action);
        addCommand(action, key.command);
    }
}

QAction* MainWindow::action(CommandId command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The frame is known only once a window manager has framed the window.
    QTimer::singleShot(0, this, &MainWindow::fitOuterSize);
    // A second try for a frame that arrives late; it changes nothing if the size already fits.
    QTimer::singleShot(200, this, &MainWindow::fitOuterSize);
}

// The constants give the size with the frame, but resize takes the size without it. A frame adding
// 16 by 39 pixels therefore makes the inner size 16 narrower and 39 lower than the constants.
void MainWindow::fitOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize inner(kOuterWidth - frame.width(), kOuterHeight - frame.height());
    if (size() != inner) resize(inner);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!destroyed_ && !app_.mayDiscardDesign()) {
        event->ignore();
        return;
    }
    if (!destroyed_) {
        // Set before onDestroy, so that a further close event neither asks again nor tears down
        // twice.
        destroyed_ = true;
        timer_.stop();
        app_.onDestroy();  // releases GL with the context current, then quits with 0
    }
    event->accept();
}

// Only schedules: several calls before the next paint are merged into one.
void MainWindow::invalidate() { view_->update(); }

void MainWindow::setChecked(CommandId command, bool checked) {
    QAction* a = action(command);
    // A command without an action is ignored, so the application can report any switch.
    if (!a) return;
    const QSignalBlocker block(a);
    a->setChecked(checked);
}

void MainWindow::startAnimationTimer() { timer_.start(); }

void MainWindow::stopAnimationTimer() { timer_.stop(); }

// Starting again restarts the wait: with 300 ms, calls at 0 and 200 fire once, at 500.
void MainWindow::startRestTimer(int ms) { restTimer_.start(ms); }

void MainWindow::quit(int exitCode) {
    emit quitRequested(exitCode);
    QCoreApplication::exit(exitCode);
}

void MainWindow::makeCurrent() { view_->makeCurrent(); }

void MainWindow::paintNow() {
    view_->repaint();
    // Painting may leave another context current, or none, so the view's is restored for the
    // caller's GL calls.
    view_->makeCurrent();
}

void MainWindow::buildNotice() {
    // A child of the view, over its corner: it takes no room from the view,
    // and an exported image, read from the view's own framebuffer, never shows it.
    notice_ = new QLabel(view_);
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setMargin(4);
    notice_->setAutoFillBackground(true);
    notice_->setBackgroundRole(QPalette::ToolTipBase);
    notice_->setForegroundRole(QPalette::ToolTipText);
    notice_->setFrameStyle(QFrame::Box | QFrame::Plain);
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);  // drags go on to the camera
    notice_->hide();
    view_->installEventFilter(this);
}

// Sizes the notice to its text, up to the view's width less the insets, and puts it at the bottom
// left. In a view of 800 by 600, room is 788: a natural width of 312 is kept, while 1012 is cut to
// 788 and wraps. A height of 40 then puts the top at 600 - 6 - 40 = 554. The height must be taken
// after the width, since wrapping depends on it.
void MainWindow::placeNotice() {
    constexpr int kInset = 6;
    const int room = std::max(1, view_->width() - 2 * kInset);
    const int edges = 2 * (notice_->margin() + notice_->frameWidth()) + 2;
    const int natural = notice_->fontMetrics().horizontalAdvance(notice_->text()) + edges;
    notice_->setFixedWidth(std::min(room, natural));
    notice_->setFixedHeight(notice_->heightForWidth(notice_->width()));
    notice_->move(kInset, std::max(0, view_->height() - kInset - notice_->height()));
}

namespace {
bool isLetGoKey(const QEvent* event) {
    return event->type() == QEvent::KeyRelease && !static_cast<const QKeyEvent*>(event)->isAutoRepeat();
}
}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize && notice_->isVisible()) placeNotice();
    // Letting go of a button or a key anywhere (the view, a curve, a slider)
    // ends a drag: the exact picture need not wait for the rest timer.
    // Queued, so that it follows whatever the release itself changes. A held
    // key's repeats may come as releases and presses; those wait for it.
    if (event->type() == QEvent::MouseButtonRelease || isLetGoKey(event))
        QMetaObject::invokeMethod(this, [this] { app_.onInputRest(); }, Qt::QueuedConnection);
    // The event is passed on, so watching does not consume it. Qt can deliver one release to
    // several objects in turn, so onInputRest may be queued more than once for it.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showStatus(const std::string& text) {
    if (text.empty()) {
        notice_->hide();
        notice_->clear();
        return;
    }
    notice_->setText(QString::fromStdString(text));
    // Placed after the text is set, because the text is measured, and before showing. Resizes are
    // not followed while the notice is hidden, so an old position may be stale.
    placeNotice();
    notice_->show();
    notice_->raise();
}

// Device pixels, as onSize gets: a view 800 wide at a ratio of 1.5 reports 1200.
int MainWindow::clientWidth() const { return view_->deviceWidth(); }
int MainWindow::clientHeight() const { return view_->deviceHeight(); }

void MainWindow::openCurveDialog(CommandId designCommand) {
    CurveDesign which;
    if (!curveDesignOf(designCommand, which)) return;
    TreeApp& app = app_;
    openCurveDesign(this, which, app.curvePairs(), app.model().renderState,
                    [&app](DesignQuantity q) { app.curvesChanged(q); });
}

void MainWindow::openAdvancedProperties() {
    TreeApp& app = app_;
    showAdvancedProperties(this, app.model().appliedParams, [&app] {
        // Noted before the redraw is requested, so that the new frame already counts as part of an
        // interaction and may take reduced detail.
        app.noteInput();
        app.requestRedraw();
    });
}

void MainWindow::openAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

}  // namespace fernwick
