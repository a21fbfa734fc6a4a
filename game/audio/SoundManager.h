// A sound component with three fixed sources (sound, effect, music) and a fixed volume per
// sound, beside the pooled effect player. Only its quiet menu music runs in the game; the rest stays available.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/core/Behaviour.h"

namespace game {

class SoundManager : public engine::Behaviour {
 public:
  engine::AudioClipPtr moveTileSound, levelUpEffect, gameMusic, menuMusic, rulesMusic, gameOverMusic;
  engine::Ref<engine::AudioSource> audioSource, effectSource, musicSource;
  engine::Ref<engine::Toggle> soundToggle;  // on means muted

  void start() override { PlayMenuMusic(); }

  void PlayMenuMusic() { playMusic(menuMusic, 0.02f, true); }
  void PlayMusicGame() { playMusic(gameMusic, 0.15f, true); }
  void PlayRulesMusic() { playMusic(rulesMusic, 0.15f, true); }
  void PlayGameOverMusic() { playMusic(gameOverMusic, 0.4f, false); }
  void playMoveSound() { playOnce(audioSource.get(), moveTileSound); }
  void playLevelupEffect() { playOnce(effectSource.get(), levelUpEffect); }
  void toggleSound();

 private:
  void playMusic(const engine::AudioClipPtr& clip, float volume, bool loop);
  static void playOnce(engine::AudioSource* source, const engine::AudioClipPtr& clip);
};

}  // namespace game
