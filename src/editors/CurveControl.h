#pragma once

#include "editors/BufferedWindow.h"
#include "editors/CurveEditorCore.h"

namespace fernwick {

// The curve editor widget: a thin layer over CurveEditorCore that paints the
// curves and hands the core's notifications to whoever listens, always
// queued, so a listener sees them after the control has finished its own
// handling and with the edit already in the curves. The parent keeps a pointer
// to the control, so no lookup of controls by window is needed.
class CurveControl : public BufferedWindow {
    Q_OBJECT
public:
    explicit CurveControl(QWidget* parent = nullptr);

    // Curve i; filling or reading the curves does not repaint.
    ParamCurve& curveSlot(int i) { return core.curveSlot(i); }
    int curveCount() const { return static_cast<int>(core.curves.size()); }
    void setControlNumber(int n) { controlNumber = n; }
    int number() const { return controlNumber; }
    const CurveEditorCore& editor() const { return core; }
    std::vector<ParamCurve>& curves() { return core.curves; }

signals:
    void curveChanged(int curve);
    void pointRange(int controlNumber, int lo, int hi);

protected:
    void paint(QPainter& painter) override;
    int clientWidth() const override { return core.width; }
    int clientHeight() const override { return core.height; }

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The pointer in client pixels, kept inside the client area: a drag
    // outside the control still reaches us while the button is held.
    int clipX(const QMouseEvent* event) const;
    int clipY(const QMouseEvent* event) const;
    void deliver(const CurveNotifications& notes);

    CurveEditorCore core;
    int controlNumber = 0;
};

}  // namespace fernwick
