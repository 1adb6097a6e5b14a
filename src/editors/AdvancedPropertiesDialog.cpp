/*
 * Lays out one row per scalar, with a value box, a slider and a maximum box, and carries edits
 * between these widgets and state_, which does the arithmetic and the storing. Typed text goes to
 * state_ and the thumb position it works out comes back to the slider; a slider move goes to
 * state_ and the text it writes comes back to the box. Each copy back runs with the receiving
 * widget's signals blocked, so one edit is not taken for two. Both ways of closing go through
 * done() with the code state_ returns.
 */
#include "editors/AdvancedPropertiesDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace fernwick {

AdvancedPropertiesDialog::AdvancedPropertiesDialog(QWidget* owner, TreeParams& target,
                                                   std::function<void()> redraw)
    : QDialog(owner), state_(target, std::move(redraw)) {
    setWindowTitle(QStringLiteral("Advanced tree properties"));
    // Has to come first: the widget pointers are null until the rows are built, and fillControls()
    // writes through them.
    buildControls();
    fillControls();
}

void AdvancedPropertiesDialog::buildControls() {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Maximums")), 0, 3);
    for (int row = 0; row < kAdvancedRowCount; ++row) buildRow(grid, row);
    // The slider column takes the spare width when the dialog is widened.
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    // The widgets were created without a parent. Joining a layout that is installed on the dialog
    // makes them its children, so they are deleted with it.
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buildButtons());
}

void AdvancedPropertiesDialog::buildRow(QGridLayout* grid, int row) {
    const int line = row + 1;  // under the heading
    auto* label = new QLabel(QString::fromLatin1(advancedRowInfo(row).label));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, line, 0);

    values_[row] = new QLineEdit;
    values_[row]->setMinimumWidth(110);
    label->setBuddy(values_[row]);
    grid->addWidget(values_[row], line, 1);

    sliders_[row] = new QSlider(Qt::Horizontal);
    sliders_[row]->setTickPosition(QSlider::NoTicks);
    sliders_[row]->setMinimumWidth(220);
    grid->addWidget(sliders_[row], line, 2);

    maximums_[row] = new QLineEdit;
    maximums_[row]->setMaximumWidth(80);
    grid->addWidget(maximums_[row], line, 3);

    // textChanged also fires for setText(), so code that writes this box has to block its signals
    // unless the state should see the write.
    connect(values_[row], &QLineEdit::textChanged, this, [this, row](const QString& text) {
        state_.changeValueText(row, text.toStdString());
        // Placing the thumb does not count as moving the slider.
        const QSignalBlocker block(sliders_[row]);
        // With 10 as the maximum, typing 5 puts the thumb at 500.
        sliders_[row]->setValue(state_.thumbPosition(row));
    });
    // A new maximum neither moves the thumb nor rewrites the value; it is used at the next edit of
    // the row.
    connect(maximums_[row], &QLineEdit::textChanged, this,
            [this, row](const QString& text) { state_.changeMaximumText(row, text.toStdString()); });
    // valueChanged covers the keyboard and the wheel as well as dragging.
    connect(sliders_[row], &QSlider::valueChanged, this, [this, row](int position) { onSliderMoved(row, position); });
    // The end of a drag writes the box too, even when the thumb did not move.
    connect(sliders_[row], &QSlider::sliderReleased, this, [this, row] { onSliderMoved(row, sliders_[row]->value()); });
}

QHBoxLayout* AdvancedPropertiesDialog::buildButtons() {
    auto* okButton = new QPushButton(QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto* applyButton = new QPushButton(QStringLiteral("Apply"));
    // Enter presses the button that has the focus; from any other control it
    // presses OK, the default.
    for (QPushButton* b : {okButton, cancelButton, applyButton}) b->setAutoDefault(true);
    autoProofBox_ = new QCheckBox(QStringLiteral("auto-proof"));
    connect(okButton, &QPushButton::clicked, this, &AdvancedPropertiesDialog::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &AdvancedPropertiesDialog::reject);
    // Keeps the dialog open, and does nothing when no edit is waiting.
    connect(applyButton, &QPushButton::clicked, this, [this] { state_.apply(); });
    // clicked, unlike toggled, is not emitted by setChecked(), so setting the box from code does
    // not flip the state.
    connect(autoProofBox_, &QCheckBox::clicked, this, &AdvancedPropertiesDialog::onAutoProof);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);
    buttons->addSpacing(16);
    buttons->addWidget(autoProofBox_);
    return buttons;
}

void AdvancedPropertiesDialog::fillControls() {
    // Text changes while initializing are ignored by the state; the thumbs
    // are placed with signals blocked, so placing them does not count as
    // moving the sliders.
    state_.initialize();
    for (int row = 0; row < kAdvancedRowCount; ++row) {
        const QSignalBlocker blockValue(values_[row]);
        const QSignalBlocker blockMaximum(maximums_[row]);
        const QSignalBlocker blockSlider(sliders_[row]);
        values_[row]->setText(QString::fromStdString(state_.valueText(row)));
        maximums_[row]->setText(QString::fromStdString(state_.maximumText(row)));
        // The range goes before the position: a new QSlider ends at 99 and would cut a position of
        // 500 down to that.
        sliders_[row]->setRange(0, kSliderMaximum);
        sliders_[row]->setValue(state_.thumbPosition(row));
        // setText() leaves the cursor at the end; moving it home shows a long number from its
        // first digit.
        values_[row]->setCursorPosition(0);
    }
    autoProofBox_->setChecked(state_.autoProof);
}

// The state computes the text first and the box then copies it: position 500 with maximum 10
// writes "5". A release can change the value without a move: with 25 typed against a maximum of 10
// the thumb stands at 1000, and letting go of it there writes "10".
void AdvancedPropertiesDialog::onSliderMoved(int row, int position) {
    state_.moveSlider(row, position);
    // The state has already taken the new text as a value-box change.
    const QSignalBlocker block(values_[row]);
    values_[row]->setText(QString::fromStdString(state_.valueText(row)));
}

void AdvancedPropertiesDialog::onOk() { done(state_.ok()); }

// Calls done() itself instead of QDialog::reject(), so that exec() returns kClosedByCancel, which
// is 2, and not QDialog::Rejected, which is 0. The parameters are put back before the dialog
// closes.
void AdvancedPropertiesDialog::reject() { done(state_.cancel()); }

void AdvancedPropertiesDialog::onAutoProof() {
    // The check box has already flipped itself by now; the state flips its own flag and the box is
    // then set to match it.
    state_.clickAutoProof();
    autoProofBox_->setChecked(state_.autoProof);
}

// The state refers to target and does not copy it, so edits reach the caller's object while exec()
// is still running. Both target and whatever redraw uses must live until this returns.
int showAdvancedProperties(QWidget* owner, TreeParams& target, std::function<void()> redraw) {
    AdvancedPropertiesDialog dialog(owner, target, std::move(redraw));
    return dialog.exec();
}

}  // namespace fernwick
