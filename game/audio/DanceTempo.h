// Makes the dancers dance to the playing remix: their dances, made at the dancers' own tempo,
// play faster or slower to match the remix's beats a minute and stay on its beat. Without music
// they keep the last tempo.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The tempo every dance clip is made at; the dancers play their clips faster or slower from it.
inline constexpr float kDanceBeatsPerMinute = 120;

class DanceTempo : public engine::Behaviour {
 public:
  // Where each remix file puts its first downbeat: a sixteenth of a beat after its start.
  static constexpr double kPickupBeats = 1.0 / 16;
  // How much of the distance to the music's beat is made up each frame.
  static constexpr double kFollow = 0.15;

  void update() override;

  // The beat the dancers are on (counting from the scene's start) and their tempo.
  double beats() const { return mBeats; }
  double bpm() const { return mBpm; }

  // The beats a minute of the remix the music player holds; 0 when it holds none of the catalogue.
  static double playingBpm();

 private:
  double mBeats = 0;
  double mBpm = 120;
};

}  // namespace game
