/*
 * Sets all six tallies back to zero, so one canvas can count frame after frame.
 */
#include "geometry/CountingCanvas.h"

namespace fernwick {

void CountingCanvas::reset() {
    cylinders = disks = lineLoops = lineVertices = colors = textureBinds = 0;
}

}  // namespace fernwick
