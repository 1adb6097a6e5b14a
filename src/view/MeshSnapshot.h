#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ExportMesh.h"
#include "geometry/ImpostorQuads.h"
#include "model/TreeModel.h"

namespace fernwick {

class GlView;
class HeadlessContext;

// Pictures of an export's mesh (a level of detail, say) drawn headless with
// the view's GL state, lights and the model's images: the impostor's atlas,
// and views at a distance to compare levels with.
class MeshSnapshot {
public:
    MeshSnapshot();
    ~MeshSnapshot();
    MeshSnapshot(const MeshSnapshot&) = delete;
    MeshSnapshot& operator=(const MeshSnapshot&) = delete;

    // A context of width x height with the model's images. False with the
    // reason in *error.
    bool create(const TreeModel& model, int width, int height, std::string* error);

    // The mesh under the window's projection, seen from the front from far
    // enough that the bounds' height takes `coverage` of the picture's
    // height; white background. RGB, top row first.
    std::vector<uint8_t> atCoverage(const ExportMesh& mesh, const TreeBounds& bounds, double coverage);

    // From now on, pictures as a glTF client draws the exported file: bark
    // and leaf images with mipmaps averaged from them (the leaf's replaced
    // by leafRgba, the file's image), leaves alpha-tested at cutoff instead
    // of blended. Mip levels are chosen as for a picture `samples` times
    // smaller each way, for pictures drawn large and averaged down.
    void drawLikeClient(const TreeModel& model, const uint8_t* leafRgba, double cutoff, int samples);

    // The atlas of a cross impostor (see ImpostorLayout): each plane's view
    // and the card's from above, orthographic, lit from the viewer, on
    // transparent black; alpha is 255 wherever the tree is. The context
    // must be the atlas's size. RGBA, top row first. The bark's back faces
    // are culled unless allFaces (the reference the culled atlas is held to).
    std::vector<uint8_t> impostorAtlas(const ExportMesh& mesh, const TreeBounds& bounds,
                                       const ImpostorLayout& layout, bool allFaces = false);

private:
    void drawMesh(const ExportMesh& mesh);
    std::vector<uint8_t> read(bool alpha) const;

    std::unique_ptr<HeadlessContext> context_;
    std::unique_ptr<GlView> view_;
    double clientCutoff_ = 0.0;  // 0: the view's own blending
    bool cullBark_ = false;
};

}  // namespace fernwick
