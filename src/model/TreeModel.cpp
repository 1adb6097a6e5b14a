/*
 * Starts the model with zeroed designs, colour and texels, and ties the painter to this object's
 * own render state.
 */
#include "model/TreeModel.h"

#include <cstring>

namespace fernwick {

TreeModel::TreeModel() {
    std::memset(&workingParams, 0, sizeof workingParams);
    std::memset(&appliedParams, 0, sizeof appliedParams);
    branchColor[0] = branchColor[1] = branchColor[2] = 0.0f;
    barkPixels.fill(0);
    leafPixels.fill(0);
    painter.renderState = &renderState;
}

}  // namespace fernwick
