// The three effect sounds of the board, synthesised so the game needs no recorded audio: a short
// click for buttons, a soft whoosh for a sliding tile and a rising chime for a level-up.
#pragma once

#include "engine/audio/AudioClip.h"

namespace game {

engine::AudioClipPtr synthesizeClick(int sampleRate = 44100);
engine::AudioClipPtr synthesizeWhoosh(int sampleRate = 44100);
engine::AudioClipPtr synthesizeChime(int sampleRate = 44100);

}  // namespace game
