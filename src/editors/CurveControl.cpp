/*
 * Passes mouse and size events to the core and paints the curves it holds. Each mouse handler
 * clips the pointer position where it needs one, calls the core and gives the returned
 * notifications to deliver(), which requests a repaint and queues the matching signals. Painting
 * goes from back to front: background, grid, curves, markers and last the highlighted point.
 */
#include "editors/CurveControl.h"

#include "editors/CurveStrokes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace fernwick {

namespace {

const QColor kFirstCurveColor(255, 0, 0);
const QColor kOtherCurveColor(0, 0, 0);
const QColor kMarkerColor(0, 0, 255);
const QColor kSelectedColor(0, 255, 255);
const QColor kGridColor(180, 180, 180);

// Keeps a drag that leaves the control on its edge: with a size of 200, 250.3 gives 199 and -3
// gives 0. The outer max makes a size of 0 give 0 and not -1.
int clip(double v, int size) {
    const int i = static_cast<int>(std::floor(v));
    return std::max(0, std::min(i, size - 1));
}

}  // namespace

CurveControl::CurveControl(QWidget* parent) : BufferedWindow(parent) {
    setMouseTracking(true);  // hovering highlights and reports the range
    setFocusPolicy(Qt::StrongFocus);
}

int CurveControl::clipX(const QMouseEvent* event) const { return clip(event->position().x(), core.width()); }

int CurveControl::clipY(const QMouseEvent* event) const { return clip(event->position().y(), core.height()); }

void CurveControl::deliver(const CurveNotifications& notes) {
    if (core.takeRepaint()) {
        // Both calls are needed: without markDirty() the paint would copy the old image, and
        // without update() no paint would be requested.
        markDirty();
        update();
    }
    for (const CurveNotification& n : notes) {
        if (n.kind == CurveNotification::CurveChanged) {
            const int curve = n.curve;
            // Queued, so slots run from the event loop after the mouse handler has returned and
            // not in the middle of it. Having this as the context object drops the call if the
            // control is destroyed first. The lambda copies its values, as the notification is
            // gone by then.
            QMetaObject::invokeMethod(this, [this, curve] { emit curveChanged(curve); }, Qt::QueuedConnection);
        } else {
            const int lo = n.lo;
            const int hi = n.hi;
            // Copied now, so the signal carries the number the control had when the range was
            // reported.
            const int number = controlNumber;
            QMetaObject::invokeMethod(this, [this, number, lo, hi] { emit pointRange(number, lo, hi); },
                                      Qt::QueuedConnection);
        }
    }
}

void CurveControl::resizeEvent(QResizeEvent* event) {
    // Clipping and painting take their size from the core, so it has to learn of every resize
    // here.
    core.setSize(event->size().width(), event->size().height());
    core.takeRepaint();  // the resize repaints anyway
    markDirty();
}

void CurveControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        deliver(core.leftButtonDown(clipX(event), clipY(event)));
    else if (event->button() == Qt::RightButton)
        deliver(core.rightButtonDown(clipX(event), clipY(event)));
}

// A second quick press is an ordinary press: it grabs the point the first one added.
void CurveControl::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// With tracking on, moves arrive with no button held too, so hovering and dragging share this
// call.
void CurveControl::mouseMoveEvent(QMouseEvent* event) { deliver(core.pointerMove(clipX(event), clipY(event))); }

void CurveControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) deliver(core.leftButtonUp());
}

void CurveControl::paint(QPainter& painter) {
    // The image arrives filled with black, so the background has to be laid down first.
    painter.fillRect(0, 0, core.width(), core.height(), palette().color(QPalette::Button));
    paintGrid(painter);
    std::vector<CurveStrokes> strokes;
    // Built once for both passes below, which lets the markers of every curve lie above all the
    // lines.
    for (const ParamCurve& c : core.curves()) strokes.emplace_back(core, c);
    paintCurves(painter, strokes);
    paintMarkers(painter, strokes);
}

void CurveControl::paintGrid(QPainter& painter) const {
    // Lines at every tenth of the unit square, both ways.
    painter.setPen(QPen(kGridColor, 1));
    for (int i = 0; i < 10; ++i) {
        const double t = i * 0.1;
        const int x = core.pixelX(t);
        const int y = core.pixelY(t);
        painter.drawLine(x, 0, x, core.height());
        painter.drawLine(0, y, core.width(), y);
    }
}

void CurveControl::paintCurves(QPainter& painter, const std::vector<CurveStrokes>& strokes) const {
    for (std::size_t j = 0; j < strokes.size(); ++j) {
        // The first curve is red and is drawn first, so later black ones cover it where they
        // cross.
        painter.setPen(QPen(j == 0 ? kFirstCurveColor : kOtherCurveColor, 2));
        // Each run is a polyline of its own, so no line joins the end of one to the start of the
        // next.
        for (const std::vector<PixelPoint>& run : strokes[j].lines) {
            QPolygon line;
            for (const PixelPoint& p : run) line << QPoint(p.x, p.y);
            painter.drawPolyline(line);
        }
    }
}

void CurveControl::paintMarkers(QPainter& painter, const std::vector<CurveStrokes>& strokes) const {
    const int r = CurveEditorCore::kMarkerRadius;
    // The circle is centred on the point, reaching r pixels to each side before the pen's width is
    // added.
    auto marker = [&](PixelPoint p) { painter.drawEllipse(QRect(p.x - r, p.y - r, 2 * r, 2 * r)); };
    painter.setPen(QPen(kMarkerColor, 3));
    painter.setBrush(kMarkerColor);
    for (const CurveStrokes& s : strokes)
        for (PixelPoint p : s.markers) marker(p);

    // The highlighted point over the others, when it lies near enough to be seen.
    if (!core.hasSelection()) return;
    const CurvePoint* p = core.pointAt(core.selectedIndex());
    // A selected index does not guarantee a point, so the pointer is tested before use.
    if (!p) return;
    const PixelPoint at{core.pixelX(p->x), core.pixelY(p->y)};
    if (!CurveStrokes::nearArea(core, at)) return;
    painter.setPen(QPen(kSelectedColor, 3));
    painter.setBrush(kSelectedColor);
    marker(at);
}

}  // namespace fernwick
