#pragma once

#include <string>
#include <vector>

#include "geometry/FrameDriver.h"
#include "geometry/LodChain.h"
#include "meshformats/GltfFileWriter.h"
#include "meshformats/TreeScene.h"

namespace fernwick {

// The levels of one tree's chain handed to the writer one at a time:
// LOD0, built before (its picture makes the impostor), goes first and is
// freed once written; each lower level is built just before the writer
// encodes it and let go right after; the impostor's few quads are kept.
class TreeLevelStream {
public:
    TreeLevelStream(TreeModel& model, const FrameSetup& setup, std::vector<LodSettings> chain, TreeLevel lod0,
                    TreeImages images);
    // Puts the impostor last, and its room in the chain's coverages.
    void setImpostor(TreeLevel impostor, const std::vector<double>& coverage);

    // Writes the chain as mesh `name`, its materials declared to writer as
    // the levels come; the index for addNode (-1: nothing in it).
    int writeTo(GltfFileWriter& writer, const std::string& name);

    // Each level's triangles once it was built (LOD0's from the start).
    const std::vector<size_t>& triangles() const { return triangles_; }
    const std::vector<double>& coverage() const { return coverage_; }

private:
    size_t levelCount() const { return chain_.size() + (hasImpostor_ ? 1 : 0); }
    void buildLower(size_t level, TreeLevel& out);
    TreeLevel take(size_t level);
    QuantGrid grid();

    TreeModel& model_;
    FrameSetup setup_;
    std::vector<LodSettings> chain_;
    TreeLevel lod0_;
    TreeLevel impostor_;
    bool hasImpostor_ = false;
    TreeImages images_;
    std::vector<size_t> triangles_;
    std::vector<bool> built_;  // whose triangles_ are known
    std::vector<double> coverage_;
};

}  // namespace fernwick
