/*
 * Converts between WAV bytes and clips of float samples, with read() and write() adding the file
 * access around decode() and encode(). Decoding walks the file's chunks, checks each size against
 * the bytes that remain, and converts samples only after the format has been accepted. Encoding
 * writes a fixed 44-byte header followed by 16-bit samples. Numbers are put together and taken
 * apart byte by byte, so the host's byte order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t le32(const std::uint8_t* p) {
  // Each byte is widened before the shift, because a high byte moved 24 places would not fit a
  // signed int. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// `tag` must have at least four characters; the terminating zero is not written.
void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// One sample at `p` in the file's format, as -1..1.
float sampleAt(const std::uint8_t* p, std::uint16_t format, std::uint16_t bits) {
  if (format == kFormatFloat) {
    const std::uint32_t raw = le32(p);
    float f;
    std::memcpy(&f, &raw, sizeof f);
    // NaN and infinity become silence, so one bad sample cannot spread through the mix.
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
      // Extends the sign from 24 to 32 bits: 0xFFFFFF is 16777215, less 16777216 is -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    // Taken for 32-bit PCM, the one remaining width that decode() lets through.
    default: return static_cast<float>(static_cast<std::int32_t>(le32(p))) / 2147483648.0f;
  }
}

}  // namespace

Result<AudioClip> WavFile::decode(std::span<const std::uint8_t> bytes, std::string name) {
  auto fail = [&name](const std::string& why) { return Status::error(name + ": not a usable WAV file: " + why); };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return fail("no RIFF/WAVE header");
  }
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  size_t at = 12;
  // Chunks may come in any order and unknown ones are skipped; if one is repeated, the later one
  // counts. Fewer than 8 bytes left over cannot hold a chunk header and are ignored.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = le32(chunk + 4);
    const size_t body = at + 8;
    // The loop condition guarantees that `body` is within the file, so the subtraction cannot
    // wrap, whereas adding `size` to `body` could overflow where size_t has 32 bits.
    if (size > bytes.size() - body) return fail("chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The last field read below ends 24 bytes into the chunk: 8 of header and 16 of body.
      if (size < 16) return fail("format chunk too short");
      format = le16(chunk + 8);
      channels = le16(chunk + 10);
      rate = le32(chunk + 12);
      bits = le16(chunk + 22);
      if (format == kFormatExtensible) {
        // The sub-format ends at byte 34, which is 8 of header and 26 of body.
        if (size < 26) return fail("extensible format chunk too short");
        format = le16(chunk + 32);  // the first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.subspan(body, size);
      haveData = true;
    }
    // A body of 5 bytes moves on by 6. If the final pad byte is absent, `at` lands just past the
    // end and the loop stops.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!haveFormat) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt) return fail("unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits));
  if (channels < 1 || channels > 8) return fail("unsupported channel count " + std::to_string(channels));
  if (rate < 1000 || rate > 384000) return fail("unsupported sample rate " + std::to_string(rate));

  AudioClip clip;
  clip.name = std::move(name);
  clip.sampleRate = static_cast<int>(rate);
  clip.channels = channels;
  const size_t step = bits / 8;
  // Only whole frames count: 10 bytes of 16-bit stereo make 2 frames and the last 2 bytes are
  // dropped. An empty data chunk gives a clip without samples, not an error.
  const size_t frames = data.size() / (step * channels);
  clip.samples.resize(frames * channels);
  for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = sampleAt(data.data() + i * step, format, bits);
  return clip;
}

std::vector<std::uint8_t> WavFile::encode(const AudioClip& clip) {
  // At least 1, so that the header never states zero channels; the rate is treated likewise.
  const auto channels = static_cast<std::uint16_t>(std::max(1, clip.channels));
  const auto rate = static_cast<std::uint32_t>(std::max(1, clip.sampleRate));
  const auto dataSize = static_cast<std::uint32_t>(clip.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 + dataSize - 8. For 100 mono samples that
  // is 236 in a file of 244 bytes.
  put32(out, 36 + dataSize);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * 2);
  put16(out, static_cast<std::uint16_t>(channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataSize);
  for (float s : clip.samples) {
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps 1.0 inside the 16-bit range; as decode() divides by 32768, it reads
    // back as about 0.99997. The cast through int16_t keeps the sign bits, so -1.0 is stored as
    // 0x8001.
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

Result<AudioClip> WavFile::read(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Status::error("cannot open " + path.string() + ": no such file");
  // Opened at the end, so that tellg() gives the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Status::error("cannot open " + path.string());
  const std::streamoff size = in.tellg();
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A read that comes up short sets the stream's fail state, so a partly read file is not decoded.
  // An empty file passes here and is refused by decode() for its missing header.
  if (!in) return Status::error("cannot read " + path.string());
  return decode(bytes, path.stem().string());
}

Status WavFile::write(const AudioClip& clip, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = encode(clip);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Status::error("cannot create " + path.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a full disk may show only now; the check has to come
  // after it.
  out.close();
  if (!out) return Status::error("cannot write " + path.string());
  return Status::ok();
}

}  // namespace engine
