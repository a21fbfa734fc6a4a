/*
 * Starts clips on three fixed sources, setting clip, loop and volume before play(). A source that
 * is not assigned is skipped, so the component works with only some of them connected.
 */
#include "game/audio/SoundManager.h"

namespace game {

void SoundManager::playMusic(const engine::AudioClipPtr& clip, float volume, bool loop) {
  engine::AudioSource* music = musicSource.get();
  if (!music) return;
  if (music->clip) music->stop();
  music->clip = clip;
  music->loop = loop;
  music->volume = volume;
  music->play();
}

void SoundManager::playOnce(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
  if (!source) return;
  source->stop();
  source->volume = 0.17f;
  source->clip = clip;
  source->loop = false;
  source->play();
}

void SoundManager::toggleSound() {
  // Without a toggle the sources count as not muted, and the call then unmutes them.
  const bool muted = soundToggle && soundToggle->isOn();
  for (engine::AudioSource* s : {audioSource.get(), effectSource.get(), musicSource.get()}) {
    if (s) s->mute = muted;
  }
}

}  // namespace game
