// The game's sound clips by resource name ("Sounds/moveTile.wav"), read once per run from the
// assets folder. A clip whose file is missing or damaged is made by its synthesiser instead, and
// the failure is logged once, naming the file.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/audio/AudioClip.h"

namespace game {

// A second of silence named after `name`: what a missing piece of music plays.
engine::AudioClipPtr silentClip(const std::string& name);

class SoundBank {
 public:
  using Fallback = std::function<engine::AudioClipPtr()>;

  // The bank the scenes share for the whole run.
  static SoundBank& shared();

  // The clip of `resource`, read on the first call and kept; `fallback` makes it when the file
  // cannot be used (no fallback: none).
  engine::AudioClipPtr load(const std::string& resource, const Fallback& fallback);
  void clear();

  // Resources that come later (the browser streams the music from its server once the board
  // shows): a missing one of these gets its fallback for now, is not kept and is no error.
  std::function<bool(const std::string&)> arrivesLater;

 private:
  std::mutex mMutex;
  std::map<std::string, engine::AudioClipPtr> mClips;
};

}  // namespace game
