#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace fernwick {

// Where one copy of a shared tree stands: on the ground at (x, 0, z),
// turned about +y and scaled about its foot.
struct InstancePlacement {
    double x = 0.0;
    double y = 0.0;  // 0 but in a quantised mesh's grid steps
    double z = 0.0;
    double yawDegrees = 0.0;
    double scale = 1.0;
};

// Stores a float array of `components` per element as an accessor of the
// given glTF type; returns its index.
using InstanceAccessorSink = std::function<int(const std::vector<float>& values, int components, const char* type)>;

// The EXT_mesh_gpu_instancing object of a node drawing its mesh once per
// placement. Rotations and scales are left out when every copy has none,
// which clients read as the identity.
nlohmann::json instancingExtension(const std::vector<InstancePlacement>& placements,
                                   const InstanceAccessorSink& addAccessor);

}  // namespace fernwick
