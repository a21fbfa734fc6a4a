#include "game/audio/SoundBank.h"

#include <filesystem>
#include <span>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {

SoundBank& SoundBank::shared() {
  static SoundBank bank;
  return bank;
}

engine::AudioClipPtr SoundBank::load(const std::string& resource, const Fallback& fallback) {
  std::lock_guard lock(mMutex);
  if (auto it = mClips.find(resource); it != mClips.end()) return it->second;
  engine::AudioClipPtr clip;
  auto bytes = engine::loadResourceBytes(resource);
  auto read = bytes ? engine::WavFile::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                                              std::filesystem::path(resource).stem().string())
                    : engine::Result<engine::AudioClip>(bytes.status());
  if (read) {
    clip = std::make_shared<const engine::AudioClip>(std::move(*read));
  } else {
    engine::logError("sound " + resource + " is missing or damaged (" + read.message() + "); " +
                     (fallback ? "synthesising it" : "playing nothing"));
    if (fallback) clip = fallback();
  }
  mClips[resource] = clip;
  return clip;
}

void SoundBank::clear() {
  std::lock_guard lock(mMutex);
  mClips.clear();
}

}  // namespace game
