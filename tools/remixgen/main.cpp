// dt_remixgen: writes the sixteen remixes of the catalogue as 44.1 kHz stereo Ogg Vorbis files.
// Deterministic: the same build writes the same files. Run by hand after changing a style.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggVorbis.h"
#include "engine/audio/WavFile.h"
#include "engine/resources/Resources.h"
#include "tools/remixgen/Remix.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: dt_remixgen [--out FOLDER] [--only N] [--wav]\n"
    "Writes remix00.ogg ... remix15.ogg (44.1 kHz stereo Ogg Vorbis) into FOLDER\n"
    "(default: the source tree's assets/Music).\n"
    "  --only N   write remix N only (0-15)\n"
    "  --wav      also write the mastered sound as remixNN.wav (to listen before encoding)\n"
    "  -h, --help show this help\n";

// Loudness every remix is mastered to, and the ceiling of its peaks before encoding: the
// encoder's overshoot must still leave the decoded peaks at or under -1 dBFS.
constexpr double kLoudnessDb = -15.5;
constexpr double kCeilingDb = -1.6;
constexpr double kDecodedCeilingDb = -1.05;

double peakDb(const std::vector<float>& samples) {
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::fabs(x));
  return 20 * std::log10(std::max(1e-9f, peak));
}

bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out = fs::path(engine::assetsFolder()) / "Music";
  int only = -1;
  bool wav = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = std::atoi(argv[++i]);
      if (only < 0 || only > 15) {
        std::fputs("dt_remixgen: --only takes 0 to 15\n", stderr);
        return 2;
      }
    } else if (a == "--wav") {
      wav = true;
    } else {
      std::fprintf(stderr, "dt_remixgen: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  const auto& styles = remixgen::catalogue();
  const auto started = std::chrono::steady_clock::now();
  long long total = 0;
  for (int i = 0; i < static_cast<int>(styles.size()); ++i) {
    if (only >= 0 && i != only) continue;
    const remixgen::Style& style = styles[static_cast<size_t>(i)];
    const auto t0 = std::chrono::steady_clock::now();
    const remixgen::Loop mix = remixgen::arrange(style);
    remixgen::Rendered r = remixgen::master(mix, kLoudnessDb, kCeilingDb);
    engine::AudioClip clip;
    clip.name = style.title;
    clip.channels = 2;
    clip.sampleRate = remixgen::kRate;
    // The file starts a sixteenth of a beat before the first downbeat, where no note begins: the
    // loop's seam then falls between sounds that carry on, never on a drum hit.
    const long long pickup = std::llround(60.0 / style.bpm / 16 * remixgen::kRate);
    clip.samples.resize(r.interleaved.size());
    for (long long f = 0; f < r.frames; ++f) {
      const long long from = (f - pickup + r.frames) % r.frames;
      clip.samples[static_cast<size_t>(2 * f)] = r.interleaved[static_cast<size_t>(2 * from)];
      clip.samples[static_cast<size_t>(2 * f + 1)] = r.interleaved[static_cast<size_t>(2 * from + 1)];
    }
    char name[32];
    std::snprintf(name, sizeof name, "remix%02d", i);
    std::vector<std::uint8_t> bytes;
    double decodedPeak = 0, decodedLoudness = 0;
    // The encoder can overshoot a peak a little: lower the whole remix until the decoded file
    // keeps its ceiling.
    for (int attempt = 0; attempt < 6; ++attempt) {
      auto encoded = engine::OggVorbis::encode(clip, 0.3f);
      if (!encoded) {
        std::fprintf(stderr, "dt_remixgen: %s\n", encoded.message().c_str());
        return 1;
      }
      bytes = std::move(*encoded);
      auto decoded = engine::OggVorbis::decode(bytes, name);
      if (!decoded) {
        std::fprintf(stderr, "dt_remixgen: %s\n", decoded.message().c_str());
        return 1;
      }
      decodedPeak = peakDb(decoded->samples);
      decodedLoudness = remixgen::loudness(decoded->samples);
      if (decodedPeak <= kDecodedCeilingDb) break;
      const float g = static_cast<float>(std::pow(10.0, (kDecodedCeilingDb - 0.05 - decodedPeak) / 20));
      for (float& x : clip.samples) x *= g;
    }
    const fs::path file = out / (std::string(name) + ".ogg");
    if (!writeFile(file, bytes)) {
      std::fprintf(stderr, "dt_remixgen: cannot write %s\n", file.string().c_str());
      return 1;
    }
    if (wav) {
      if (auto s = engine::WavFile::write(clip, out / (std::string(name) + ".wav")); !s) {
        std::fprintf(stderr, "dt_remixgen: %s\n", s.message().c_str());
        return 1;
      }
    }
    total += static_cast<long long>(bytes.size());
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s  %-16s %3d BPM  %5.1f s  peak %5.2f dBFS  loudness %6.2f dB  %7.1f KB  (%.1f s)\n", file.string().c_str(),
                style.title.c_str(), style.bpm, r.seconds, decodedPeak, decodedLoudness, bytes.size() / 1024.0, secs);
    std::fflush(stdout);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("total %.1f MB in %.1f s\n", total / 1048576.0, secs);
  return 0;
}
