#include "view/MeshRenderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "view/TexturingSwitch.h"

namespace fernwick {

namespace {

// Pieces are cut at multiples of 6 indices, whole triangles and lines both.
constexpr uint32_t kDrawPiece = 6 * 8192;

bool hasBufferObjects() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 1 || (major == 1 && minor >= 5);
}

// Grows a buffer by doubling, so a tree that grows frame by frame does not
// reallocate every frame, and shrinks it when less than a quarter is used,
// so a small design after a large one gives the memory back (software GL
// keeps a copy of every buffer); otherwise only rewrites its contents. False
// when the buffer cannot hold the data: then it holds nothing of use, and
// the next fill allocates afresh. The windows of a large mesh do not shrink
// it: their sizes vary within every frame.
bool fill(GLenum target, size_t bytes, const void* data, size_t& capacity, size_t limit, bool shrink = true) {
    if (bytes > limit) return false;
    constexpr size_t kSmallest = 1 << 16;
    if (bytes > capacity || (shrink && capacity > kSmallest && bytes < capacity / 4)) {
        size_t grown = kSmallest;
        while (grown < bytes) grown *= 2;
        if (grown > limit) grown = bytes;
        // Earlier errors would be taken for this allocation's.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
        glBufferData(target, static_cast<GLsizeiptr>(grown), nullptr, GL_DYNAMIC_DRAW);
        if (glGetError() == GL_OUT_OF_MEMORY) {
            capacity = 0;
            return false;
        }
        capacity = grown;
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    return true;
}

// Gives a buffer's storage back, so that the windows of a mesh too large for
// it start from their own, smaller size (software GL keeps buffers in the
// same memory as the mesh).
void empty(GLenum target, size_t& capacity) {
    glBufferData(target, 0, nullptr, GL_DYNAMIC_DRAW);
    capacity = 0;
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
    buffered_ = false;
    initialised_ = false;
}

void MeshRenderer::upload(const TreeMesh& mesh) {
    if (!initialised_) init();
    if (!useBuffers_) return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    buffered_ = fill(GL_ARRAY_BUFFER, mesh.vertices.size() * sizeof(MeshVertex), mesh.vertices.data(),
                     vertexCapacity_, bufferLimit_) &&
                fill(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(),
                     indexCapacity_, bufferLimit_);
    if (!buffered_) {
        empty(GL_ARRAY_BUFFER, vertexCapacity_);
        empty(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_);
    } else {
        // What a larger mesh needed to be drawn in windows.
        std::vector<MeshRun>().swap(windowRuns_);
        std::vector<uint32_t>().swap(windowIndices_);
        std::vector<MeshVertex>().swap(windowVertices_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshRenderer::draw(const TreeMesh& mesh, const Textures& textures) {
    if (!initialised_) init();
    if (mesh.runs.empty()) return;
    if (useBuffers_ && !buffered_) {
        // Software GL crashes drawing so large a mesh from client arrays once
        // buffers were in use, so it goes through the buffers piece by piece.
        drawInWindows(mesh, textures);
        return;
    }
    if (useBuffers_) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        drawRuns(mesh.runs.data(), mesh.runs.size(), nullptr, nullptr, textures);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        drawRuns(mesh.runs.data(), mesh.runs.size(), reinterpret_cast<const char*>(mesh.vertices.data()),
                 reinterpret_cast<const char*>(mesh.indices.data()), textures);
    }
}

namespace {

// What drawRuns last told GL of texturing, texture and colour, so that a
// run sends only what changes. GL's state on entry is not known, so the
// first of each is always sent.
class RunState {
public:
    void setTexturing(bool on) { texturing_.set(on); }
    void bindTexture(GLuint name) {
        if (boundKnown_ && bound_ == name) return;
        glBindTexture(GL_TEXTURE_2D, name);
        bound_ = name;
        boundKnown_ = true;
    }
    void setColor(const float* color) {
        if (colorKnown_ && std::memcmp(color_, color, sizeof color_) == 0) return;
        glColor4fv(color);
        std::memcpy(color_, color, sizeof color_);
        colorKnown_ = true;
    }
    bool texturing() const { return texturing_.on(); }

private:
    TexturingSwitch texturing_;
    bool boundKnown_ = false;
    GLuint bound_ = 0;
    bool colorKnown_ = false;
    float color_[4] = {0, 0, 0, 0};
};

void setVertexArrays(const char* vertexBase, bool colors) {
    const GLsizei stride = sizeof(MeshVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, position));
    glNormalPointer(GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, normal));
    glTexCoordPointer(2, GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, texCoord));
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, vertexBase + offsetof(MeshVertex, color));
    }
}

void clearVertexArrays(bool colors) {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colors) glDisableClientState(GL_COLOR_ARRAY);
}

}  // namespace

void MeshRenderer::drawRuns(const MeshRun* runs, size_t count, const char* vertexBase, const char* indexBase,
                            const Textures& textures) {
    setVertexArrays(vertexBase, textures.atlas);
    if (textures.atlas) glBindTexture(GL_TEXTURE_2D, textures.atlasTexture);

    RunState state;
    for (size_t i = 0; i < count;) {
        const MeshRun& run = runs[i];
        uint32_t indexCount = run.indexCount;
        size_t next = i + 1;
        if (textures.atlas) {
            // The runs that follow on in the indices join this draw: order is kept.
            while (next < count && runs[next].primitive == run.primitive &&
                   runs[next].firstIndex == run.firstIndex + indexCount) {
                indexCount += runs[next++].indexCount;
            }
        }
        i = next;
        if (indexCount == 0) continue;
        const bool outlines = run.primitive == MeshPrimitive::Lines;
        const bool lines = outlines || run.primitive == MeshPrimitive::Twigs;
        // Outlines carry no texture coordinates of their own: drawn untextured.
        state.setTexturing(!outlines);
        if (!textures.atlas) {
            if (!outlines) {
                state.bindTexture(run.texture == TextureSlot::Bark ? textures.barkTexture : textures.leafTexture);
            }
            state.setColor(run.color);
        }
        drawPieces(lines, run.firstIndex, indexCount, indexBase);
    }

    clearVertexArrays(textures.atlas);
    if (!state.texturing()) glEnable(GL_TEXTURE_2D);
}

void MeshRenderer::drawPieces(bool lines, uint32_t firstIndex, uint32_t indexCount, const char* indexBase) {
    // In pieces, so that the driver's queue can be drained between them.
    const GLenum mode = lines ? GL_LINES : GL_TRIANGLES;
    const uint32_t indicesPerPrimitive = lines ? 2 : 3;
    for (uint32_t offset = 0; offset < indexCount; offset += kDrawPiece) {
        const uint32_t count = std::min(kDrawPiece, indexCount - offset);
        glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       indexBase + (size_t(firstIndex) + offset) * sizeof(uint32_t));
        queue_.add(count / indicesPerPrimitive);
    }
}

// The vertices the pieces collected into the window reach, lowest to highest.
struct MeshRenderer::WindowSpan {
    uint32_t lo = 0;
    uint32_t hi = 0;
    size_t size() const { return size_t(hi) - lo + 1; }
};

void MeshRenderer::drawWindow(const MeshVertex* vertices, size_t vertexCount, const Textures& textures) {
    if (windowRuns_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const size_t noLimit = ~size_t(0);
    const bool ok = fill(GL_ARRAY_BUFFER, vertexCount * sizeof(MeshVertex), vertices, vertexCapacity_, noLimit,
                         false) &&
                    fill(GL_ELEMENT_ARRAY_BUFFER, windowIndices_.size() * sizeof(uint32_t), windowIndices_.data(),
                         indexCapacity_, noLimit, false);
    if (ok) drawRuns(windowRuns_.data(), windowRuns_.size(), nullptr, nullptr, textures);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    windowRuns_.clear();
    windowIndices_.clear();
}

void MeshRenderer::drawScattered(const TreeMesh& mesh, const MeshRun& run, const uint32_t* indices, uint32_t count,
                                 const Textures& textures) {
    MeshRun piece = run;
    piece.firstIndex = 0;
    piece.indexCount = count;
    windowRuns_.push_back(piece);
    windowVertices_.clear();
    for (uint32_t k = 0; k < count; ++k) {
        windowVertices_.push_back(mesh.vertices[indices[k]]);
        windowIndices_.push_back(k);
    }
    drawWindow(windowVertices_.data(), windowVertices_.size(), textures);
}

bool MeshRenderer::joinWindow(const MeshRun& run, const uint32_t* indices, uint32_t count, WindowSpan piece,
                              WindowSpan& window, size_t maxVertices, size_t maxIndices) {
    if (!windowRuns_.empty()) {
        const WindowSpan joined{std::min(piece.lo, window.lo), std::max(piece.hi, window.hi)};
        if (joined.size() > maxVertices || windowIndices_.size() + count > maxIndices) return false;
        // The window starts lower now: what it holds moves onto the new base.
        if (joined.lo < window.lo) {
            for (uint32_t& index : windowIndices_) index += window.lo - joined.lo;
        }
        piece = joined;
    }
    window = piece;
    MeshRun added = run;
    added.firstIndex = static_cast<uint32_t>(windowIndices_.size());
    added.indexCount = count;
    windowRuns_.push_back(added);
    for (uint32_t k = 0; k < count; ++k) windowIndices_.push_back(indices[k] - window.lo);
    return true;
}

void MeshRenderer::drawInWindows(const TreeMesh& mesh, const Textures& textures) {
    // Windows well below the limit keep the copies they need small: the
    // vertices and the indices in the buffers, and the indices rebased here.
    const size_t windowBytes = std::min(bufferLimit_, kWindowBytes);
    const size_t maxVertices = std::max<size_t>(1, windowBytes / sizeof(MeshVertex));
    const size_t maxIndices = std::max<size_t>(kDrawPiece, windowBytes / sizeof(uint32_t));
    WindowSpan window;
    windowRuns_.clear();
    windowIndices_.clear();
    auto flush = [&] { drawWindow(mesh.vertices.data() + window.lo, window.size(), textures); };

    for (const MeshRun& run : mesh.runs) {
        for (uint32_t offset = 0; offset < run.indexCount; offset += kDrawPiece) {
            const uint32_t count = std::min(kDrawPiece, run.indexCount - offset);
            const uint32_t* indices = mesh.indices.data() + run.firstIndex + offset;
            const auto range = std::minmax_element(indices, indices + count);
            const WindowSpan piece{*range.first, *range.second};
            if (piece.size() > maxVertices && piece.size() > count) {
                // Wider than a window (the closing line of a loop of millions
                // of vertices): its vertices are copied out one by one.
                flush();
                drawScattered(mesh, run, indices, count, textures);
                continue;
            }
            if (!joinWindow(run, indices, count, piece, window, maxVertices, maxIndices)) {
                flush();  // then the empty window takes the piece whatever its size
                joinWindow(run, indices, count, piece, window, maxVertices, maxIndices);
            }
        }
    }
    flush();
}

}  // namespace fernwick
