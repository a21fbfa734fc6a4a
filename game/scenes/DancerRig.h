// The skeleton every dancer shares: the same joints in the same order, so one dance clip moves
// any figure. Only the rest positions (the figure's proportions) differ.
#pragma once

#include <array>
#include <string_view>

#include "game/audio/DanceTempo.h"

namespace game {

enum DancerJoint : int {
  kHips,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kUpperArmL,
  kLowerArmL,
  kHandL,
  kUpperArmR,
  kLowerArmR,
  kHandR,
  kUpperLegL,
  kLowerLegL,
  kFootL,
  kUpperLegR,
  kLowerLegR,
  kFootR,
  kDancerJointCount
};

// Parents come before their children.
inline constexpr std::array<int, kDancerJointCount> kDancerParents = {
    -1,     kHips,      kSpine,     kChest,     kNeck,  kChest,     kUpperArmL, kLowerArmL, kChest,
    kUpperArmR, kLowerArmR, kHips, kUpperLegL, kLowerLegL, kHips, kUpperLegR, kLowerLegR};

inline constexpr std::array<std::string_view, kDancerJointCount> kDancerJointNames = {
    "hips",      "spine",      "chest",  "neck",      "head",       "upperArm.L", "lowerArm.L", "hand.L",    "upperArm.R",
    "lowerArm.R", "hand.R", "upperLeg.L", "lowerLeg.L", "foot.L", "upperLeg.R", "lowerLeg.R", "foot.R"};

// Figures face +z (toward the board camera); their left is +x.
inline constexpr int kDanceSetCount = 6;
inline constexpr int kFigureCount = 11;     // one per tile model 2 .. 2048
inline constexpr int kDanceVariations = 10; // picked by the animator's "Dance" parameter

}  // namespace game
