#include "app/gui/GlWidget.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/TreeApp.h"

namespace fernwick {

GlWidget::GlWidget(TreeApp& app, QWidget* parent) : QOpenGLWidget(parent), app_(app) {
    setFormat(surfaceFormat());
    // A paint without a new frame presents the last one, so the framebuffer
    // must keep its contents between paints.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // The camera handler sees every move, as the pointer crosses the view.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QSurfaceFormat GlWidget::surfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

int GlWidget::deviceWidth() const { return static_cast<int>(std::lround(width() * devicePixelRatioF())); }
int GlWidget::deviceHeight() const { return static_cast<int>(std::lround(height() * devicePixelRatioF())); }

void GlWidget::initializeGL() { app_.initGl(); }

void GlWidget::resizeGL(int, int) { app_.onSize(deviceWidth(), deviceHeight()); }

void GlWidget::paintGL() { app_.onPaint(); }

QPoint GlWidget::clientPosition(const QPointF& position) const {
    // While a button is held Qt keeps sending moves from outside the view;
    // the camera only ever sees points of the client area.
    const int x = std::clamp(static_cast<int>(std::floor(position.x())), 0, std::max(0, width() - 1));
    const int y = std::clamp(static_cast<int>(std::floor(position.y())), 0, std::max(0, height() - 1));
    return {x, y};
}

void GlWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = clientPosition(event->position());
    if (event->button() == Qt::LeftButton)
        app_.onLeftButtonDown(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        app_.onRightButtonDown(p.x(), p.y());
    event->accept();
}

void GlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        app_.onLeftButtonUp();
    else if (event->button() == Qt::RightButton)
        app_.onRightButtonUp();
    event->accept();
}

void GlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click starts no drag.
    event->accept();
}

void GlWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = clientPosition(event->position());
    app_.onMouseMove(p.x(), p.y());
    event->accept();
}

void GlWidget::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // The handler reads the delta from the high half of one 32-bit word.
        const uint32_t packed = static_cast<uint32_t>(static_cast<uint16_t>(std::clamp(delta, -32768, 32767))) << 16;
        app_.onMouseWheel(static_cast<int32_t>(packed));
    }
    event->accept();
}

}  // namespace fernwick
