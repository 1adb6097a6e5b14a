#pragma once

#include <cstdint>

#include "geometry/Mat4.h"

namespace fernwick {

// Where the camera stands for one frame, in the frame's units and degrees.
struct CameraPose {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double distance = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
    double orbit = 0.0;
};

// The modelview a frame is drawn under: tree space to eye space, column-major
// as GL loads it. The window's view and the page both take it from here.
Mat4 modelviewOf(const CameraPose& pose);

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

    // The stored values as a frame uses them.
    CameraPose pose() const;
    Mat4 modelview() const { return modelviewOf(pose()); }
};

}  // namespace fernwick
