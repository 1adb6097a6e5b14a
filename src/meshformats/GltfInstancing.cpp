/*
 * Spreads the placements into parallel float arrays, stores them through addAccessor and returns
 * the object that names the accessors.
 */
#include "meshformats/GltfInstancing.h"

#include <cmath>

namespace fernwick {

nlohmann::json instancingExtension(const std::vector<InstancePlacement>& placements,
                                   const InstanceAccessorSink& addAccessor) {
    std::vector<float> translation, rotation, scale;
    bool turned = false, scaled = false;
    for (const InstancePlacement& p : placements) {
        translation.insert(translation.end(), {float(p.x), 0.0f, float(p.z)});
        // Dividing by 360 gives half the angle in radians, as a quaternion needs: a yaw of 90
        // becomes (0, 0.7071, 0, 0.7071), with w last.
        const double half = p.yawDegrees * 3.14159265358979323846 / 360.0;
        rotation.insert(rotation.end(), {0.0f, float(std::sin(half)), 0.0f, float(std::cos(half))});
        const float s = float(p.scale);
        scale.insert(scale.end(), {s, s, s});
        // One turned copy is enough to write the rotations of all, which keeps the accessors equal
        // in count.
        turned = turned || p.yawDegrees != 0;
        scaled = scaled || s != 1.0f;
    }
    nlohmann::json attributes = {{"TRANSLATION", addAccessor(translation, 3, "VEC3")}};
    if (turned) attributes["ROTATION"] = addAccessor(rotation, 4, "VEC4");
    if (scaled) attributes["SCALE"] = addAccessor(scale, 3, "VEC3");
    return {{"attributes", attributes}};
}

}  // namespace fernwick
