#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fernwick {

// The program's only help: title, version and the read-only help text.
// OK and Enter, Cancel, Esc and the close button all end it; it changes
// nothing.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner = nullptr);

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPlainTextEdit* helpView() const { return help_; }
    QLabel* versionLabel() const { return version_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* version_;
    QPlainTextEdit* help_;
};

}  // namespace fernwick
