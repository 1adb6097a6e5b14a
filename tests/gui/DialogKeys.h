#pragma once

#include <QApplication>
#include <QDialog>
#include <QtTest>

namespace fernwick {

// Key presses go to the dialog's own focus widget: tests may share one
// display, and another test's window may take the active state meanwhile.
inline void activateDialog(QDialog* dialog) {
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
}

// Presses Tab until target has the dialog's focus; false when the tab order
// never reaches it.
inline bool tabTo(QDialog* dialog, QWidget* target) {
    for (int presses = 0; presses < 80; ++presses) {
        QWidget* focus = dialog->focusWidget();
        if (focus == target) return true;
        if (!focus) return false;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

// A key as a user presses it: to the widget that has the focus.
inline void pressKey(QDialog* dialog, Qt::Key key) {
    if (QWidget* focus = dialog->focusWidget()) QTest::keyClick(focus, key);
}

}  // namespace fernwick
