#include "session/Camera.h"

#include "geometry/MatrixStack.h"

namespace fernwick {

Mat4 modelviewOf(const CameraPose& pose) {
    MatrixStack stack;
    stack.loadIdentity();
    stack.translate(static_cast<float>(-pose.offsetX), static_cast<float>(pose.offsetY),
                    static_cast<float>(pose.distance));
    stack.rotate(static_cast<float>(pose.pitch), 1.0f, 0.0f, 0.0f);
    stack.rotate(static_cast<float>(pose.yaw), 0.0f, 1.0f, 0.0f);
    stack.rotate(static_cast<float>(pose.orbit), 0.0f, 1.0f, 0.0f);
    return stack.top();
}

CameraPose Camera::pose() const {
    const double k = 1.0 / cameraScale;
    return {treeOffsetX, treeOffsetY, k * cameraDistance, k * cameraPitch, k * cameraYaw, orbitAngle};
}

void Camera::leftPressed(int /*x*/, int y) {
    moveDragY = y;
    moveDragging = true;
}

void Camera::leftReleased() { moveDragging = false; }

void Camera::rightPressed(int x, int y) {
    rotateDragX = x;
    rotateDragY = y;
    rotateDragging = true;
}

void Camera::rightReleased() { rotateDragging = false; }

bool Camera::pointerMoved(int x, int y) {
    // Both drags may run at once: the vertical motion then moves and tilts.
    bool changed = false;
    if (moveDragging) {
        cameraDistance += static_cast<float>(y - moveDragY);
        moveDragY = y;
        changed = true;
    }
    if (rotateDragging) {
        cameraYaw += static_cast<float>(x - rotateDragX);
        cameraPitch += static_cast<float>(y - rotateDragY);
        rotateDragX = x;
        rotateDragY = y;
        changed = true;
    }
    return changed;
}

void Camera::wheel(int32_t param) {
    // A positive delta (turned away from the user) brings the tree nearer.
    cameraDistance += param > 0 ? 1.0f : -1.0f;
}

void Camera::moveTree(float dx, float dy) {
    treeOffsetX += dx;
    treeOffsetY += dy;
}

void Camera::reset() {
    // The drag flags stay: a button still held keeps dragging from here.
    cameraPitch = 0.0f;
    cameraYaw = 0.0f;
    cameraDistance = cameraScale * -15.0f;
    rotateDragX = 0;
    rotateDragY = 0;
    moveDragY = 0;
    orbitAngle = 0.0;
    treeOffsetY = -10.0f;
    treeOffsetX = 0.0f;
}

}  // namespace fernwick
