#pragma once

#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>

#include "app/WindowHost.h"

class QAction;
class QLabel;

namespace fernwick {

class GlWidget;
class Prompts;
class QtPrompts;
class TreeApp;

// The program's one window: the menu, the keys, the GL view and the
// animation timer, all forwarding to the application object, which in turn
// reaches the window only through WindowHost.
class MainWindow : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    // Runs the application's start-up (its design or the defaults) before
    // returning, so that a start-up error is shown before the window is.
    // prompts: null for Qt's message boxes and file dialogs.
    explicit MainWindow(TreeApp& app, Prompts* prompts = nullptr);
    ~MainWindow() override;

    static constexpr int kOuterWidth = 600;
    static constexpr int kOuterHeight = 600;

    QAction* action(CommandId command) const;
    // The note over the view's lower left corner (the design is too large).
    const QLabel* notice() const { return notice_; }
    GlWidget* glWidget() const { return view_; }
    const QTimer& animationTimer() const { return timer_; }

    // WindowHost
    void invalidate() override;
    void setChecked(CommandId command, bool checked) override;
    void startAnimationTimer() override;
    void stopAnimationTimer() override;
    void startRestTimer(int ms) override;
    void quit(int exitCode) override;
    void makeCurrent() override;
    void paintNow() override;
    void showStatus(const std::string& text) override;
    int clientWidth() const override;
    int clientHeight() const override;
    void openCurveDialog(CommandId designCommand) override;
    void openAdvancedProperties() override;
    void openAbout() override;

signals:
    // Emitted by quit(), just before the event loop is told to end.
    void quitRequested(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void addCommand(QAction* action, CommandId command);
    void fitOuterSize();
    void buildNotice();
    void placeNotice();

    TreeApp& app_;
    std::unique_ptr<QtPrompts> ownPrompts_;
    GlWidget* view_;
    QLabel* notice_ = nullptr;
    QTimer timer_;
    QTimer restTimer_;  // one shot: the user's input has rested
    std::map<CommandId, QAction*> actions_;
    bool destroyed_ = false;
};

}  // namespace fernwick
