#pragma once

#include <QApplication>
#include <QDialog>
#include <QtTest>

namespace fernwick {

// Makes the dialog the active window, so that focus moves and key presses
// reach it as they would from a user, whatever another test window holds.
inline bool activateDialog(QDialog* dialog) {
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    return QTest::qWaitForWindowActive(dialog);
}

// Presses Tab until target has the focus; false when the tab order never
// reaches it.
inline bool tabTo(QWidget* target) {
    for (int presses = 0; presses < 80; ++presses) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == target) return true;
        if (!focus) return false;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

// Enter, as a user presses it: to the widget that has the focus.
inline void pressEnter() {
    if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
}

}  // namespace fernwick
