#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "geometry/Canvas.h"

namespace fernwick {

// A growable array of plain values that keeps its storage when cleared and
// hands out new elements uninitialised: a frame writes tens of megabytes,
// and neither a zero fill first nor giving pages back to the system between
// frames is worth paying for.
template <typename T>
class MeshArray {
    static_assert(std::is_trivially_copyable<T>::value, "moved with realloc and copied with memcpy");

public:
    MeshArray() = default;
    MeshArray(const MeshArray& other) { *this = other; }
    MeshArray& operator=(const MeshArray& other) {
        if (this != &other) {
            size_ = 0;
            std::memcpy(grow(other.size_), other.data_, other.size_ * sizeof(T));
        }
        return *this;
    }
    ~MeshArray() { std::free(data_); }

    // Appends n elements and returns the first of them, not initialised.
    T* grow(size_t n) {
        if (size_ + n > capacity_) reserve(size_ + n);
        T* first = data_ + size_;
        size_ += n;
        return first;
    }
    void push_back(const T& value) { *grow(1) = value; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    void pop_back() { --size_; }
    void resize(size_t n) {
        if (n > size_) {
            grow(n - size_);
        } else {
            size_ = n;
        }
    }
    void clear() { size_ = 0; }
    // Gives back storage when less than a quarter of it is in use, so a small
    // frame after a large one does not keep the large one's memory; the
    // margin keeps frames of about the same size from reallocating.
    void releaseSpare() {
        if (size_ >= capacity_ / 4) return;
        size_t kept = 1024;
        while (kept < size_) kept *= 2;
        if (kept >= capacity_) return;
        T* moved = static_cast<T*>(std::realloc(data_, kept * sizeof(T)));
        if (!moved) return;  // the larger block stays usable
        data_ = moved;
        capacity_ = kept;
    }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        size_t grown = capacity_ ? capacity_ * 2 : 1024;
        while (grown < n) grown *= 2;
        T* moved = static_cast<T*>(std::realloc(data_, grown * sizeof(T)));
        if (!moved) std::abort();  // out of memory: nothing sensible left to draw
        data_ = moved;
        capacity_ = grown;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    bool operator==(const MeshArray& other) const {
        return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_ * sizeof(T)) == 0);
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// One vertex as the batched renderer hands it to GL. The colour is the run's
// (the current GL colour when it was drawn), so a whole frame draws in one call.
struct MeshVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};

// Where a texture's (s, t) lands in the texture the mesh is drawn with:
// s * scale[0] + offset[0], t * scale[1] + offset[1].
struct TextureWindow {
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
};

// Lines are outlines, drawn untextured; twigs are the bark of segments
// thinner than a pixel or so in a drag's frames, drawn as textured lines.
enum class MeshPrimitive : uint8_t { Triangles, Lines, Twigs };

// Consecutive indices drawn with one texture and one colour. Runs are kept in
// the order the generator drew them, so blending sees the same order.
struct MeshRun {
    MeshPrimitive primitive;
    TextureSlot texture;
    float color[4];
    uint32_t firstIndex;
    uint32_t indexCount;
};

// The geometry of one frame, in the coordinates of the tree (the camera is
// applied by GL when the mesh is drawn).
struct TreeMesh {
    MeshArray<MeshVertex> vertices;
    MeshArray<uint32_t> indices;
    MeshArray<MeshRun> runs;

    // Empties the arrays but keeps their storage for the next frame.
    void clear() {
        vertices.clear();
        indices.clear();
        runs.clear();
    }
    void releaseSpare() {
        vertices.releaseSpare();
        indices.releaseSpare();
        runs.releaseSpare();
    }
    size_t bytes() const {
        return vertices.size() * sizeof(MeshVertex) + indices.size() * sizeof(uint32_t) +
               runs.size() * sizeof(MeshRun);
    }
    int64_t triangleCount() const;
    int64_t lineCount() const;
};

}  // namespace fernwick
