#pragma once

#include "editors/BufferedWindow.h"
#include "editors/CurveEditorCore.h"
#include "editors/CurveStrokes.h"

#include <utility>
#include <vector>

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

    // Filling or reading the curves does not repaint.
    void setCurve(int i, ParamCurve curve) { core.setCurve(i, std::move(curve)); }
    const ParamCurve& curve(int i) const { return core.curves().at(static_cast<std::size_t>(i)); }
    int curveCount() const { return core.curveCount(); }
    void setControlNumber(int n) { controlNumber = n; }
    int number() const { return controlNumber; }
    const CurveEditorCore& editor() const { return core; }
    // The editor itself, for the dialog that fills it and reads its curves.
    CurveEditorCore& editor() { return core; }

signals:
    void curveChanged(int curve);
    void pointRange(int controlNumber, int lo, int hi);

protected:
    void paint(QPainter& painter) override;
    int clientWidth() const override { return core.width(); }
    int clientHeight() const override { return core.height(); }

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
    void paintGrid(QPainter& painter) const;
    void paintCurves(QPainter& painter, const std::vector<CurveStrokes>& strokes) const;
    void paintMarkers(QPainter& painter, const std::vector<CurveStrokes>& strokes) const;

    CurveEditorCore core;
    int controlNumber = 0;
};

}  // namespace fernwick
