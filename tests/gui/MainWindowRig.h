#pragma once

#include <QApplication>
#include <QtTest>
#include <map>
#include <memory>
#include <string>

#include "ScriptedPrompts.h"
#include "app/TreeApp.h"
#include "app/gui/GlWidget.h"
#include "app/gui/MainWindow.h"
#include "model/TreeModel.h"

namespace fernwick {

// The real window, with the modal dialogs that are not its own recorded.
class RecordingWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    std::map<std::string, int> opened;
    void openCurveDialog(CommandId c) override { ++opened["curve " + std::to_string(int(c))]; }
    void openAdvancedProperties() override { ++opened["advanced"]; }
    void openAbout() override { ++opened["about"]; }
};

// Notes the windows on screen when an error was shown.
class WatchingPrompts : public ScriptedPrompts {
public:
    QWidgetList visibleAtError;
    void showError(const std::string& message) override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) visibleAtError << w;
        ScriptedPrompts::showError(message);
    }
};

struct Rig {
    TreeModel model;
    TreeApp app{model};
    WatchingPrompts prompts;
    std::unique_ptr<RecordingWindow> window;

    explicit Rig(const std::string& commandLine = "") {
        app.setCommandLine(commandLine);
        window = std::make_unique<RecordingWindow>(app, &prompts);
    }
    bool show() {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return false;
        activate();
        return true;
    }
    // Tests may share one display; the keys must go to this window whatever
    // another test's window has taken.
    void activate() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        activate();
        QTest::keyClick(window->glWidget(), key, modifiers);
    }
};

}  // namespace fernwick
