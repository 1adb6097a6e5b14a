#pragma once

#include <QOpenGLWidget>

namespace fernwick {

class TreeApp;

// The client area: the view's GL surface. Every GL and pointer event goes
// to the application object; nothing is decided here.
class GlWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit GlWidget(TreeApp& app, QWidget* parent = nullptr);

    // The surface the view needs: compatibility GL with a depth buffer.
    static QSurfaceFormat surfaceFormat();

    int deviceWidth() const;
    int deviceHeight() const;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPoint clientPosition(const QPointF& position) const;

    TreeApp& app_;
};

}  // namespace fernwick
