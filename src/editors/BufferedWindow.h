#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

namespace fernwick {

// A widget whose whole content is drawn into an off-screen image, redrawn
// only after markDirty(); other paint requests just copy the image.
class BufferedWindow : public QWidget {
    Q_OBJECT
public:
    explicit BufferedWindow(QWidget* parent = nullptr);

    void markDirty() { dirty = true; }
    bool isDirty() const { return dirty; }
    // The image as last drawn (for tests and screenshots).
    const QImage& bufferImage() const { return buffer; }

protected:
    virtual void paint(QPainter& painter) = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    bool dirty = true;
    int bufferWidth = 0;
    int bufferHeight = 0;
    QImage buffer;
};

}  // namespace fernwick
