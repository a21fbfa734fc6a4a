// dt_soundgen: writes the effect clips as WAV files into an assets folder (the music comes from
// dt_remixgen).
//   dt_soundgen [ASSETS_FOLDER]    (default: the source tree's assets/)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/resources/Resources.h"
#include "game/audio/EffectSynth.h"
#include "game/progression/ContentData.h"

namespace {

namespace fs = std::filesystem;

bool writeClip(const engine::AudioClip& clip, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (auto status = engine::WavFile::write(clip, path); !status) {
    std::fprintf(stderr, "dt_soundgen: %s\n", status.message().c_str());
    return false;
  }
  std::printf("%s  %.2f s, %zu bytes\n", path.string().c_str(), clip.length(), fs::file_size(path, ec));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && std::string(argv[1]).starts_with("-"))) {
    std::fputs("usage: dt_soundgen [ASSETS_FOLDER]\n", stderr);
    return 2;
  }
  const fs::path assets = argc == 2 ? fs::path(argv[1]) : fs::path(engine::assetsFolder());
  // The file names are the ones the built-in settings use, which the settings file also lists.
  const game::GameSettingData names = game::defaultGameSetting();
  bool ok = writeClip(*game::synthesizeWhoosh(), assets / names.moveTile);
  ok = writeClip(*game::synthesizeChime(), assets / names.levelUP) && ok;
  ok = writeClip(*game::synthesizeClick(), assets / names.buttonTouch) && ok;
  return ok ? 0 : 1;
}
