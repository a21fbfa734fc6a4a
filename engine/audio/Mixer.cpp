/*
 * Mixes the playing sources into clamped blocks of interleaved floats and, with a real-time device
 * open, hands them to the device's thread through a ring. update() decides how many frames are
 * due, and render() sums the sources from plain samples or streams decoded on demand. Only
 * update() advances mRingWrite and only pull() advances mRingRead while sound plays; their
 * difference is the queued sound. Positions follow one running total, mRendered, so a source's
 * history can be looked up by what has been played.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Voice.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioDevice.h"

namespace engine {
namespace {

// The ring between the main thread and a device's thread: far more than the lead, so a frame
// that mixes its lead never catches up with what the device reads.
constexpr long long kRingFrames = 16384;
// Mixed in one go; a longer frame (at most the clamped frame time) is mixed in several.
constexpr int kMaxRenderFrames = 4096;

}  // namespace

Mixer::Mixer() : mScratch(static_cast<size_t>(kMaxRenderFrames) * kChannels), mRing(kRingFrames * kChannels) {}

Mixer::~Mixer() { detach(); }

void Mixer::add(AudioSource* source) {
  if (std::find(mSources.begin(), mSources.end(), source) == mSources.end()) mSources.push_back(source);
}

void Mixer::remove(AudioSource* source) { std::erase(mSources, source); }

long long Mixer::playedFrames() const { return mDevice ? mRingRead.load(std::memory_order_acquire) : mRendered; }

// With a device, tops the queue up to kLeadFrames and ignores the elapsed time. Without one, time
// turns into frames and the fraction is carried over: a step worth 735.4 frames mixes 735 and
// leaves 0.4 for the next call.
void Mixer::update(double seconds) {
  long long frames = 0;
  if (mDevice) {
    const long long queued = mRingWrite.load(std::memory_order_relaxed) - mRingRead.load(std::memory_order_acquire);
    frames = std::max<long long>(0, kLeadFrames - queued);
  } else {
    mPendingFrames += std::max(0.0, seconds) * kSampleRate;
    frames = static_cast<long long>(mPendingFrames);
    mPendingFrames -= static_cast<double>(frames);
  }
  while (frames > 0) {
    const int n = static_cast<int>(std::min<long long>(frames, kMaxRenderFrames));
    std::span<float> out(mScratch.data(), static_cast<size_t>(n) * kChannels);
    render(out);
    if (mDevice) {
      const long long w = mRingWrite.load(std::memory_order_relaxed);
      for (int i = 0; i < n * kChannels; ++i) mRing[static_cast<size_t>(((w * kChannels) + i) % (kRingFrames * kChannels))] = out[i];
      // Release order publishes the samples before the new count; pull() pairs it with an acquire
      // load.
      mRingWrite.store(w + n, std::memory_order_release);
    }
    frames -= n;
  }
}

void Mixer::render(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (AudioSource* s : mSources) mixSource(*s, out);
  // Many loud sources at once must not wrap around: they are clipped at full scale.
  for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
  // Advanced only after the sources are mixed, since mixSource() uses it as the block's first
  // history index.
  mRendered += static_cast<long long>(out.size() / kChannels);
}

void Mixer::mixSource(AudioSource& source, std::span<float> out) {
  Voice& v = *source.mVoice;
  const long long frames = static_cast<long long>(out.size() / kChannels);
  const bool recording = !v.history.empty();
  const long long mask = static_cast<long long>(v.history.size()) - 1;
  long long f = 0;
  if (source.mPlaying && source.clip) {
    if (v.clip != source.clip) {
      v.restart();
      v.clip = source.clip;
    }
    const AudioClip& clip = *v.clip;
    const long long length = clip.frameCount();
    const int ch = std::max(1, clip.channels);
    // Clip frames per output frame: a clip at half the mixer's rate with pitch 1 steps 0.5, so
    // every other output falls midway between two frames. A negative pitch plays forward, and the
    // floor of 0.01 keeps the playhead moving.
    const double step = static_cast<double>(clip.sampleRate) / kSampleRate * std::max(0.01f, std::fabs(source.pitch));
    const float gain = source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
    auto ended = [&] { return length <= 0 || (!source.loop && v.position >= static_cast<double>(length)); };
    for (; f < frames && !ended(); ++f) {
      const long long i0 = static_cast<long long>(v.position);
      const long long i1 = !source.loop && i0 + 1 >= length ? i0 : i0 + 1;
      const float t = static_cast<float>(v.position - static_cast<double>(i0));
      for (int c = 0; c < kChannels; ++c) {
        const int sc = std::min(c, ch - 1);
        const float a = sampleAt(source, v, i0, sc);
        const float b = sampleAt(source, v, i1, sc);
        const float x = a + (b - a) * t;
        out[static_cast<size_t>(f * kChannels + c)] += gain * x;
        // Recorded before the gain, so a muted source still has a spectrum. The mask works as a
        // modulus because keepHistory() makes the size a power of two.
        if (c == 0 && recording) v.history[static_cast<size_t>((mRendered + f) & mask)] = x;
      }
      v.position += step;
    }
    // A clip that is not looping ends with its last frame, not a mix later.
    if (ended()) {
      source.mPlaying = false;
      v.restart();
    }
  }
  if (recording) {
    for (; f < frames; ++f) v.history[static_cast<size_t>((mRendered + f) & mask)] = 0.0f;
    v.historyEnd = mRendered + frames;
  }
}

// For streams, the frame number keeps counting across loops, and only the latest
// Voice::kStreamFrames decoded frames are kept; an older one reads as silence.
float Mixer::sampleAt(AudioSource& source, Voice& v, long long frame, int channel) {
  const AudioClip& clip = *v.clip;
  const int ch = std::max(1, clip.channels);
  if (!clip.streamed()) {
    const long long length = clip.frameCount();
    const long long i = source.loop ? frame % length : frame;
    return i < length ? clip.samples[static_cast<size_t>(i * ch + channel)] : 0.0f;
  }
  if (frame >= v.decodedEnd && !decodeUpTo(v, frame, source.loop)) return 0.0f;
  if (frame < v.decodedEnd - Voice::kStreamFrames) return 0.0f;
  return v.decoded[static_cast<size_t>((frame % Voice::kStreamFrames) * ch + channel)];
}

bool Mixer::decodeUpTo(Voice& v, long long frame, bool loop) {
  if (v.failed || v.streamEnded) return false;
  const int ch = std::max(1, v.clip->channels);
  if (!v.stream.isOpen()) {
    if (auto s = v.stream.open(v.clip); !s) {
      v.failed = true;
      reportUndecodable(v.clip->name, s.message());
      return false;
    }
    // Sized once per voice (again only for a clip with more channels).
    if (v.decoded.size() < static_cast<size_t>(Voice::kStreamFrames) * ch) {
      v.decoded.assign(static_cast<size_t>(Voice::kStreamFrames) * ch, 0.0f);
      v.block.assign(static_cast<size_t>(Voice::kDecodeBlock) * ch, 0.0f);
    }
  }
  // One empty read is normal at a loop's end and is followed by a rewind. Two in a row mean the
  // rewound stream gave nothing, and the next pass gives up instead of looping for ever.
  int emptyReads = 0;
  while (v.decodedEnd <= frame) {
    const int got = v.stream.read(v.block.data(), Voice::kDecodeBlock);
    if (got < 0 || emptyReads > 1) {
      v.failed = true;
      reportUndecodable(v.clip->name, got < 0 ? "damaged data" : "no sound in the stream");
      return false;
    }
    if (got == 0) {
      ++emptyReads;
      if (!loop) {
        v.streamEnded = true;
        return false;
      }
      if (auto s = v.stream.seek(0); !s) {
        v.failed = true;
        reportUndecodable(v.clip->name, s.message());
        return false;
      }
      continue;
    }
    emptyReads = 0;
    for (int k = 0; k < got; ++k) {
      const size_t at = static_cast<size_t>(((v.decodedEnd + k) % Voice::kStreamFrames) * ch);
      std::copy_n(v.block.data() + static_cast<size_t>(k) * ch, ch, v.decoded.data() + at);
    }
    v.decodedEnd += got;
  }
  return true;
}

void Mixer::reportUndecodable(const std::string& name, const std::string& why) {
  if (!mReported.insert(name).second) return;
  logError("music " + name + " cannot be decoded (" + why + "); playing silence");
}

void Mixer::keepHistory(AudioSource& source, int frames) {
  Voice& v = *source.mVoice;
  // Room for the window plus the lead, because the device plays behind what has been mixed.
  // Rounded up to a power of two for the masking: 20000 wanted frames become 32768.
  const long long wanted = std::max<long long>(16384, static_cast<long long>(frames) + kLeadFrames + 8192);
  const size_t capacity = std::bit_ceil(static_cast<size_t>(wanted));
  if (v.history.size() >= capacity) return;
  v.history.assign(capacity, 0.0f);
  v.historyEnd = mRendered;
}

// Copies the window that ends at the last played frame, with zeros for frames not recorded or
// already overwritten: with 1000 frames played and 2048 asked for, the first 1048 are zero.
void Mixer::recentSamples(const AudioSource& source, std::span<float> out) const {
  const Voice& v = *source.mVoice;
  const long long n = static_cast<long long>(out.size());
  const long long capacity = static_cast<long long>(v.history.size());
  const long long end = playedFrames();
  for (long long i = 0; i < n; ++i) {
    const long long g = end - n + i;
    const bool kept = capacity > 0 && g >= 0 && g < v.historyEnd && g >= v.historyEnd - capacity;
    out[static_cast<size_t>(i)] = kept ? v.history[static_cast<size_t>(g & (capacity - 1))] : 0.0f;
  }
}

Status Mixer::attach(AudioDevice& device) {
  detach();
  // A device that is not real-time gets no callback and mDevice stays null, so update() goes on
  // mixing by game time.
  if (!device.realTime()) return device.open(kSampleRate, nullptr);
  // Both counters start at mRendered, so the queue is empty and played frames stay on the
  // history's numbering. They are set before open() because the callback may run as soon as the
  // device opens.
  mRingWrite.store(mRendered, std::memory_order_relaxed);
  mRingRead.store(mRendered, std::memory_order_relaxed);
  mDevice = &device;
  if (auto s = device.open(kSampleRate, [this](std::span<float> out) { pull(out); }); !s) {
    mDevice = nullptr;
    return s;
  }
  return Status::ok();
}

void Mixer::detach() {
  if (!mDevice) return;
  mDevice->close();
  mDevice = nullptr;
}

// Runs on the device's thread and takes only what is queued: asked for 512 frames with 300 ready,
// it copies 300, fills 212 with silence and advances by 300.
void Mixer::pull(std::span<float> out) {
  const long long frames = static_cast<long long>(out.size() / kChannels);
  const long long r = mRingRead.load(std::memory_order_relaxed);
  const long long w = mRingWrite.load(std::memory_order_acquire);
  const long long n = std::min(frames, w - r);
  for (long long i = 0; i < n * kChannels; ++i) {
    out[static_cast<size_t>(i)] = mRing[static_cast<size_t>((r * kChannels + i) % (kRingFrames * kChannels))];
  }
  // Not mixed in time (a long frame): a short gap rather than old sound.
  std::fill(out.begin() + n * kChannels, out.end(), 0.0f);
  mRingRead.store(r + n, std::memory_order_release);
}

}  // namespace engine
