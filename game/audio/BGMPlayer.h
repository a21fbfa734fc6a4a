// The background music: plays the player's mounted remix (or a remix previewed in the dance set
// panel) on a source of its own and, while a visual asks for it, turns the music's spectrum into
// a few smoothed band levels every frame. Owns the music's mute switch.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

// Receives the band levels; the array is the player's own and is only valid during the call.
using OnUpdateSpectrum = std::function<void(const std::vector<float>& visualScale)>;

// The knobs of the band algorithm, as the player holds them.
struct SpectrumBands {
  int amnVisual = 12;
  float maxVisualScale = 25;
  float visualModifier = 50;
  float smoothSpeed = 10;
  float keepPercentage = 0.5f;
};

// One frame of band levels: every band falls by `deltaTime` x smoothSpeed, jumps up at once to
// the mean of its bins x visualModifier when that is higher, and never exceeds maxVisualScale.
// Each band covers (whole part of spectrum.size() x keepPercentage) / amnVisual bins from the
// lowest up; the rest of the spectrum is ignored.
void updateSpectrumBands(const SpectrumBands& bands, std::span<const float> spectrum, std::span<float> visualScale,
                         float deltaTime);

class BGMPlayer : public engine::Behaviour {
 public:
  static inline engine::Ref<BGMPlayer> instance;
  // A remix whose file came after the board was built takes the place of its stand-in; the
  // player goes on with it at once when the stand-in was playing.
  static void adoptArrivedRemix(std::size_t index, engine::AudioClipPtr clip);

  engine::Ref<engine::Toggle> soundMuteToggle;  // on means sound on
  float lowPitchRange = 0.95f;
  float highPitchRange = 1.05f;
  int sampleSize = 1024;
  int amnVisual = 12;
  float maxVisualScale = 25;
  float visualModifier = 50;
  float smoothSpeed = 10;
  float keepPercentage = 0.5f;

  // The music source, on the player's own object from its creation.
  engine::Ref<engine::AudioSource> audioSource;
  // The last spectrum read (sampleSize bins) and the band levels (amnVisual), from start.
  std::vector<float> spectrum;
  std::vector<float> visualScale;
  // The analysis runs only in frames where this is set; the levels keep their values meanwhile.
  bool onSpectrum = false;
  // The one listener; whoever sets it replaces the previous one.
  OnUpdateSpectrum onUpdateSpectrum;

  void awake() override;
  void start() override;
  void update() override;

  // Stops what plays; then, with a clip, plays it from the beginning (looping when `isLoop`).
  // Without a clip the music stays stopped.
  void Play(const engine::AudioClipPtr& clip, bool isLoop);
  void Stop();
  bool IsPlaying() const;
  // Plays the record's current remix (remix 0 when the record names none of the catalogue),
  // unless the source already holds that clip, playing or stopped.
  void PlayMyRemix();
  // A random entry of `clips` at a random pitch in [lowPitchRange, highPitchRange]; the pitch
  // stays for later plays. Nothing without a list (an empty list counts as none).
  void PlayRandomizeSfx(bool isLoop, const std::vector<engine::AudioClipPtr>* clips);

  bool Mute() const;
  void Mute(bool value);
  float Volume() const;
  void Volume(float value);
  engine::AudioClipPtr Clip() const;
  // The music is muted exactly when the settings toggle is off.
  void toggleSound();

  // The catalogue index of the remix the record asks for, checked against the catalogue.
  static int myRemixIndex();
  // The remix the player's record names, asked of the board that holds the record (it sets this
  // when it wakes); with nobody to ask, remix 0.
  static inline std::function<int()> recordRemix;
};

}  // namespace game
