// The dances: for each of the six dance sets, ten variations that all move to one beat
// (kDanceBeatsPerMinute), each a whole number of bars long and looping without a seam.
#pragma once

#include <string>

#include "engine/render/Model.h"

namespace game {

// Library name of variation `variation` of dance set `set`, e.g. "dance2/7".
std::string danceClipName(int set, int variation);
// Library name of the controller of dance set `set`: "dance<set>".
std::string danceControllerName(int set);

// Seconds per beat and per bar (four beats).
float danceBeatSeconds();
float danceBarSeconds();

// Builds variation `variation` (0-9) of dance set `set` for the shared dancer skeleton.
engine::AnimationClip buildDanceClip(int set, int variation);

}  // namespace game
