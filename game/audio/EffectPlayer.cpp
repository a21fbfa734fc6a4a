/*
 * Keeps a pool of audio sources split between an idle and a playing list. Play and
 * PlayRandomizeSfx take a source from the idle list, start it and add it to the playing list;
 * update moves finished ones back. Mute and volume are stored in the player and copied by
 * applyFlags to the sources in both lists.
 */
#include "game/audio/EffectPlayer.h"

#include "engine/core/Random.h"
#include "game/base/SceneInstance.h"

namespace game {

void EffectPlayer::awake() {
  claimSceneInstance(instance, this);
  for (int i = 0; i < count; ++i) idleAudioSource.push_back(&object().addComponent<engine::AudioSource>());
}

engine::AudioSource& EffectPlayer::takeIdleSource() {
  if (idleAudioSource.empty()) {
    // The pool only grows, one source per effect beyond what it holds.
    idleAudioSource.push_back(&object().addComponent<engine::AudioSource>());
    // applyFlags reaches only listed sources, so the new one is pushed first and gets the current
    // mute and volume before it is handed out.
    applyFlags();
  }
  engine::AudioSource* source = idleAudioSource.front();
  idleAudioSource.erase(idleAudioSource.begin());
  return *source;
}

void EffectPlayer::Play(const engine::AudioClipPtr& clip, bool isLoop) {
  if (!clip) return;
  engine::AudioSource& source = takeIdleSource();
  source.loop = isLoop;
  source.clip = clip;
  source.play();
  playingAudioSource.push_back(&source);
}

void EffectPlayer::PlayRandomizeSfx(const std::vector<engine::AudioClipPtr>* clips) {
  if (!clips || clips->empty()) return;
  auto& random = engine::Random::shared();
  const int index = random.range(0, static_cast<int>(clips->size()));
  const float pitch = random.range(lowPitchRange, highPitchRange);
  const engine::AudioClipPtr& clip = (*clips)[index];
  // Checked before a source is taken, since one taken and not put in the playing list would be
  // lost to the pool.
  if (!clip) return;
  engine::AudioSource& source = takeIdleSource();
  source.loop = false;
  source.clip = clip;
  source.pitch = pitch;
  source.play();
  playingAudioSource.push_back(&source);
}

void EffectPlayer::Stop() {
  for (engine::AudioSource* s : playingAudioSource) s->stop();
}

void EffectPlayer::update() {
  for (engine::AudioSource* s : playingAudioSource) {
    if (!s->isPlaying()) tempSource.push_back(s);
  }
  // Moved in a second pass, because erasing from playingAudioSource inside the loop over it would
  // invalidate that loop's iterators.
  for (engine::AudioSource* s : tempSource) {
    idleAudioSource.push_back(s);
    std::erase(playingAudioSource, s);
  }
  tempSource.clear();
}

void EffectPlayer::Mute(bool value) {
  Mute_ = value;
  applyFlags();
}

void EffectPlayer::Volume(float value) {
  Volume_ = value;
  applyFlags();
}

void EffectPlayer::applyFlags() {
  for (engine::AudioSource* s : idleAudioSource) {
    s->mute = Mute_;
    s->volume = Volume_;
  }
  for (engine::AudioSource* s : playingAudioSource) {
    s->mute = Mute_;
    s->volume = Volume_;
  }
}

void EffectPlayer::toggleSound() {
  if (soundMuteToggle) Mute(!soundMuteToggle->isOn());
}

}  // namespace game
