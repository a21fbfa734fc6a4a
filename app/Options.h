// The game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Status.h"
#include "game/services/FakeAdNetwork.h"
#include "game/base/DeviceLanguage.h"

namespace app {

// --open's name for the start-up screen itself, held there while it loads.
inline constexpr const char* kStartupPanel = "startup";

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<std::string> dataDir;
  long long frames = -1;  // -1: until the window closes; 0: until killed
  std::optional<unsigned> playSeed;
  bool printRecord = false;
  std::optional<int> autoplayDepth;
  std::string scene = "metropolis";
  // --language; without it the system locale decides.
  std::optional<game::DeviceLanguage> language;
  std::optional<std::string> screenshot;  // PNG written after the last of --frames
  std::optional<long long> benchFrames;
  // --server: the game's server (https, or http on a loopback address); none: the embedded one.
  std::optional<std::string> server;
  std::optional<std::string> serverCa;  // --server-ca: a CA bundle for a private certificate
  bool realtime = false;                // --realtime: headless frames paced at 60 a second
  std::optional<std::string> updatePage;  // --update-page: the page a forced update opens
  // Frames that measure online saves: one online save every second (with --bench-frames).
  bool benchOnlineSaves = false;
  bool printTexts = false;  // --print-texts: the last frame's texts, one a line, at the end
  std::optional<std::string> open;  // a panel opened at start (--open), by its opener's name
  // --fake-ads: the phone's advertisement paths over the drawn stand-in network.
  std::optional<game::FakeAdsMode> fakeAds;
  int windowWidth = 0;  // 0: the default portrait window
  int windowHeight = 0;
};

// The language a --language value names: a language name ("Korean", any case) or a locale
// ("ko", "ko_KR.UTF-8"); nothing when it names none.
std::optional<game::DeviceLanguage> parseLanguageOption(const std::string& value);

// Parses the options of the game itself (not the subcommands). On a usage error, returns nothing
// and writes the reason to `error`.
engine::Result<Options> parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace app
