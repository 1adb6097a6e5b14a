#include "app/gui/AboutDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "session/HelpText.h"
#include "app/gui/AppIcon.h"

namespace fernwick {

namespace {

// The layout is given in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
struct DialogUnits {
    double x;
    double y;
    QRect operator()(int left, int top, int w, int h) const {
        return QRect(static_cast<int>(std::lround(left * x)), static_cast<int>(std::lround(top * y)),
                     static_cast<int>(std::lround(w * x)), static_cast<int>(std::lround(h * y)));
    }
};

// A label at its place, widened if the font needs more room than planned:
// to the left for a caption that must keep clear of the value after it.
void place(QLabel* label, const QRect& where, bool growLeft = false) {
    QRect r = where;
    const int width = std::max(r.width(), label->sizeHint().width());
    if (growLeft) r.setLeft(r.right() + 1 - width);
    r.setWidth(width);
    r.setHeight(std::max(r.height(), label->sizeHint().height()));
    label->setGeometry(r);
}

}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
    const QFontMetrics metrics(font());
    const DialogUnits units{metrics.averageCharWidth() / 4.0, metrics.height() / 8.0};
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(appIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setFixedSize(units(0, 0, 286, 266).size());

    // Created in tab order: OK, Cancel, then the text.
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(units(80, 245, 50, 14));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(units(146, 245, 50, 14));

    auto* title = new QLabel(QStringLiteral("Fernwick"), this);
    title->setObjectName(QStringLiteral("title"));
    place(title, units(106, 7, 61, 8));
    auto* versionCaption = new QLabel(QStringLiteral("version:"), this);
    place(versionCaption, units(110, 20, 27, 8), true);
    version_ = new QLabel(QString::fromLatin1(kVersionText), this);
    place(version_, units(139, 20, 25, 8));

    help_ = new QPlainTextEdit(this);
    help_->setGeometry(units(7, 37, 272, 201));
    help_->setReadOnly(true);
    help_->setLineWrapMode(QPlainTextEdit::NoWrap);
    help_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    help_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The editor breaks lines at LF; a CR left in would show as a stray glyph.
    help_->setPlainText(QString::fromLatin1(kHelpText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, help_);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ok_->setFocus(Qt::OtherFocusReason);
}

}  // namespace fernwick
