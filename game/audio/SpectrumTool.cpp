/*
 * Plays one remix through a BGMPlayer in an engine with a headless audio device and prints the
 * player's band levels after every frame. Arguments are checked in full before the engine is
 * created, so a usage error costs no loading of audio. The frame loop then covers the music and a
 * fixed tail after Stop().
 */
#include "game/audio/SpectrumTool.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioDevice.h"
#include "game/audio/BGMPlayer.h"
#include "game/audio/SoundBank.h"
#include "game/progression/ContentData.h"

namespace game {
namespace {

constexpr const char* kUsage = "usage: dancetiles spectrum --remix N [--seconds S]\n";
constexpr double kFallSeconds = 3;

bool parseNumber(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    // The whole text has to be a number: "3x" stops after one character of two and is refused.
    // Empty or out-of-range text makes std::stod throw, which also ends in false.
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int runSpectrumCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const GameSettingData setting = loadGameSetting();
  double remix = -1, seconds = 10;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--help" || args[i] == "-h") {
      out << kUsage;
      return 0;
    } else if (args[i] == "--remix" && hasValue) {
      // Comparing with the truncated value refuses fractions: 2.5 becomes 2 and differs.
      if (!parseNumber(args[++i], remix) || remix != static_cast<int>(remix) || remix < 0 ||
          remix >= static_cast<double>(setting.remixes.size())) {
        err << "dancetiles spectrum: --remix takes 0 to " << setting.remixes.size() - 1 << "\n";
        return 2;
      }
    } else if (args[i] == "--seconds" && hasValue) {
      // Written as a negated range so that "nan", which std::stod accepts, fails too.
      if (!parseNumber(args[++i], seconds) || !(seconds > 0 && seconds <= 3600)) {
        err << "dancetiles spectrum: --seconds takes a number above 0 (at most 3600)\n";
        return 2;
      }
    } else {
      err << "dancetiles spectrum: unexpected " << args[i] << "\n" << kUsage;
      return 2;
    }
  }
  // Still at its starting -1, so --remix was not given.
  if (remix < 0) {
    err << kUsage;
    return 2;
  }
  engine::Engine engine;
  auto silence = engine::createHeadlessAudioDevice();
  if (auto s = engine.mixer().attach(*silence); !s) engine::logError(s.message());
  const std::string& resource = setting.remixes[static_cast<size_t>(remix)];
  const engine::AudioClipPtr clip = SoundBank::shared().load(resource, [&resource] { return silentClip(resource); });
  auto& player = engine.world().createObject("BGMPlayer").addComponent<BGMPlayer>();
  player.Play(clip, true);
  player.onSpectrum = true;
  // Adding 0.5 rounds to the nearest frame: 0.51 s is 30.6 frames and becomes 31.
  const long long playing = static_cast<long long>(seconds * 60 + 0.5);
  // The default 10 s gives 600 frames of music and 180 of tail, 780 lines in all.
  const long long total = playing + static_cast<long long>(kFallSeconds * 60);
  char number[32];
  for (long long frame = 0; frame < total; ++frame) {
    // Stop() comes before the frame runs, so exactly `playing` frames are run with the music on.
    if (frame == playing) player.Stop();
    engine.runFrame();
    std::snprintf(number, sizeof number, "%.3f", engine.time().time());
    out << number;
    for (float level : player.visualScale) {
      std::snprintf(number, sizeof number, " %.3f", level);
      out << number;
    }
    out << '\n';
  }
  return 0;
}

}  // namespace game
