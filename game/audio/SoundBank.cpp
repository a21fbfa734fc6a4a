/*
 * Serves clips from a map guarded by one lock. On a miss it decodes the file, or turns to the
 * caller's fallback, and keeps the outcome so the next call for that name does no file work.
 * Resources claimed by arrivesLater are not stored, so each later call tries the file again.
 */
#include "game/audio/SoundBank.h"

#include <filesystem>
#include <span>

#include "engine/audio/OggVorbis.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {

engine::AudioClipPtr silentClip(const std::string& name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::filesystem::path(name).stem().string();
  clip->samples.assign(static_cast<size_t>(clip->sampleRate), 0.0f);
  return clip;
}

namespace {

engine::Result<engine::AudioClip> readClip(const std::string& resource) {
  auto bytes = engine::loadResourceBytes(resource);
  if (!bytes) return bytes.status();
  const std::string name = std::filesystem::path(resource).stem().string();
  // The match is exact, so ".OGG" and every other extension go to the WAV decoder.
  if (std::filesystem::path(resource).extension() == ".ogg") {
    return engine::OggVorbis::open(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), name);
  }
  return engine::WavFile::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), name);
}

}  // namespace

SoundBank& SoundBank::shared() {
  static SoundBank bank;
  return bank;
}

engine::AudioClipPtr SoundBank::load(const std::string& resource, const Fallback& fallback) {
  // Held through reading and the fallback: a fallback that calls back into this bank would lock
  // the same mutex twice.
  std::lock_guard lock(mMutex);
  if (auto it = mClips.find(resource); it != mClips.end()) return it->second;
  engine::AudioClipPtr clip;
  auto read = readClip(resource);
  if (read) {
    clip = std::make_shared<const engine::AudioClip>(std::move(*read));
  } else if (arrivesLater && arrivesLater(resource)) {
    return fallback ? fallback() : nullptr;
  } else {
    engine::logError("sound " + resource + " is missing or damaged (" + read.message() + "); " +
                     (fallback ? "using its stand-in" : "playing nothing"));
    if (fallback) clip = fallback();
  }
  // A null clip is stored too, which keeps the error from being logged again.
  mClips[resource] = clip;
  return clip;
}

void SoundBank::clear() {
  std::lock_guard lock(mMutex);
  mClips.clear();
}

}  // namespace game
