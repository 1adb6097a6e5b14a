/*
 * Compares scene materials by value and totals a level's triangles over its primitives.
 */
#include "meshformats/ExportScene.h"

#include <cstring>

namespace fernwick {

bool SceneMaterial::operator==(const SceneMaterial& o) const {
    // memcmp compares the tint bit for bit, so 0.0 and -0.0 differ.
    return name == o.name && png == o.png && std::memcmp(color, o.color, sizeof color) == 0 &&
           masked == o.masked && alphaCutoff == o.alphaCutoff && clamp == o.clamp &&
           doubleSided == o.doubleSided;
}

size_t SceneLevel::triangleCount() const {
    size_t n = 0;
    for (const ScenePrimitive& p : primitives) n += p.part.triangleCount();
    return n;
}

}  // namespace fernwick
