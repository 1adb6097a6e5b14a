#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "meshformats/ExportScene.h"
#include "meshformats/GltfInstancing.h"
#include "meshformats/GltfPrimitive.h"
#include "meshformats/TreeScene.h"
#include "safewrite/SpoolFile.h"

namespace fernwick {

enum class GltfContainer {
    Glb,           // one binary file
    GltfSeparate,  // NAME.gltf with NAME.bin and the images beside it
    GltfEmbedded,  // one .gltf with everything in data URIs
};

struct GltfOptions {
    GltfOptions(GltfContainer container = GltfContainer::Glb, bool compress = false)
        : container(container), compress(compress) {}
    GltfContainer container;
    // KHR_mesh_quantization and EXT_meshopt_compression; without it the
    // attributes are floats, but still in vertex cache and fetch order.
    bool compress;
};

// A file and its bytes; names are relative to the folder of the main file.
using NamedFile = std::pair<std::string, std::string>;

// The one glTF 2.0 writer: a tree is a forest of one. It takes finished
// levels and asks nothing back. Each level's arrays go to a spool file as
// soon as the level is added, so memory holds the JSON and the level at
// hand only. A .glb gets its header and JSON in front of
// the arrays; a .gltf is the JSON with NAME.bin and its images beside it,
// all replaced as one set, or with its arrays streamed into it as base64.
// Nothing is replaced until finish succeeds; the targets are treated as
// FileSetWriter treats its files.
class GltfFileWriter {
public:
    // What a .glb can hold: its lengths are 32-bit.
    static constexpr uint64_t kGlbLimit = 0xffffffffull;

    GltfFileWriter();
    ~GltfFileWriter();

    // A .glb gets its header and JSON, padded to whole words only, in front
    // of the spooled arrays when it is finished. An empty path makes a .glb
    // for bytes() instead of a file.
    bool open(const std::string& path, const GltfOptions& options, std::string* error);
    // The .tree text of the design, kept in the asset's extras; and the
    // scene's name. Both may be set until finish.
    void setDesignText(const std::string& text) { designText_ = text; }
    void setSceneName(const std::string& name) { sceneName_ = name; }
    bool compressed() const { return options_.compress; }

    // A material, or an equal one already declared; its index for
    // ScenePrimitive::material. It (and its image) is written only once a
    // primitive uses it.
    int addMaterial(const SceneMaterial& material);
    // A mesh's chain of levels, written now; an index for addNode, or -1
    // when no level has anything in it.
    int addMesh(const SceneMesh& mesh);
    // The same handed down a level at a time, LOD0 first, so a long chain
    // is never held whole: begun with one coverage per level and the grid
    // of the whole chain (used when compressing), each level encoded as it
    // comes and let go, then ended for addNode's index.
    void beginMesh(const std::string& name, const std::vector<double>& coverage, const QuantGrid& grid);
    void addLevel(SceneLevel level);
    int endMesh();

    // A tree's images, made ready for the file (the leaf for the client's
    // own mipmaps); an index for addTree, or -1 when they cannot be encoded.
    int addImages(const PixelBuffer& bark, const PixelBuffer& leaf, std::string* error);
    const TreeImages& images(int index) const { return imagePairs_.at(size_t(index)); }
    // A tree's chain with bark and leaf materials from the given images
    // and its parts' colours (see addMesh). Levels moved in are encoded
    // where they are, one at a time, so the tree is never held twice.
    int addTree(const std::string& name, std::vector<TreeLevel>&& levels, int images);
    int addTree(const std::string& name, const std::vector<TreeLevel>& levels, int images);
    int addTree(const std::string& name, const ExportMesh& mesh, int images);

    // Places mesh (-1: an empty node). By a column-major matrix (null: the
    // identity), or standing at (x, 0, z) turned by yaw degrees about +y.
    // A chain's node holds one child, NAME_LOD0, which names the lower
    // levels NAME_LODk in MSFT_lod and carries their screen coverages; they
    // are in no node's children (see addLodNodes).
    // Each returns the node's number for a child's parent.
    int addNode(const std::string& name, int mesh, const double* matrix);
    // Standing trees may be scaled about their foot.
    int addNode(const std::string& name, int mesh, double x, double z, double yawDegrees, double scale = 1.0);
    // One node drawing the chain once per placement on the GPU
    // (EXT_mesh_gpu_instancing, then required of the client); with levels,
    // each level's node carries the placements. A child of parent (a number
    // from addNode; -1: of the scene), its placements in parent's frame.
    // Nothing for mesh -1 or no placements.
    void addInstanced(const std::string& name, int mesh, const std::vector<InstancePlacement>& placements,
                      int parent = -1);

    // The bytes of the arrays so far.
    uint64_t binarySize() const;
    bool finish(std::string* error);
    // The .glb, after a finish of one opened with an empty path.
    const std::string& bytes() const { return memory_; }

private:
    struct Chain;
    struct Document;
    struct Placement;
    int useMaterial(int declared);
    // Where a placement's node goes: nodes by mesh, each with its transform.
    void writeNodes();
    int writeNode(const Placement& placement);
    std::string documentText(std::string* error);
    bool finishGlb(std::string text, std::string* error);
    bool finishEmbedded(const std::string& text, std::string* error);

    std::unique_ptr<Document> doc_;
    std::string path_;
    GltfOptions options_;
    std::string designText_;
    std::string sceneName_ = "scene";
    std::string memory_;  // the .glb after finish, when asked for as bytes
    SpoolFile spool_;     // the arrays
    std::vector<TreeImages> imagePairs_;
};

}  // namespace fernwick
