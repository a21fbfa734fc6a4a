/*
 * Resamples and sums the playing sources into stereo float frames and queues them on an SDL
 * device. `pump` measures how much sound is still queued and has `mix` produce just the shortfall.
 * Between calls `mVoices` remembers each source's fractional read position, so consecutive blocks
 * join without a gap.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

SdlAudio::~SdlAudio() {
  // A failed `open` has already released the subsystem, so only an open device leaves something to
  // undo.
  if (mDevice) {
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(std::string("no sound device, the game runs silent: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  SDL_AudioSpec have{};
  mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (mDevice == 0) {
    logWarning(std::string("no sound device, the game runs silent: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; this starts playback.
  SDL_PauseAudioDevice(mDevice, 0);
  logInfo(std::string("sound device open (") + SDL_GetCurrentAudioDriver() + ")");
  return true;
}

void SdlAudio::mix(const Mixer& mixer, int frames, std::vector<float>& out) {
  out.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
  std::set<const AudioSource*> live;
  for (const AudioSource* s : mixer.sources()) {
    if (!s->isPlaying() || !s->clip || s->clip->samples.empty()) continue;
    live.insert(s);
    auto [it, fresh] = mVoices.try_emplace(s);
    Voice& v = it->second;
    // A source that (re)started since the last mix begins where the game says it stands.
    const bool restarted = !fresh && !s->loop && s->time() + 1e-6 < v.lastSourceTime;
    if (fresh || restarted || v.clip != s->clip) {
      v.clip = s->clip;
      v.position = s->time() * s->clip->sampleRate;
    }
    v.lastSourceTime = s->time();

    const AudioClip& clip = *v.clip;
    const int ch = std::max(1, clip.channels);
    const double length = static_cast<double>(clip.samples.size() / ch);
    // Clip frames to advance per output frame: a 22050 Hz clip at pitch 2 gives 22050 / 44100 * 2
    // = 1. The floor of 0.01 keeps the position moving.
    const double step = static_cast<double>(clip.sampleRate) / kSampleRate * std::max(0.01f, std::fabs(s->pitch));
    // A muted source gets zero gain but still advances, so unmuting resumes at the right place.
    const float gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
    for (int f = 0; f < frames; ++f) {
      if (v.position >= length) {
        if (!s->loop) break;
        v.position = std::fmod(v.position, length);
      }
      const size_t i0 = static_cast<size_t>(v.position);
      // The neighbour to interpolate towards: past the last frame a loop takes frame 0 and a
      // one-shot repeats its last frame.
      const size_t i1 = i0 + 1 < static_cast<size_t>(length) ? i0 + 1 : (s->loop ? 0 : i0);
      const float t = static_cast<float>(v.position - static_cast<double>(i0));
      for (int c = 0; c < kChannels; ++c) {
        // Mono clips feed both outputs from channel 0; channels beyond the second are ignored.
        const int sc = std::min(c, ch - 1);
        const float a = clip.samples[i0 * ch + sc];
        const float b = clip.samples[i1 * ch + sc];
        out[static_cast<size_t>(f) * kChannels + c] += gain * (a + (b - a) * t);
      }
      v.position += step;
    }
  }
  // Forgetting sources that no longer play makes their next start count as fresh.
  std::erase_if(mVoices, [&](const auto& kv) { return !live.count(kv.first); });
  // Many effects at once must not wrap around: clip softly instead.
  for (float& x : out) x = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
}

void SdlAudio::pump(const Mixer& mixer) {
  if (!mDevice) return;
  const Uint32 bytesPerFrame = sizeof(float) * kChannels;
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(mDevice) / bytesPerFrame);
  // 0.07 s at 44100 Hz is 3087 frames, so with 2000 still queued, 1087 are mixed.
  const int target = static_cast<int>(kLeadSeconds * kSampleRate);
  if (queued >= target) return;
  mix(mixer, target - queued, mBuffer);
  SDL_QueueAudio(mDevice, mBuffer.data(), static_cast<Uint32>(mBuffer.size() * sizeof(float)));
}

}  // namespace engine
