// dt_remixgen: writes the sixteen remixes of the catalogue as 44.1 kHz stereo Ogg Vorbis files.
// Deterministic: the same build writes the same files. Run by hand after changing a style;
// `--measure` reads the written files back as a listener's meters do.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggVorbis.h"
#include "engine/audio/WavFile.h"
#include "engine/resources/Resources.h"
#include "tools/remixgen/Measure.h"
#include "tools/remixgen/Remix.h"

namespace {

namespace fs = std::filesystem;

// Printed to stdout on request and to stderr after an unknown option; keep it in step with the
// parsing in main.
constexpr const char* kUsage =
    "usage: dt_remixgen [--out FOLDER] [--only N] [--wav]\n"
    "Writes remix00.ogg ... remix15.ogg (44.1 kHz stereo Ogg Vorbis) into FOLDER\n"
    "(default: the source tree's assets/Music).\n"
    "  --only N   write remix N only (0-15)\n"
    "  --wav      also write the mastered sound as remixNN.wav (to listen before encoding)\n"
    "  --measure  write nothing: measure the remixes in FOLDER as a listener's meters do\n"
    "             (loudness, true peak, low end, width, onset phase) and the closest pairs\n"
    "  --spectra  with --measure: also print each remix's third-octave spectrum (dB, 20 Hz-16 kHz)\n"
    "  -h, --help show this help\n";

// Loudness every remix is mastered to, and the ceiling of its true peaks before encoding: the
// encoder's overshoot must still leave the decoded true peaks under -1 dBTP.
constexpr double kLoudnessLufs = -14.5;
// The mastering ceiling is only a starting point, which makeRemix lowers when needed. The decoded
// ceiling is the one a finished file must meet.
constexpr double kCeilingDb = -1.6;
constexpr double kDecodedCeilingDb = -1.15;

// Replaces an existing file. If it cannot be opened, the stream is already in a failed state, the
// write does nothing and the result is false.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The outcome of one job: an empty error means success, and then line holds the report and bytes
// the size of the encoded file.
struct Made {
  std::string line, error;
  long long bytes = 0;
};

// Arranges the remix once, then repeats mastering, encoding and decoding until the decoded peak
// fits. Files are written only after that, so a remix that never fits leaves nothing new behind.
Made makeRemix(int index, const fs::path& out, bool wav) {
  namespace m = remixgen::measure;
  const remixgen::Style& style = remixgen::catalogue()[static_cast<size_t>(index)];
  const auto t0 = std::chrono::steady_clock::now();
  const remixgen::Loop mix = remixgen::arrange(style);
  char name[32];
  std::snprintf(name, sizeof name, "remix%02d", index);
  std::vector<std::uint8_t> bytes;
  double ceiling = kCeilingDb, decodedPeak = 0, decodedLoudness = 0, seconds = 0;
  engine::AudioClip clip;
  // The encoder can overshoot a peak: master again under a lower ceiling until the decoded file
  // keeps its own; where the encoder still overshoots, the whole remix comes down a little.
  double masterPeak = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Three attempts master afresh from the unchanged mix. The up to five that follow scale the
    // samples of the last master, so their gains build on each other.
    if (attempt < 3) {
      const remixgen::Rendered r = remixgen::master(mix, style, kLoudnessLufs, ceiling);
      seconds = r.seconds;
      masterPeak = r.truePeakDb;
      clip.name = style.title;
      clip.channels = 2;
      clip.sampleRate = remixgen::kRate;
      clip.samples = r.interleaved;
    } else {
      // Aims 0.05 dB below the limit, measured from the last decoded peak. A peak of -0.9 needs
      // -1.2 + 0.9 = -0.3 dB, a gain of about 0.966.
      const float g = static_cast<float>(std::pow(10.0, (kDecodedCeilingDb - 0.05 - decodedPeak) / 20));
      for (float& x : clip.samples) x *= g;
    }
    auto encoded = engine::OggVorbis::encode(clip, 0.3f);
    if (!encoded) return {"", encoded.message()};
    bytes = std::move(*encoded);
    auto decoded = engine::OggVorbis::decode(bytes, name);
    if (!decoded) return {"", decoded.message()};
    // Peak and loudness are measured on the decoded sound, so the report describes what a player
    // gets, not the master.
    decodedPeak = m::truePeakDb({decoded->samples, decoded->sampleRate});
    decodedLoudness = m::integratedLoudness({decoded->samples, decoded->sampleRate});
    if (decodedPeak <= kDecodedCeilingDb) break;
    std::fprintf(stderr, "%s: decoded true peak %.2f dBTP (mastered %.2f) over %.2f, %s\n", name, decodedPeak, masterPeak,
                 kDecodedCeilingDb, attempt < 2 ? "mastering again under a lower ceiling" : "lowering the whole remix");
    // Lowers the ceiling by the overshoot plus 0.05 dB: a decoded peak of -0.9 is 0.25 over, so
    // -1.6 becomes -1.9. Only the next mastering attempt reads it.
    ceiling -= decodedPeak - kDecodedCeilingDb + 0.05;
  }
  // Reached with a peak still too high only when all eight attempts ran without the break.
  if (decodedPeak > kDecodedCeilingDb) {
    char why[128];
    std::snprintf(why, sizeof why, "%s: the decoded true peak stays at %.2f dBTP", name, decodedPeak);
    return {"", why};
  }
  const fs::path file = out / (std::string(name) + ".ogg");
  if (!writeFile(file, bytes)) return {"", "cannot write " + file.string()};
  if (wav) {
    // Writes the samples behind the accepted encoding, including any final lowering. If this fails
    // the job reports an error, though its Ogg file is already in place.
    if (auto s = engine::WavFile::write(clip, out / (std::string(name) + ".wav")); !s) return {"", s.message()};
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  char line[256];
  std::snprintf(line, sizeof line, "%s  %-16s %3d BPM  %3d bars %5.1f s  true peak %5.2f dBTP  %6.2f LUFS  %7.1f KB  (%.1f s)",
                file.string().c_str(), style.title.c_str(), style.bpm, remixgen::barsOf(style), seconds, decodedPeak,
                decodedLoudness, bytes.size() / 1024.0, secs);
  return {line, "", static_cast<long long>(bytes.size())};
}

// The committed remixes as they decode, measured one by one and against each other.
int measureFolder(const fs::path& folder, int only, bool spectra) {
  namespace m = remixgen::measure;
  const auto& styles = remixgen::catalogue();
  struct Seen {
    std::string name;
    std::vector<double> spectrum, rhythm;
  };
  std::vector<Seen> seen;
  std::printf("%-9s %-16s %4s %7s %7s %7s %6s %6s %7s\n", "file", "title", "BPM", "LUFS", "HP200", "dBTP", "<200Hz",
              "corr", "onset");
  for (int i = 0; i < static_cast<int>(styles.size()); ++i) {
    // The index selects both the file name and the catalogue entry, so the skipped ones keep their
    // numbers.
    if (only >= 0 && i != only) continue;
    char name[32];
    std::snprintf(name, sizeof name, "remix%02d", i);
    const fs::path file = folder / (std::string(name) + ".ogg");
    std::ifstream in(file, std::ios::binary);
    // The stream is not checked: a file that cannot be opened gives no bytes, and the decoder's
    // answer decides what happens next.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = engine::OggVorbis::decode(bytes, name);
    if (!clip) {
      std::fprintf(stderr, "dt_remixgen: %s: %s\n", file.string().c_str(), clip.message().c_str());
      // The first file that does not decode ends the whole run, before any pairs are compared.
      return 1;
    }
    const m::Stereo s{clip->samples, clip->sampleRate};
    // The tempo comes from the catalogue, not from the sound, so the onset and rhythm figures mean
    // something only if the file was made from the same style.
    const double bpm = styles[static_cast<size_t>(i)].bpm;
    std::printf("%-9s %-16s %4.0f %7.2f %7.2f %7.2f %5.1f%% %6.3f %5.1fms\n", name, styles[static_cast<size_t>(i)].title.c_str(),
                bpm, m::integratedLoudness(s), m::highPassedLoudness(s, 200), m::truePeakDb(s), 100 * m::lowEnergyShare(s, 200),
                m::correlationAbove(s, 300), m::onsetPhaseMs(s, bpm));
    std::fflush(stdout);
    seen.push_back({name, m::thirdOctaveSpectrum(s), m::barRhythm(s, bpm)});
    if (spectra) {
      std::printf("spectrum %s", name);
      for (double band : seen.back().spectrum) std::printf(" %.3f", band);
      std::printf("\n");
    }
  }
  // The two measures point in opposite ways: a small spectral distance means alike, and so does a
  // high rhythm correlation. Hence one search starts very high and the other very low.
  double closestSpectra = 1e9, likestRhythm = -1;
  std::string spectraPair, rhythmPair;
  for (size_t a = 0; a < seen.size(); ++a) {
    // Starting at a + 1 compares each pair once and no remix with itself: 16 remixes make 120
    // pairs.
    for (size_t b = a + 1; b < seen.size(); ++b) {
      const double d = m::spectralDistance(seen[a].spectrum, seen[b].spectrum);
      const double r = m::rhythmCorrelation(seen[a].rhythm, seen[b].rhythm);
      // Either measure alone is enough to list a pair: spectra less than 2 dB apart or a rhythm
      // correlation above 0.8.
      if (d < 2 || r > 0.8) std::printf("  near: %s & %s  spectra %.2f dB apart, rhythm %.3f\n", seen[a].name.c_str(), seen[b].name.c_str(), d, r);
      if (d < closestSpectra) closestSpectra = d, spectraPair = seen[a].name + " & " + seen[b].name;
      if (r > likestRhythm) likestRhythm = r, rhythmPair = seen[a].name + " & " + seen[b].name;
    }
  }
  // With a single remix selected there is no pair to report.
  if (seen.size() > 1) {
    std::printf("closest spectra: %s, %.2f dB RMS apart\n", spectraPair.c_str(), closestSpectra);
    std::printf("likest rhythms:  %s, correlation %.3f\n", rhythmPair.c_str(), likestRhythm);
  }
  return 0;
}

}  // namespace

// Returns 0 on success, 1 when a remix could not be made or measured and 2 for bad arguments.
int main(int argc, char** argv) {
  fs::path out = fs::path(engine::assetsFolder()) / "Music";
  int only = -1;
  bool wav = false;
  bool measure = false;
  bool spectra = false;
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
    } else if (a == "--measure") {
      measure = true;
    } else if (a == "--spectra") {
      spectra = true;
    } else {
      // Also reached by --out or --only as the last argument, because their branches need a value
      // to follow.
      std::fprintf(stderr, "dt_remixgen: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // Decided after all options are read, so their order does not matter. Measuring returns here,
  // before the folder is created or any job starts.
  if (measure) return measureFolder(out, only, spectra);
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, the jobs report it when their
  // files cannot be written.
  fs::create_directories(out, ec);
  const auto& styles = remixgen::catalogue();
  const auto started = std::chrono::steady_clock::now();
  // Each remix is its own job with its own generator: the files are the same however many run at
  // once.
  std::vector<int> jobs;
  for (int i = 0; i < static_cast<int>(styles.size()); ++i) {
    if (only < 0 || i == only) jobs.push_back(i);
  }
  // Sized before the threads start, so each worker fills its own element and the vector never
  // moves under them.
  std::vector<Made> made(jobs.size());
  std::atomic<size_t> nextJob{0};
  std::mutex printing;
  auto work = [&] {
    // The atomic increment hands every index to exactly one worker. Those that find no job left
    // leave the loop, so long and short remixes balance themselves.
    for (size_t j; (j = nextJob++) < jobs.size();) {
      made[j] = makeRemix(jobs[j], out, wav);
      // Taken only after the remix is finished, so rendering runs in parallel and just the report
      // lines wait for each other.
      std::lock_guard lock(printing);
      if (made[j].error.empty()) {
        std::printf("%s\n", made[j].line.c_str());
      } else {
        std::fprintf(stderr, "dt_remixgen: %s\n", made[j].error.c_str());
      }
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> workers;
  // No more threads than jobs, and at least one, since hardware_concurrency may return 0 when the
  // number is unknown.
  const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(jobs.size())));
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  // All workers must end before the results are read below, and before the variables they capture
  // by reference go away.
  for (std::thread& t : workers) t.join();
  long long total = 0;
  for (const Made& m : made) {
    // One failed remix makes the whole run fail, but only after the others have been made and
    // written; the total is then not printed.
    if (!m.error.empty()) return 1;
    total += m.bytes;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("total %.1f MB in %.1f s\n", total / 1048576.0, secs);
  return 0;
}
