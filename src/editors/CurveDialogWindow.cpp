#include "editors/CurveDialogWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "editors/CurveControl.h"

namespace fernwick {

namespace {

// Dialog units of the layout to pixels at the default font.
QRect units(double x, double y, double w, double h) {
    auto px = [](double v) { return static_cast<int>(std::lround(v * 1.5)); };
    auto py = [](double v) { return static_cast<int>(std::lround(v * 1.625)); };
    return QRect(px(x), py(y), px(w), py(h));
}

struct LabelPlace {
    double x, y, w;
    Qt::Alignment align;
};

// The twenty axis labels in slot order: left editor's vertical axis bottom
// to top, its horizontal axis left to right, then the right editor's.
const LabelPlace kAxisLabelPlaces[kCurveAxisLabelCount] = {
    {7, 143, 36, Qt::AlignRight},   {7, 112, 36, Qt::AlignRight},   {7, 81, 36, Qt::AlignRight},
    {7, 50, 36, Qt::AlignRight},    {7, 19, 36, Qt::AlignRight},    {43, 155, 8, Qt::AlignLeft},
    {80, 155, 8, Qt::AlignHCenter}, {117, 154, 8, Qt::AlignHCenter}, {154, 154, 8, Qt::AlignHCenter},
    {191, 155, 8, Qt::AlignHCenter}, {203, 143, 36, Qt::AlignRight}, {207, 112, 32, Qt::AlignRight},
    {207, 81, 32, Qt::AlignRight},  {207, 50, 32, Qt::AlignRight},  {205, 19, 34, Qt::AlignRight},
    {239, 154, 8, Qt::AlignLeft},   {276, 154, 8, Qt::AlignHCenter}, {313, 154, 8, Qt::AlignHCenter},
    {350, 154, 8, Qt::AlignHCenter}, {387, 154, 8, Qt::AlignHCenter},
};

QLabel* staticText(QWidget* parent, const QString& text, const QRect& place, Qt::Alignment align = Qt::AlignLeft,
                   bool growLeft = false) {
    auto* label = new QLabel(text, parent);
    QRect fitted = place;
    // Left-aligned texts may run on to the right rather than be cut, since
    // our fonts are wider than the ones the layout was measured with; a
    // caption with its value right after it grows to the left instead.
    if (align == Qt::AlignLeft) {
        const int width = std::max(place.width(), label->sizeHint().width());
        if (growLeft) fitted.setLeft(place.right() + 1 - width);
        fitted.setWidth(width);
    }
    label->setGeometry(fitted);
    label->setAlignment(align | Qt::AlignTop);
    return label;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& place, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setObjectName(name);
    // A focused button takes Enter itself; elsewhere Enter goes to the default.
    b->setAutoDefault(true);
    return b;
}

CurveControl* editorIn(QWidget* parent, const QRect& place, const char* name) {
    // The sunken edge is a frame around the control, so the control's own
    // client area is what it maps the unit square onto.
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setGeometry(place);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* control = new CurveControl(frame);
    control->setObjectName(name);
    layout->addWidget(control);
    return control;
}

}  // namespace

CurveDialogWindow::CurveDialogWindow(const CurveDialogRequest& request, QWidget* owner)
    : QDialog(owner), dialogState(request) {
    build();
    dialogState.initialise(left->editor(), right->editor());
    setWindowTitle(QString::fromStdString(dialogState.caption));
    for (int k = 0; k < kCurveAxisLabelCount; ++k) {
        const LabelPlace& p = kAxisLabelPlaces[k];
        QRect place = units(p.x, p.y, p.w, 8);
        if (p.w < 10) {
            // The short order numbers get room to either side of their slot,
            // which is narrower than two digits at our fonts.
            const int extra = place.width();
            place.setWidth(place.width() + 2 * extra);
            if (p.align != Qt::AlignLeft) place.translate(-extra, 0);
        }
        QLabel* label = staticText(this, QString::fromStdString(dialogState.axisLabels[k]), place, p.align);
        label->setObjectName(QStringLiteral("axisLabel%1").arg(k + 1));
    }
    showState();
}

void CurveDialogWindow::build() {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The layout's units were measured at an 8 point dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(units(0, 0, 403, 255).size());

    staticText(this, "Gravelius distribution:", units(43, 7, 70, 8));
    staticText(this, "Weibull distribution:", units(239, 7, 64, 8));
    left = editorIn(this, units(43, 19, 157, 132), "leftEditor");
    right = editorIn(this, units(239, 19, 157, 132), "rightEditor");
    left->setControlNumber(0);
    right->setControlNumber(1);

    staticText(this, "Left click to add and move to modify a point or right click to remove it.",
               units(77, 167, 224, 8));
    staticText(this, "Point order:", units(32, 183, 39, 8), Qt::AlignLeft, true);
    pointOrder = staticText(this, "no point selected", units(73, 183, 105, 8));
    pointOrder->setObjectName("pointOrder");

    QPushButton* ok = button(this, "&OK", units(81, 234, 50, 14), "okButton");
    QPushButton* cancel = button(this, "&Cancel", units(149, 234, 50, 14), "cancelButton");
    QPushButton* apply = button(this, "&Apply", units(209, 234, 50, 14), "applyButton");
    apply->setDefault(true);  // Enter applies unless another button has the focus

    colorLevelsBox = new QCheckBox("color levels", this);
    colorLevelsBox->setGeometry(units(345, 220, 51, 10).adjusted(0, -2, 30, 2));
    colorLevelsBox->setObjectName("colorLevels");
    autoProofBox = new QCheckBox("auto-proof", this);
    autoProofBox->setGeometry(units(345, 238, 51, 10).adjusted(0, -2, 30, 2));
    autoProofBox->setObjectName("autoProof");

    connect(left, &CurveControl::curveChanged, this, &CurveDialogWindow::onCurveChanged);
    connect(right, &CurveControl::curveChanged, this, &CurveDialogWindow::onCurveChanged);
    connect(left, &CurveControl::pointRange, this, &CurveDialogWindow::onPointRange);
    connect(right, &CurveControl::pointRange, this, &CurveDialogWindow::onPointRange);
    connect(ok, &QPushButton::clicked, this, &CurveDialogWindow::onOk);
    connect(cancel, &QPushButton::clicked, this, &CurveDialogWindow::reject);
    connect(apply, &QPushButton::clicked, this, [this] { dialogState.apply(); });
    connect(autoProofBox, &QCheckBox::clicked, this, [this] {
        dialogState.toggleAutoProof();
        showState();
    });
    connect(colorLevelsBox, &QCheckBox::clicked, this, [this] {
        dialogState.toggleColorLevels();
        showState();
    });
    left->setFocus();
}

void CurveDialogWindow::showState() {
    pointOrder->setText(QString::fromStdString(dialogState.pointOrderText));
    autoProofBox->setChecked(dialogState.autoProof);
    colorLevelsBox->setChecked(dialogState.colorLevels);
}

void CurveDialogWindow::onCurveChanged(int curve) { dialogState.curveChanged(curve); }

void CurveDialogWindow::onPointRange(int controlNumber, int lo, int hi) {
    dialogState.pointRange(controlNumber, lo, hi);
    showState();
}

void CurveDialogWindow::onOk() {
    dialogState.ok();
    accept();
}

void CurveDialogWindow::reject() {
    dialogState.cancel();
    QDialog::reject();
}

}  // namespace fernwick
