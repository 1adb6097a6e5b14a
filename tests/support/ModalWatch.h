#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

// Runs body on the modal widget of type T as soon as the event loop of its
// exec() shows it. When the watchdog runs out with a modal still open (it
// never was of type T, or body failed before closing it) or with none ever
// seen, the open modals are closed and the test fails there, instead of
// exec() blocking until ctest's time-out. Keep the watch alive until the
// call that opens the modal has returned.
template <typename T = QWidget>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(T*)> body, int watchdogMs = 10000) : body_(std::move(body)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] { expire(); });
        watchdog_.start(watchdogMs);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool ran() const { return modal_ != nullptr; }

private:
    void look() {
        QWidget* active = QApplication::activeModalWidget();
        if (!modal_) {
            T* modal = qobject_cast<T*>(active);
            if (!modal) return;
            modal_ = modal;
            body_(modal);
        } else if (active != modal_) {
            // Closed as the test meant: nothing left to watch.
            poll_.stop();
            watchdog_.stop();
        }
    }

    void expire() {
        poll_.stop();
        for (int i = 0; i < 8; ++i) {
            QWidget* open = QApplication::activeModalWidget();
            if (!open) break;
            if (auto* dialog = qobject_cast<QDialog*>(open)) dialog->reject();
            else open->close();
        }
        QTest::qFail(modal_ ? "the modal dialog was left open" : "the modal dialog did not appear", __FILE__,
                     __LINE__);
    }

    std::function<void(T*)> body_;
    QTimer poll_;
    QTimer watchdog_;
    QWidget* modal_ = nullptr;
};
