#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/MeshBuffers.h"

namespace fernwick {

// Draws a TreeMesh: from vertex buffer objects where the context has them
// (GL 1.5), from client-side arrays on a plain 1.1 context. One draw call
// per run; the texture and the colour are sent only when a run changes them.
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
    // Draws the last uploaded mesh (with client arrays: mesh itself) under
    // the current modelview matrix.
    void draw(const TreeMesh& mesh, uint32_t barkTexture, uint32_t leafTexture);

    bool usesBuffers() const { return useBuffers_; }

private:
    bool initialised_ = false;
    bool useBuffers_ = false;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;  // bytes allocated in each buffer
    size_t indexCapacity_ = 0;
};

}  // namespace fernwick
