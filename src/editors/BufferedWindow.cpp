/*
 * Paints the widget by way of an off-screen image: paintEvent() has the subclass redraw the image
 * when it is marked dirty, and then copies it to the window in either case.
 */
#include "editors/BufferedWindow.h"

#include <QPainter>

namespace fernwick {

BufferedWindow::BufferedWindow(QWidget* parent) : QWidget(parent) {
    // The image covers every pixel, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BufferedWindow::paintEvent(QPaintEvent*) {
    if (dirty) {
        const int w = clientWidth();
        const int h = clientHeight();
        if (w != bufferWidth || h != bufferHeight || buffer.isNull()) {
            bufferWidth = w;
            bufferHeight = h;
            // At least one pixel each way, since an image of zero size is null and cannot be
            // painted on.
            buffer = QImage(w > 0 ? w : 1, h > 0 ? h : 1, QImage::Format_RGB32);
        }
        buffer.fill(Qt::black);
        QPainter imagePainter(&buffer);
        paint(imagePainter);
        imagePainter.end();
        // Cleared after paint(), so a markDirty() made inside paint() has no effect.
        dirty = false;
    }
    QPainter window(this);
    window.drawImage(0, 0, buffer, 0, 0, bufferWidth, bufferHeight);
}

}  // namespace fernwick
