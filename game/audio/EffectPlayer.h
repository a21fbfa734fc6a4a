// Plays short sound effects (clicks, the tile slide, the level-up) so that any number can
// overlap: a pool of audio sources hands an idle one to each effect and takes it back once the
// effect has finished. Owns the mute flag and the volume of every effect.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

class EffectPlayer : public engine::Behaviour {
 public:
  static inline engine::Ref<EffectPlayer> instance;

  engine::Ref<engine::Toggle> soundMuteToggle;  // on means sound on
  std::vector<engine::AudioSource*> idleAudioSource;
  std::vector<engine::AudioSource*> playingAudioSource;
  int count = 10;
  float lowPitchRange = 0.95f;
  float highPitchRange = 1.05f;
  std::vector<engine::AudioSource*> tempSource;
  bool Mute_ = false;
  float Volume_ = 1.0f;

  void awake() override;
  void update() override;

  // Plays `clip` on a pooled source; nothing without a clip.
  void Play(const engine::AudioClipPtr& clip, bool isLoop = false);
  // A random clip of the list at a random pitch, never looping; nothing without a list (an empty
  // list counts as none).
  void PlayRandomizeSfx(const std::vector<engine::AudioClipPtr>* clips);
  // Stops every playing effect; the sources return to the pool at the next sweep.
  void Stop();
  bool IsPlaying() const { return !playingAudioSource.empty(); }

  bool Mute() const { return Mute_; }
  void Mute(bool value);
  float Volume() const { return Volume_; }
  void Volume(float value);
  // Effects are muted exactly when the settings toggle is off.
  void toggleSound();

 private:
  engine::AudioSource& takeIdleSource();
  void applyFlags();
};

}  // namespace game
