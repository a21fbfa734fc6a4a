// The music of the sixteen remixes, synthesised so the game needs no recorded audio: each a loop
// of eight bars at the dancers' tempo with drums, a bass line, chords and a lead, in its own key,
// groove and sound. The tail of every note wraps to the start, so the loop has no seam.
#pragma once

#include "engine/audio/AudioClip.h"

namespace game {

inline constexpr int kRemixBars = 8;

// Remix `index` (0-15), mono at `sampleRate`.
engine::AudioClipPtr synthesizeRemix(int index, int sampleRate = 22050);

}  // namespace game
