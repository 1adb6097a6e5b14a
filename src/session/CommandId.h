/*
 * Gives the commands fixed numbers that DesignSession::run switches on and curveDesignOf maps to
 * curve designs. The values are written out and have gaps, so a new command can be added without
 * shifting the others.
 */
#pragma once

#include <cstdint>

namespace fernwick {

// Command identifiers of the menu and the accelerator table.
enum class CommandId : uint16_t {
    Exit = 40003,
    Grow = 40007,
    Wireframe = 40008,
    DisplayLeaves = 40009,
    EnlargeLeafSize = 40012,
    ReduceLeafSize = 40013,
    SaveParameters = 40014,
    LoadParameters = 40015,
    LightingEnabled = 40018,
    About = 40020,
    ColorByLevels = 40021,
    TreeUp = 40032,
    TreeDown = 40033,
    TreeUpFast = 40034,
    TreeDownFast = 40035,
    OrbitAround = 40038,
    DesignStrandDistribution = 40041,
    DesignBranchingAngles = 40048,
    HighQuality = 40051,
    ExportImage = 40054,
    AdvancedProperties = 40060,
    ResetView = 40063,
    DesignGravimorphism = 40080,
    SetBarkTexture = 40084,
    SetLeafTexture = 40085,
    WindSway = 40086,
    BackgroundSky = 40096,
    DesignBranchLength = 40099,
    DesignBranchLengthScaling = 40103,
    TreeLeft = 40106,
    TreeRight = 40107,
    TreeLeftFast = 40108,
    TreeRightFast = 40109,
};

// The animation timer's one identity and period.
constexpr int kAnimationTimerId = 275;
// 20 ms asks for 1000 / 20 = 50 ticks a second.
constexpr int kAnimationTimerPeriodMs = 20;

}  // namespace fernwick
