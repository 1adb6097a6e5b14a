#pragma once

#include <string>
#include <vector>

#include "geometry/LodChain.h"
#include "meshformats/GltfWriter.h"
#include "meshformats/TreeScene.h"

namespace fernwick {

// The levels of one tree's chain for the streaming writer: LOD0, built
// before (its picture makes the impostor), is handed over and so freed as
// soon as it is written; each lower level is built when the writer asks for
// it; the impostor's few quads are kept. The scene gets the materials as
// the levels come; the one mesh's coverages come from the chain.
class TreeLevelStream : public SceneLevelSource {
public:
    TreeLevelStream(TreeModel& model, const FrameSetup& setup, std::vector<LodSettings> chain, TreeLevel lod0,
                    ExportScene& scene, TreeImages images);
    // Puts the impostor last, and its room in the chain's coverages.
    void setImpostor(TreeLevel impostor, const std::vector<double>& coverage);

    // A mesh "tree" of placeholder levels and a node placing it, for the writer.
    void addToScene();

    bool build(size_t mesh, size_t level, SceneLevel& out, std::string& error) override;
    bool box(size_t mesh, double* low, double* high, std::string& error) override;

    // Each level's triangles once it was built (LOD0's from the start).
    const std::vector<size_t>& triangles() const { return triangles_; }
    const std::vector<double>& coverage() const { return coverage_; }

private:
    size_t levelCount() const { return chain_.size() + (hasImpostor_ ? 1 : 0); }
    void buildLower(size_t level, TreeLevel& out);

    TreeModel& model_;
    FrameSetup setup_;
    std::vector<LodSettings> chain_;
    TreeLevel lod0_;
    TreeLevel impostor_;
    bool hasImpostor_ = false;
    ExportScene& scene_;
    TreeImages images_;
    std::vector<size_t> triangles_;
    std::vector<bool> built_;  // whose triangles_ are known
    std::vector<double> coverage_;
};

}  // namespace fernwick
