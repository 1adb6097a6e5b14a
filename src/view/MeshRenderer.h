#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/MeshBuffers.h"
#include "view/GlQueueLimit.h"

namespace fernwick {

// Draws a TreeMesh: from vertex buffer objects where the context has them
// (GL 1.5), from client-side arrays on a plain 1.1 context. With an atlas the
// colours come from the vertices and consecutive runs of one primitive are
// one draw call; per run, each run is drawn with its own texture and colour.
class MeshRenderer {
public:
    MeshRenderer() = default;
    ~MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = delete;
    MeshRenderer& operator=(const MeshRenderer&) = delete;

    // Chooses the path for the current context. forceClientArrays keeps the
    // 1.1 path even where buffers exist.
    void init(bool forceClientArrays = false);
    // Frees the buffers; needs the context that init saw current.
    void release();

    // Copies the mesh into the buffers (nothing to copy for client arrays,
    // which read the mesh when it is drawn).
    void upload(const TreeMesh& mesh);
    // The textures a mesh is drawn with: one atlas, or an image per slot.
    struct Textures {
        bool atlas = true;
        uint32_t atlasTexture = 0;
        uint32_t barkTexture = 0;
        uint32_t leafTexture = 0;
        static Textures inAtlas(uint32_t texture) { return Textures{true, texture, 0, 0}; }
        static Textures perRun(uint32_t bark, uint32_t leaf) { return Textures{false, 0, bark, leaf}; }
    };

    // Draws the last uploaded mesh (with client arrays: mesh itself) under
    // the current modelview matrix.
    void draw(const TreeMesh& mesh, const Textures& textures);

    bool usesBuffers() const { return useBuffers_; }
    // Whether the last uploaded mesh is drawn from the buffers.
    bool meshInBuffers() const { return useBuffers_ && buffered_; }
    // The storage the buffers hold, both together.
    size_t bufferBytes() const { return vertexCapacity_ + indexCapacity_; }

    // Meshes larger than this (bytes, per buffer) are drawn a window at a
    // time, so that the copy software GL keeps of the buffers stays small
    // beside the largest mesh a frame may have. Each frame then uploads the
    // mesh again: a fifth more time a frame for the tree of age 100,000.
    static constexpr size_t kDefaultBufferLimit = size_t(256) << 20;
    static constexpr size_t kWindowBytes = size_t(32) << 20;
    void setBufferLimit(size_t bytes) { bufferLimit_ = bytes; }

private:
    void drawRuns(const MeshRun* runs, size_t count, const char* vertexBase, const char* indexBase,
                  const Textures& textures);
    // Draws indices [firstIndex, firstIndex + indexCount) as lines or triangles.
    void drawPieces(bool lines, uint32_t firstIndex, uint32_t indexCount, const char* indexBase);
    // A mesh larger than the buffers: uploaded and drawn a window of it at a time.
    void drawInWindows(const TreeMesh& mesh, const Textures& textures);
    struct WindowSpan;
    // Uploads the window's vertices and the pieces collected, rebased onto
    // them, draws them and empties the window.
    void drawWindow(const MeshVertex* vertices, size_t vertexCount, const Textures& textures);
    // A piece whose vertices lie too far apart for any window, drawn alone
    // from copies of its vertices.
    void drawScattered(const TreeMesh& mesh, const MeshRun& run, const uint32_t* indices, uint32_t count,
                       const Textures& textures);
    // Adds a piece to the window; false, adding nothing, when the window
    // would outgrow its limits. An empty window takes any piece.
    bool joinWindow(const MeshRun& run, const uint32_t* indices, uint32_t count, WindowSpan piece,
                    WindowSpan& window, size_t maxVertices, size_t maxIndices);

    bool initialised_ = false;
    bool useBuffers_ = false;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;  // bytes allocated in each buffer
    size_t indexCapacity_ = 0;
    size_t bufferLimit_ = kDefaultBufferLimit;
    bool buffered_ = false;  // the buffers hold the last uploaded mesh
    std::vector<MeshRun> windowRuns_;  // the window being collected by drawInWindows
    std::vector<uint32_t> windowIndices_;
    std::vector<MeshVertex> windowVertices_;
    GlQueueLimit queue_;
};

}  // namespace fernwick
