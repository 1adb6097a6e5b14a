#include "view/MeshRenderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace fernwick {

namespace {

bool hasBufferObjects() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 1 || (major == 1 && minor >= 5);
}

// Grows a buffer by doubling, so a tree that grows frame by frame does not
// reallocate every frame; otherwise only rewrites its contents.
void fill(GLenum target, size_t bytes, const void* data, size_t& capacity) {
    if (bytes > capacity) {
        size_t grown = capacity ? capacity : 1 << 16;
        while (grown < bytes) grown *= 2;
        glBufferData(target, static_cast<GLsizeiptr>(grown), nullptr, GL_DYNAMIC_DRAW);
        capacity = grown;
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

void MeshRenderer::init(bool forceClientArrays) {
    release();
    useBuffers_ = !forceClientArrays && hasBufferObjects();
    if (useBuffers_) {
        GLuint names[2] = {0, 0};
        glGenBuffers(2, names);
        vertexBuffer_ = names[0];
        indexBuffer_ = names[1];
    }
    initialised_ = true;
}

void MeshRenderer::release() {
    if (vertexBuffer_ || indexBuffer_) {
        const GLuint names[2] = {vertexBuffer_, indexBuffer_};
        glDeleteBuffers(2, names);
    }
    vertexBuffer_ = indexBuffer_ = 0;
    vertexCapacity_ = indexCapacity_ = 0;
    initialised_ = false;
}

void MeshRenderer::upload(const TreeMesh& mesh) {
    if (!initialised_) init();
    if (!useBuffers_) return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    fill(GL_ARRAY_BUFFER, mesh.vertices.size() * sizeof(MeshVertex), mesh.vertices.data(), vertexCapacity_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    fill(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(), indexCapacity_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshRenderer::draw(const TreeMesh& mesh, uint32_t barkTexture, uint32_t leafTexture) {
    if (!initialised_) init();
    if (mesh.runs.empty()) return;

    const char* vertexBase = nullptr;
    const char* indexBase = nullptr;
    if (useBuffers_) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    } else {
        vertexBase = reinterpret_cast<const char*>(mesh.vertices.data());
        indexBase = reinterpret_cast<const char*>(mesh.indices.data());
    }
    const GLsizei stride = sizeof(MeshVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, position));
    glNormalPointer(GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, normal));
    glTexCoordPointer(2, GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, texCoord));

    // GL's state on entry is not known, so the first run sends all of it.
    bool first = true;
    bool texturing = true;
    GLuint bound = 0;
    bool boundKnown = false;
    float color[4] = {0, 0, 0, 0};
    for (const MeshRun& run : mesh.runs) {
        if (run.indexCount == 0) continue;
        const bool lines = run.primitive == MeshPrimitive::Lines;
        // Outlines carry no texture coordinates of their own: drawn untextured.
        if (first || texturing == lines) {
            if (lines) {
                glDisable(GL_TEXTURE_2D);
            } else {
                glEnable(GL_TEXTURE_2D);
            }
            texturing = !lines;
        }
        if (!lines) {
            const GLuint name = run.texture == TextureSlot::Bark ? barkTexture : leafTexture;
            if (!boundKnown || name != bound) {
                glBindTexture(GL_TEXTURE_2D, name);
                bound = name;
                boundKnown = true;
            }
        }
        if (first || std::memcmp(color, run.color, sizeof color) != 0) {
            glColor4fv(run.color);
            std::memcpy(color, run.color, sizeof color);
        }
        first = false;
        glDrawElements(lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       indexBase + run.firstIndex * sizeof(uint32_t));
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (!texturing) glEnable(GL_TEXTURE_2D);
    if (useBuffers_) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

}  // namespace fernwick
