#pragma once

#include <string>

#include "session/CommandId.h"

namespace fernwick {

// What the application object needs of the window it runs in. The Qt main
// window implements it; tests and the command-line tool use their own.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Schedule a paint of the whole client area.
    virtual void invalidate() = 0;
    // Set the check mark of the command's menu item.
    virtual void setChecked(CommandId command, bool checked) = 0;
    // Start or stop the one animation timer (kAnimationTimerId, 20 ms).
    virtual void startAnimationTimer() = 0;
    virtual void stopAnimationTimer() = 0;
    // (Re)start the one-shot timer that tells the application, through
    // onInputRest, that the user's input has rested for ms.
    virtual void startRestTimer(int ms) { (void)ms; }
    // Post the quit message: the event loop ends with this code.
    virtual void quit(int exitCode) = 0;
    // Make the view's GL context current for GL calls between paints.
    virtual void makeCurrent() = 0;
    // Paint synchronously, so that the presented frame is up to date.
    virtual void paintNow() = 0;
    // A short note for the user over a corner of the view, which keeps its
    // size; empty clears it.
    virtual void showStatus(const std::string& text) = 0;
    // Client area size in pixels.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;

    // Modal dialogs, run while the window keeps painting.
    virtual void openCurveDialog(CommandId designCommand) = 0;
    virtual void openAdvancedProperties() = 0;
    virtual void openAbout() = 0;
};

}  // namespace fernwick
