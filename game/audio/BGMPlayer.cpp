/*
 * Drives one audio source for music and reduces its spectrum to band levels. awake creates the
 * source, start sizes the two buffers, and update, while onSpectrum is set, fills spectrum, folds
 * it into visualScale and hands that to the listener. The remix to play comes from the static
 * recordRemix callback and the GameSetting catalogue, whose entries adoptArrivedRemix can replace
 * while the source holds one.
 */
#include "game/audio/BGMPlayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/base/SceneInstance.h"
#include "game/progression/GameSetting.h"

namespace game {

void updateSpectrumBands(const SpectrumBands& bands, std::span<const float> spectrum, std::span<float> visualScale,
                         float deltaTime) {
  const int count = std::min(bands.amnVisual, static_cast<int>(visualScale.size()));
  if (count <= 0) return;
  // With 1024 bins, keepPercentage 0.5 and 12 bands, 512 / 12 gives 42 bins a band, so bins 0 to
  // 503 are read. The return above also keeps a zero amnVisual out of this division.
  const int width = static_cast<int>(static_cast<float>(spectrum.size()) * bands.keepPercentage) / bands.amnVisual;
  for (int i = 0; i < count; ++i) {
    float& level = visualScale[i];
    level -= deltaTime * bands.smoothSpeed;
    // Too many bands for the bins leaves each band empty: it only falls.
    if (width > 0) {
      float sum = 0;
      for (int b = i * width; b < i * width + width; ++b) sum += spectrum[b];
      const float target = sum / static_cast<float>(width) * bands.visualModifier;
      // Rises are instant and falls gradual: at smoothSpeed 10 and a 0.02 s frame a level of 5
      // drops to 4.8, while a target of 7 lifts it straight to 7.
      if (level < target) level = target;
    }
    if (level > bands.maxVisualScale) level = bands.maxVisualScale;
  }
}

void BGMPlayer::awake() {
  claimSceneInstance(instance, this);
  audioSource = object().addComponent<engine::AudioSource>();
}

void BGMPlayer::start() {
  spectrum.assign(static_cast<size_t>(std::max(0, sampleSize)), 0.0f);
  visualScale.assign(static_cast<size_t>(std::max(0, amnVisual)), 0.0f);
}

void BGMPlayer::update() {
  if (!onSpectrum || !audioSource) return;
  audioSource->getSpectrumData(spectrum);
  const SpectrumBands bands{amnVisual, maxVisualScale, visualModifier, smoothSpeed, keepPercentage};
  updateSpectrumBands(bands, spectrum, visualScale, engine::Engine::current().time().deltaTime());
  if (onUpdateSpectrum) onUpdateSpectrum(visualScale);
}

void BGMPlayer::Play(const engine::AudioClipPtr& clip, bool isLoop) {
  if (!audioSource) return;
  if (audioSource->isPlaying()) audioSource->stop();
  // Stopping comes first so that a null clip still silences the music; the source then keeps its
  // old clip, which Clip goes on returning.
  if (!clip) return;
  audioSource->loop = isLoop;
  audioSource->clip = clip;
  audioSource->play();
}

void BGMPlayer::Stop() {
  if (audioSource) audioSource->stop();
}

bool BGMPlayer::IsPlaying() const { return audioSource && audioSource->isPlaying(); }

int BGMPlayer::myRemixIndex() {
  const int chosen = recordRemix ? recordRemix() : 0;
  // Without a catalogue the size is 0 and the result is still 0, so a caller must rule out an
  // empty list before indexing with it, as PlayMyRemix does.
  const int size = GameSetting::instance ? static_cast<int>(GameSetting::instance->remixes.size()) : 0;
  // A record from a larger catalogue (or a damaged one) keeps its choice; it hears remix 0.
  return chosen >= 0 && chosen < size ? chosen : 0;
}

void BGMPlayer::adoptArrivedRemix(std::size_t index, engine::AudioClipPtr clip) {
  GameSetting* setting = GameSetting::instance.get();
  if (!setting || !clip || index >= setting->remixes.size()) return;
  const engine::AudioClipPtr standIn = setting->remixes[index];
  setting->remixes[index] = clip;
  BGMPlayer* player = instance.get();
  if (player && player->audioSource && player->audioSource->clip == standIn && standIn) {
    player->Play(clip, player->audioSource->loop);
  }
}

void BGMPlayer::PlayMyRemix() {
  if (!audioSource || !GameSetting::instance || GameSetting::instance->remixes.empty()) return;
  const engine::AudioClipPtr& clip = GameSetting::instance->remixes[myRemixIndex()];
  if (audioSource->clip != clip) Play(clip, true);
}

void BGMPlayer::PlayRandomizeSfx(bool isLoop, const std::vector<engine::AudioClipPtr>* clips) {
  if (!clips || clips->empty() || !audioSource) return;
  auto& random = engine::Random::shared();
  const int index = random.range(0, static_cast<int>(clips->size()));
  const float pitch = random.range(lowPitchRange, highPitchRange);
  audioSource->loop = isLoop;
  audioSource->pitch = pitch;
  const engine::AudioClipPtr& clip = (*clips)[index];
  // By now loop and pitch have changed, even if the entry is null and nothing new starts.
  if (!clip) return;
  audioSource->clip = clip;
  audioSource->play();
}

bool BGMPlayer::Mute() const { return audioSource && audioSource->mute; }

void BGMPlayer::Mute(bool value) {
  if (audioSource) audioSource->mute = value;
}

float BGMPlayer::Volume() const { return audioSource ? audioSource->volume : 0.0f; }

void BGMPlayer::Volume(float value) {
  if (audioSource) audioSource->volume = value;
}

engine::AudioClipPtr BGMPlayer::Clip() const { return audioSource ? audioSource->clip : nullptr; }

void BGMPlayer::toggleSound() {
  if (soundMuteToggle) Mute(!soundMuteToggle->isOn());
}

}  // namespace game
