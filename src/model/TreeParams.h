#pragma once

#include <cstdint>
#include <type_traits>

#include "model/DistributionTable.h"

namespace fernwick {

constexpr int kPathCapacity = 260;  // 259 characters and the terminator

// The complete description of one tree: a plain block copied whole.
struct TreeParams {
    int32_t treeAge;
    double trunkHeight;
    float strandThickness;
    double phyllotaxisAngle;
    DistributionTable strandTable;
    DistributionTable angleTable;
    DistributionTable lengthMaxTable;
    DistributionTable lengthMinTable;
    DistributionTable lengthScaleTable;
    double gravicentralism;
    DistributionTable gravimorphismTable;
    bool showLeaves;
    float leafSize;
    int32_t leafDensity;
    int32_t leafType;
    char barkTexturePath[kPathCapacity];
    char leafTexturePath[kPathCapacity];
    double windSpeed;
};

static_assert(std::is_trivially_copyable<TreeParams>::value, "TreeParams is copied as a block");
static_assert(std::is_standard_layout<TreeParams>::value, "TreeParams is a plain block");

// Copies text into a fixed path field, truncating to 259 characters.
void setPath(char (&field)[kPathCapacity], const char* text);

}  // namespace fernwick
