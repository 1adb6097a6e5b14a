#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fernwick {

// Four floats worked on together, and the stores that write a frame's mesh.
// The lanes use the same single-precision operations, in the same order, as
// the scalar code they replace, so the values are the same to the bit.
// (Streaming stores were tried for the tens of megabytes a frame writes; they
// were no faster here.)
namespace meshstores {

#if defined(__SSE2__)

using Quad = __m128;

inline Quad quad(float x, float y, float z, float w) { return _mm_setr_ps(x, y, z, w); }
inline Quad splat(float v) { return _mm_set1_ps(v); }
inline Quad load(const float* p) { return _mm_loadu_ps(p); }
inline Quad add(Quad a, Quad b) { return _mm_add_ps(a, b); }
inline Quad mul(Quad a, Quad b) { return _mm_mul_ps(a, b); }
// The first three lanes of xyz and the last of w, bit for bit.
inline Quad withW(Quad xyz, Quad w) {
    const __m128 mask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return _mm_or_ps(_mm_and_ps(mask, xyz), _mm_andnot_ps(mask, w));
}
// The lanes' bits joined, for a lane that is zero bits in one of them.
inline Quad orBits(Quad a, Quad b) { return _mm_or_ps(a, b); }
// The first three lanes kept and the last made zero bits, or the other way round.
inline Quad clearW(Quad q) { return _mm_and_ps(q, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0))); }
inline Quad onlyW(Quad q) { return _mm_and_ps(q, _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1))); }
// A vertex's two halves from its position and normal (the last lanes
// ignored): position and the normal's x; the normal's y and z, s and t.
inline void packVertex(Quad position, Quad normal, float s, float t, Quad& lo, Quad& hi) {
    lo = withW(position, _mm_shuffle_ps(normal, normal, 0));
    hi = _mm_shuffle_ps(normal, _mm_setr_ps(s, t, 0, 0), _MM_SHUFFLE(1, 0, 2, 1));
}

// Writes eight floats, or twelve.
inline void store8(float* out, Quad lo, Quad hi) {
    _mm_storeu_ps(out, lo);
    _mm_storeu_ps(out + 4, hi);
}
inline void store12(float* out, Quad lo, Quad hi, Quad last) {
    _mm_storeu_ps(out, lo);
    _mm_storeu_ps(out + 4, hi);
    _mm_storeu_ps(out + 8, last);
}

// out[i] = local[i] + base for n indices.
inline void storeIndices(uint32_t* out, const uint32_t* local, size_t n, uint32_t base) {
    const __m128i b = _mm_set1_epi32(static_cast<int>(base));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(local + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(v, b));
    }
    for (; i < n; ++i) out[i] = local[i] + base;
}

#else

struct Quad {
    float v[4];
};

inline Quad quad(float x, float y, float z, float w) { return Quad{{x, y, z, w}}; }
inline Quad splat(float v) { return Quad{{v, v, v, v}}; }
inline Quad load(const float* p) { return Quad{{p[0], p[1], p[2], p[3]}}; }
inline Quad add(Quad a, Quad b) {
    for (int i = 0; i < 4; ++i) a.v[i] += b.v[i];
    return a;
}
inline Quad mul(Quad a, Quad b) {
    for (int i = 0; i < 4; ++i) a.v[i] *= b.v[i];
    return a;
}
inline Quad withW(Quad xyz, Quad w) {
    xyz.v[3] = w.v[3];
    return xyz;
}
inline Quad orBits(Quad a, Quad b) {
    for (int i = 0; i < 4; ++i) {
        uint32_t x, y;
        std::memcpy(&x, &a.v[i], 4);
        std::memcpy(&y, &b.v[i], 4);
        x |= y;
        std::memcpy(&a.v[i], &x, 4);
    }
    return a;
}
inline Quad clearW(Quad q) {
    q.v[3] = 0;
    return q;
}
inline Quad onlyW(Quad q) { return Quad{{0, 0, 0, q.v[3]}}; }
inline void packVertex(Quad position, Quad normal, float s, float t, Quad& lo, Quad& hi) {
    lo = withW(position, splat(normal.v[0]));
    hi = quad(normal.v[1], normal.v[2], s, t);
}

inline void store8(float* out, Quad lo, Quad hi) {
    std::memcpy(out, lo.v, sizeof lo.v);
    std::memcpy(out + 4, hi.v, sizeof hi.v);
}
inline void store12(float* out, Quad lo, Quad hi, Quad last) {
    store8(out, lo, hi);
    std::memcpy(out + 8, last.v, sizeof last.v);
}

inline void storeIndices(uint32_t* out, const uint32_t* local, size_t n, uint32_t base) {
    for (size_t i = 0; i < n; ++i) out[i] = local[i] + base;
}

#endif

}  // namespace meshstores
}  // namespace fernwick
