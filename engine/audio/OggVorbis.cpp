/*
 * Opens, streams, decodes and encodes Ogg Vorbis entirely in memory, with libvorbis reading
 * through a set of callbacks. OggVorbis::open checks the headers and length and leaves the
 * compressed bytes inside the clip; OggStream later decodes from that clip piece by piece, and
 * decode() chains the two to get plain PCM. While a stream is open its state holds the clip,
 * because the library reads the clip's bytes through a bare pointer. Encoding goes the other way:
 * PCM is cut into blocks, blocks become packets, and packets become Ogg pages appended to the
 * output.
 */
#include "engine/audio/OggVorbis.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// vorbisfile reads through these from a block of memory.
struct MemoryReader {
  // Not owned: the bytes must outlive the reader.
  const std::uint8_t* data = nullptr;
  size_t size = 0;
  // Stays within 0..size, which keeps the subtraction in readMemory from wrapping around.
  size_t position = 0;
};

// Works like fread: it returns whole items, although the position moves by bytes. With 10 bytes
// left, a request for 3 items of 4 bytes copies 10 and returns 2; at the end of the data it
// returns 0.
size_t readMemory(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<MemoryReader*>(source);
  const size_t want = size * count;
  const size_t n = std::min(want, m->size - m->position);
  if (n) std::memcpy(ptr, m->data + m->position, n);
  m->position += n;
  return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryReader*>(source);
  long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(m->position) : static_cast<long long>(m->size);
  // Worked out in signed numbers so that a target before the start is seen as negative. With 100
  // bytes, an offset of -20 from the end gives 80; a target of 100, the very end, is allowed, and
  // a refused seek leaves the position alone.
  const long long target = base + offset;
  if (target < 0 || target > static_cast<long long>(m->size)) return -1;
  m->position = static_cast<size_t>(target);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->position); }

// With no close callback, ov_clear leaves the memory block alone; the bytes belong to the clip.
const ov_callbacks kMemoryCallbacks{readMemory, seekMemory, nullptr, tellMemory};

std::string openError(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "not Ogg Vorbis data";
    case OV_EVERSION: return "an unsupported Vorbis version";
    case OV_EBADHEADER: return "a damaged Vorbis header";
    case OV_EREAD: return "a read error";
    default: return "damaged Ogg Vorbis data (" + std::to_string(code) + ")";
  }
}

}  // namespace

// `file` keeps a pointer to `reader`, so both sit in this one heap block, whose address does not
// change while the stream is open.
struct OggStream::State {
  AudioClipPtr clip;
  MemoryReader reader;
  OggVorbis_File file{};
  // True only after a successful open; it tells close() whether there is library state to free.
  bool open = false;
};

OggStream::OggStream() : mState(std::make_unique<State>()) {}
OggStream::~OggStream() { close(); }

bool OggStream::isOpen() const { return mState->open; }

Status OggStream::open(AudioClipPtr clip) {
  // Releases what an earlier open() left, so one stream object can be used for clip after clip.
  close();
  if (!clip || !clip->encoded) return Status::error("the clip has no compressed data");
  mState->clip = std::move(clip);
  mState->reader = {mState->clip->encoded->data(), mState->clip->encoded->size(), 0};
  if (int code = ov_open_callbacks(&mState->reader, &mState->file, nullptr, 0, kMemoryCallbacks); code != 0) {
    // The name is copied first because dropping the clip may destroy it. After a failure the
    // stream is closed and holds no clip.
    const std::string name = mState->clip->name;
    mState->clip.reset();
    return Status::error(name + ": " + openError(code));
  }
  mState->open = true;
  return Status::ok();
}

void OggStream::close() {
  // The library's state goes before the clip, since it reads from the clip's bytes. Calling
  // close() again is harmless.
  if (mState->open) ov_clear(&mState->file);
  mState->open = false;
  mState->clip.reset();
}

int OggStream::read(float* out, int frames) {
  if (!mState->open) return -1;
  const int channels = mState->clip->channels;
  int done = 0;
  // The library may hand over fewer frames than asked for, so this loops until `out` is full or
  // the stream ends.
  while (done < frames) {
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(&mState->file, &pcm, frames - done, &section);
    if (got == OV_HOLE) continue;  // a gap in the data: go on with what follows
    // Frames decoded before the error are returned as a short read; -1 comes back only when there
    // are none.
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    // A chained file may change its channel count between sections, while `out` keeps the clip's
    // layout. In a mono section of a stereo clip, std::min(1, 0) picks channel 0 for the right
    // side too; surplus channels are dropped.
    const int decoded = ov_info(&mState->file, section)->channels;
    for (long f = 0; f < got; ++f) {
      for (int c = 0; c < channels; ++c) out[(done + f) * channels + c] = pcm[std::min(c, decoded - 1)][f];
    }
    done += static_cast<int>(got);
  }
  return done;
}

Status OggStream::seek(long long frame) {
  if (!mState->open) return Status::error("the stream is not open");
  if (ov_pcm_seek(&mState->file, frame) != 0) return Status::error("cannot seek in " + mState->clip->name);
  return Status::ok();
}

Result<AudioClip> OggVorbis::open(std::vector<std::uint8_t> bytes, std::string name) {
  // The bytes move into shared, constant storage, so copies of the clip share one compressed file.
  auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  MemoryReader reader{data->data(), data->size(), 0};
  OggVorbis_File file{};
  if (int code = ov_open_callbacks(&reader, &file, nullptr, 0, kMemoryCallbacks); code != 0) {
    return Status::error(name + ": " + openError(code));
  }
  const vorbis_info* info = ov_info(&file, -1);
  // -1 asks for the length of the whole file, over all its chained sections. An error comes back
  // negative and is caught by the check on `frames` below.
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = info ? static_cast<int>(info->rate) : 0;
  clip.channels = info ? info->channels : 0;
  // `info` points into `file`, so its values are taken before this call. Nothing refers to the
  // local reader afterwards.
  ov_clear(&file);
  if (frames <= 0 || clip.sampleRate <= 0 || clip.channels <= 0 || clip.channels > 8) {
    return Status::error(clip.name + ": an Ogg Vorbis stream without sound");
  }
  clip.encodedFrames = frames;
  clip.encoded = std::move(data);
  return clip;
}

Result<AudioClip> OggVorbis::decode(std::span<const std::uint8_t> bytes, std::string name) {
  // open() takes ownership of its bytes, so the caller's span is copied.
  auto opened = open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), name);
  if (!opened) return opened.status();
  auto streamed = std::make_shared<const AudioClip>(std::move(*opened));
  OggStream stream;
  if (auto s = stream.open(streamed); !s) return Status::error(name + ": " + s.message());
  AudioClip clip;
  clip.name = streamed->name;
  clip.sampleRate = streamed->sampleRate;
  clip.channels = streamed->channels;
  // Room for the length the file claims; the resize after the loop cuts it down to what was really
  // decoded.
  clip.samples.resize(static_cast<size_t>(streamed->encodedFrames) * clip.channels);
  long long at = 0;
  while (at < streamed->encodedFrames) {
    // 10000 frames are read as 4096, 4096 and 1808, unless read() returns less. An early end keeps
    // the sound so far, while damage that yields no frames fails the whole decode.
    const int want = static_cast<int>(std::min<long long>(4096, streamed->encodedFrames - at));
    const int got = stream.read(clip.samples.data() + at * clip.channels, want);
    if (got < 0) return Status::error(name + ": damaged Ogg Vorbis data");
    if (got == 0) break;
    at += got;
  }
  clip.samples.resize(static_cast<size_t>(at) * clip.channels);
  return clip;
}

Result<std::vector<std::uint8_t>> OggVorbis::encode(const AudioClip& clip, float quality) {
  // A streamed clip has no PCM samples to feed to the encoder.
  if (clip.streamed() || clip.channels <= 0 || clip.sampleRate <= 0) return Status::error(clip.name + ": nothing to encode");
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, clip.channels, clip.sampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    return Status::error(clip.name + ": the encoder refuses these settings");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", clip.name.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number keeps the output the same from run to run.
  ogg_stream_init(&stream, 0x44540001);

  std::vector<std::uint8_t> out;
  // A page points into libogg's own buffers, which later calls reuse, so its bytes are copied at
  // once.
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing writes the header packets out now, so the sound starts on a fresh page as Vorbis
  // requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  const long long frames = clip.frameCount();
  long long at = 0;
  bool done = false;
  // Feeds up to 4096 frames per pass; once they run out, a pass with n = 0 marks the end and
  // drains what the encoder still holds. An empty clip goes straight to that last pass.
  while (!done) {
    const int n = static_cast<int>(std::min<long long>(4096, frames - at));
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int f = 0; f < n; ++f) {
        // The clip is interleaved, the encoder wants one array per channel.
        for (int c = 0; c < clip.channels; ++c) buffer[c][f] = clip.samples[static_cast<size_t>((at + f) * clip.channels + c)];
      }
      vorbis_analysis_wrote(&dsp, n);
      at += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    }
    // One write can complete several blocks or none, so everything ready is taken out before more
    // is fed in.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // If no page marked as the last came out, the rest is flushed and the loop ends here, so it
    // cannot run on without input.
    if (n <= 0 && !done) {
      while (ogg_stream_flush(&stream, &page) != 0) append(page);
      done = true;
    }
  }
  // Cleared in the reverse order of setup; `info` goes last because the encoder state refers to
  // it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace engine
