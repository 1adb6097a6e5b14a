#pragma once

#include "geometry/ExportMesh.h"
#include "geometry/FrameDriver.h"
#include "model/TreeModel.h"

namespace fernwick {

// Builds each frame's lean mesh (the default export tessellation) into
// arrays kept from the frame before, so a run of frames allocates only
// while the tree grows: what the web page draws, frame after frame.
class LeanFrameBuilder {
public:
    // The prepared frame in the tree's own coordinates.
    FrameResult build(TreeModel& model, const FrameSetup& setup);
    const ExportMesh& mesh() const { return mesh_; }

private:
    ExportMesh mesh_;
};

}  // namespace fernwick
