#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "meshformats/GltfInstancing.h"
#include "meshformats/MeshExport.h"
#include "safewrite/SpoolFile.h"
#include "model/TreeModel.h"

namespace fernwick {

// glTF 2.0 of many trees, written in pieces: each mesh's arrays go to a
// spool file as soon as the mesh is added, so memory holds the JSON and the
// tree at hand only. A .glb gets its header and JSON in front of a copy of
// the spool; a .gltf is the JSON with the spool renamed to NAME.bin beside
// it, the two replaced as one set. Nothing is replaced until finish
// succeeds; the targets are treated as FileSetWriter treats its files.
class ForestGltfWriter {
public:
    enum class Container { Glb, Gltf };
    // What a .glb can hold: its lengths are 32-bit.
    static constexpr uint64_t kGlbLimit = 0xffffffffull;

    ForestGltfWriter();
    ~ForestGltfWriter();

    // Room for the JSON of this many meshes and nodes is kept at the front
    // of a .glb, so that it is written in place and the arrays are not
    // copied; a document that outgrows it still comes out right, copied.
    bool open(const std::string& path, Container container, size_t meshes, size_t nodes, std::string* error);

    // A pair of bark and leaf images, each stored once however many pairs
    // use it. The pair's index, or -1 when an image cannot be encoded.
    int addImages(const PixelBuffer& bark, const PixelBuffer& leaf, std::string* error);
    // A mesh with a primitive per non-empty part, textured with the given
    // image pair; -1 for a mesh with nothing in it. A part of one colour
    // gets it as its material's tint, shared by all parts of that colour.
    int addMesh(const std::string& name, const ExportMesh& mesh, int images);
    int addChain(const std::string& name, const std::vector<const ExportMesh*>& levels,
                 const std::vector<double>& coverage, int images);
    // A chain's node holds a child NAME_LODk per level, LOD0 naming the
    // others in MSFT_lod and carrying their screen coverages, as the
    // single-tree export writes it.
    // A tree standing at (x, 0, z), turned by yaw degrees about +y and
    // scaled about its foot; mesh -1 leaves the node empty.
    void addNode(const std::string& name, int mesh, double x, double z, double yawDegrees, double scale = 1.0);
    // One node drawing the chain once per placement on the GPU
    // (EXT_mesh_gpu_instancing); with levels, each level's child carries
    // the placements. Nothing for mesh -1 or no placements.
    void addInstanced(const std::string& name, int mesh, const std::vector<InstancePlacement>& placements);

    // The bytes of the arrays so far.
    uint64_t binarySize() const { return spool_.size() - reserved_; }
    bool finish(std::string* error);

private:
    struct Document;
    int addView(const void* data, size_t size, int target);
    int addAccessor(const std::vector<float>& values, int components, const char* type, bool bounds);
    int addIndices(const std::vector<uint32_t>& indices);
    int addColors(const std::vector<float>& colors);
    // clamp: the leaf's sampler; an image shared with the bark keeps the bark's.
    int addImage(const PixelBuffer& pixels, bool clamp, std::string* error);
    int materialFor(int image, const ExportPart& part, bool leaf);
    int addGltfMesh(const std::string& name, const ExportMesh& mesh, int images);  // -1 when empty

    struct Chain {
        std::vector<int> meshes;  // per level; -1 for an empty one
        std::vector<double> coverage;
    };
    std::vector<Chain> chains_;
    std::vector<int> sceneNodes_;
    bool lods_ = false;
    bool instanced_ = false;
    std::string binPath() const;  // NAME.bin beside a .gltf

    std::unique_ptr<Document> doc_;
    std::string path_;
    Container container_ = Container::Glb;
    SpoolFile spool_;
    uint64_t reserved_ = 0;  // bytes before the arrays: the .glb's header and JSON
    std::vector<PixelBuffer> images_;
    std::vector<double> cutoffs_;  // per image, for the leaf materials that use it
    std::vector<std::pair<int, int>> imagePairs_;  // bark, leaf
    struct MaterialKey {
        int image;
        bool leaf;
        float tint[4];
    };
    std::vector<MaterialKey> materialKeys_;
};

}  // namespace fernwick
