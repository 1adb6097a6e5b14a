#pragma once

#include <cstdint>

namespace fernwick {

// The camera values of the application and the handlers that change them.
// Distance, pitch and yaw are stored in tenths (divided by cameraScale when
// a frame is rendered). Handlers that return bool return true when the view
// changed and a new frame must be requested.
class Camera {
public:
    float cameraScale = 10.0f;
    float cameraPitch = 0.0f;
    float cameraYaw = 0.0f;
    float cameraDistance = -150.0f;
    float treeOffsetY = -10.0f;
    float treeOffsetX = 0.0f;
    int32_t rotateDragX = 0;
    int32_t rotateDragY = 0;
    int32_t moveDragY = 0;
    bool moveDragging = false;
    bool rotateDragging = false;
    double orbitAngle = 0.0;

    void leftPressed(int x, int y);
    void leftReleased();
    void rightPressed(int x, int y);
    void rightReleased();
    bool pointerMoved(int x, int y);
    // param: key state in the low half, wheel delta in the high half, read as
    // one signed 32-bit number.
    void wheel(int32_t param);
    // Arrow-key moves of the tree, in GL units.
    void moveTree(float dx, float dy);
    void reset();
};

}  // namespace fernwick
