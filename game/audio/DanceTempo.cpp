#include "game/audio/DanceTempo.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Components.h"
#include "game/audio/BGMPlayer.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/GameSetting.h"

namespace game {

double DanceTempo::playingBpm() {
  if (!BGMPlayer::instance || !GameSetting::instance || !ConceptDataManager::instance) return 0;
  const engine::AudioClipPtr clip = BGMPlayer::instance->Clip();
  const auto& remixes = GameSetting::instance->remixes;
  const auto& concepts = ConceptDataManager::instance->remixConcept;
  for (size_t i = 0; i < remixes.size() && i < concepts.size(); ++i) {
    if (clip && remixes[i] == clip) return concepts[i].bpm;
  }
  return 0;
}

void DanceTempo::update() {
  engine::Engine& engine = engine::Engine::current();
  if (const double bpm = playingBpm(); bpm > 0) mBpm = bpm;
  mBeats += engine.time().deltaTime() * mBpm / 60;
  if (BGMPlayer::instance && BGMPlayer::instance->IsPlaying() && playingBpm() > 0) {
    // The music's beat, as a phase within one bar: a dance is a whole number of bars, so being
    // on the right beat of the bar is being in step.
    const double music = BGMPlayer::instance->audioSource->time() * mBpm / 60 - kPickupBeats;
    double error = std::remainder(music - mBeats, 4.0);
    // Far off (a new remix, a jump): step onto the beat at once; near: follow softly, so the
    // sound device's uneven steps do not make the dancers jitter.
    mBeats += std::abs(error) > 0.5 ? error : error * kFollow;
  }
  // Every dance lasts one or two bars: the time within two bars is the same moment of any dance.
  const double twoBars = 8 * 60.0 / kDanceBeatsPerMinute;
  double clipTime = std::fmod(mBeats * 60.0 / kDanceBeatsPerMinute, twoBars);
  if (clipTime < 0) clipTime += twoBars;
  for (engine::Animator* a : object().world().findObjectsOfType<engine::Animator>()) {
    if (a->object().compareTag("Dancer")) a->time = static_cast<float>(clipTime);
  }
}

}  // namespace game
