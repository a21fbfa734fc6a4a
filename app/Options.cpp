/*
 * Holds the help text and turns the argument list into an Options value, or into an error that
 * says what was wrong. parseOptions walks the arguments once from left to right and stops at the
 * first one it cannot take; a repeated option replaces the earlier value. Numbers go through one
 * strict parser and languages through parseLanguageOption, while panel names, server addresses and
 * advertisement modes are judged by the game and network code. GameRun relies on these checks and
 * does not repeat them.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/net/Http.h"
#include "game/scenes/OpenPanel.h"

namespace app {

// A raw string literal keeps its line breaks and quotes as laid out here; a closing parenthesis
// directly followed by a double quote would end it early. Nothing ties it to parseOptions, so a
// changed option, limit or default has to be edited in both places. Tool names such as move and
// solve are not options: parseOptions answers them with "unknown option".
const char* const kUsage = R"(Dance Tiles: a 3D sliding-tile puzzle whose tiles dance.

Usage:
  dancetiles [options]              play the game
  dancetiles move                   board rules: a board and a direction per line -> the board after the move
  dancetiles record                 a stored player record per line -> its form, checks and checksum
  dancetiles loaddata               {"device": T, "cloud": T} per line -> the record the board starts with
  dancetiles solve [--depth D]      a board per line -> the direction the solver chooses (D 1-8, default 1)
  dancetiles autoplay [--games N] [--depth D] [--seed S] [--threads T]
                                    plays N games with the solver and prints their scores
  dancetiles spectrum --remix N [--seconds S]
                                    plays remix N (0-15) headless for S seconds (default 10), then
                                    stops it; prints per frame (60 a second) the time and the
                                    music player's twelve band levels

Options:
  --headless          run the scenes without a window or sound device
  --data-dir DIR      keep the player's data in DIR (default: $XDG_DATA_HOME/dancetiles,
                      else ~/.local/share/dancetiles)
  --frames N          run N frames of the board (counted from its first frame; the start-up's
                      frames do not count), then quit (0: until killed); without a window the
                      default is 600. A run that never reaches the board exits 1 and says
                      where the start-up stopped
  --play SEED         press a direction drawn from a generator seeded with SEED whenever the board
                      waits for input (and try again after a game over); prints "turn DAY MOVE"
                      after each turn's device save
  --print-record      start the board scene, print the player record it loaded on one line, and
                      quit without saving
  --autoplay[=D]      let the solver play the board scene (search depth D, default 1; the
                      stand-alone board opens its solver panel and plays at D, at most 3)
  --scene NAME        the scene to open: metropolis (default), standalone (the flat board
                      with its on-screen controls), or console (the developer test console: one
                      button per online call, with a log of what each reported; with --headless
                      it runs every call once, prints the log and exits 0, or 1 when a call
                      never reported)
  --language NAME     the system's language: English, Korean (or a locale such as ko_KR);
                      default: the system locale (LC_ALL, LC_MESSAGES, LANG); a language
                      without texts plays in English. A language chosen in the settings
                      (kept in the data folder) comes first
  --window WxH        open the window at this size in pixels (default 540x960)
  --screenshot FILE   write a PNG of the last frame to FILE (with --frames N: after N frames of
                      the board; with --open and no --frames: once the panel has opened and
                      its opening animation has ended; else after 60 frames of the board)
  --open PANEL        open a panel at start by pressing the buttons a player would (for
                      screenshots): danceset, danceset:stages, danceset:remixes,
                      shop, shop:items, shop:costumes, items:ban, items:change,
                      getitem, leaderboard, leaderboard:alltime, leaderboard:total,
                      leaderboard:name, leaderboard:refused, fever, fever:offer,
                      fever:video, decorations, newgame, settings, tilevalues,
                      startup (the start-up screen
                      while it loads, without going on to the board),
                      credits, credits:notices, credits:end
  --bench-frames N    play N frames at 1280x720 without vsync and print
                      "cpu median X ms, p99 Y ms" (game update and drawing commands),
                      "frame median X ms, p99 Y ms" (the whole frame until shown) and the
                      resident memory; with --play the board is played meanwhile
  --server URL        play against the game server at URL (https://HOST[:PORT], verified
                      against the system's certificates; plain http only to a loopback address);
                      default: a server embedded in the game, its database in the data folder
  --server-ca FILE    trust the certificates signed by the CA in FILE (PEM) for --server
  --realtime          pace headless frames at 60 a second (the network runs in real time)
  --update-page URL   the page a forced update opens in the desktop's browser (http or https;
                      default: https://dancetiles.game/download)
  --fake-ads MODE     play the phone's advertisement paths over a stand-in network that draws a
                      banner strip, a full-screen advertisement and a rewarded video with a
                      countdown and a close button (watched to the end: the reward; closed
                      early: no reward). MODE: watch (every advertisement loads at once),
                      slow (each load takes 2 s) or noload (nothing ever loads)
  --print-texts       when the run ends, print every text the last frame drew, one a line
                      (without a window: every text shown on the interface)
  --bench-online-saves
                      with --bench-frames (or --headless --realtime --frames N): save the
                      record online every second meanwhile and print the median time from
                      the save to its acknowledgement
  -h, --help          show this help

In the window: arrow keys, mouse or touch swipes and a gamepad's D-pad or left stick move the
board; Escape is the back key; F11 toggles fullscreen; F12 saves a screenshot into the data folder.

Board lines are 16 integers in the order y = 0..3 and within it x = 0..3, each 0 or a power of two
from 2 to 4194304. Tools answer one line per input line; a line they cannot take gets
"error: line N: <reason>" on standard error and the exit code 2.

The game's assets are read from <the program's folder>/../share/dancetiles (installed:
/usr/share/dancetiles), or from the folder $DANCETILES_ASSETS names; without them it exits 1.
)";

namespace {
// The whole text has to be the number: from_chars takes no leading blank or plus sign, and p ==
// end refuses a tail, so "12x" fails. An empty text or a value too large for T fails through ec,
// as does a minus sign when T is unsigned. After false, out may already hold the part that was
// read.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && p == end;
}
}  // namespace

// Tries the exact name first, then the name in any letter case, then a locale such as ko_KR. An
// empty result means that none of the three knew the value.
std::optional<game::DeviceLanguage> parseLanguageOption(const std::string& value) {
  if (auto exact = game::parseDeviceLanguage(value)) return exact;
  // Walks the enumeration by number, which relies on its values running from 0 without gaps and on
  // Unknown being the last; a language added after Unknown would not be found here.
  for (int i = 0; i <= static_cast<int>(game::DeviceLanguage::Unknown); ++i) {
    const auto language = static_cast<game::DeviceLanguage>(i);
    const std::string_view name = game::toString(language);
    // The sizes are compared first because std::equal is given no end for value and would read
    // past a shorter one.
    if (name.size() == value.size() &&
        std::equal(name.begin(), name.end(), value.begin(), [](char a, char b) {
          // tolower is defined for unsigned char values and EOF, so a char that may be negative,
          // as in UTF-8 text, has to be cast first.
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return language;
    }
  }
  const game::DeviceLanguage fromLocale = game::languageFromLocale(value);
  if (fromLocale != game::DeviceLanguage::Unknown) return fromLocale;
  return std::nullopt;
}

engine::Result<Options> parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::string error;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value of the current one and moves i onto it, so the loop's
    // own step then passes both. Whatever follows is taken as it stands: "--data-dir --headless"
    // names a folder "--headless". At the end of the list it fills error for the caller to return.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      // The walk goes on after this, so a mistake in a later argument still yields an error
      // instead of the help.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return engine::Status::error(error);
      o.dataDir = v;
    } else if (a == "--frames") {
      if (!value(v)) return engine::Status::error(error);
      // Negative counts stay free to mean "not given": GameRun then picks its own default, while 0
      // runs without a limit.
      if (!parseNumber(v, o.frames) || o.frames < 0) {
        return engine::Status::error("--frames needs a whole number of frames, 0 or more");
      }
    } else if (a == "--play") {
      if (!value(v)) return engine::Status::error(error);
      unsigned seed = 0;
      if (!parseNumber(v, seed)) {
        return engine::Status::error("--play needs a seed from 0 to 4294967295");
      }
      o.playSeed = seed;
    } else if (a == "--print-record") {
      o.printRecord = true;
    } else if (a == "--autoplay") {
      // A depth must be joined by an equals sign; in "--autoplay 3" the 3 is read as an argument
      // of its own and refused as unknown.
      o.autoplayDepth = 1;
    } else if (a.rfind("--autoplay=", 0) == 0) {
      int depth = 0;
      // 11 is the length of "--autoplay=". The range is that of the board scene; GameRun lowers
      // the depth further for the stand-alone board.
      if (!parseNumber(a.substr(11), depth) || depth < 1 || depth > 8) {
        return engine::Status::error("--autoplay=D needs a depth from 1 to 8");
      }
      o.autoplayDepth = depth;
    } else if (a == "--window") {
      if (!value(v)) return engine::Status::error(error);
      const size_t x = v.find('x');
      // Cut at the first x: "540x960" gives 540 and 960, while "100x200x300" leaves "200x300" for
      // the height and fails. The npos test has to come first, since npos + 1 wraps to 0 and the
      // whole text would be parsed as the height. Both sizes are set or the option fails, so
      // DesktopSession can test the width alone.
      if (x == std::string::npos || !parseNumber(v.substr(0, x), o.windowWidth) ||
          !parseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < 64 || o.windowHeight < 64) {
        return engine::Status::error("--window needs a size like 540x960 (64 or more each way)");
      }
    } else if (a == "--screenshot") {
      if (!value(v)) return engine::Status::error(error);
      o.screenshot = v;
    } else if (a == "--bench-frames") {
      if (!value(v)) return engine::Status::error(error);
      long long n = 0;
      // Zero is refused because GameRun reads a frame count of 0 as endless, and the run would not
      // stop by itself to report.
      if (!parseNumber(v, n) || n < 1) {
        return engine::Status::error("--bench-frames needs a whole number of frames, 1 or more");
      }
      o.benchFrames = n;
    } else if (a == "--open") {
      if (!value(v)) return engine::Status::error(error);
      // The start-up picture has no opener, so its name is allowed separately. Other names must
      // have one, because GameRun calls through the found pointer without testing it for null.
      if (v != kStartupPanel && !game::findPanelOpener(v)) {
        std::string known = kStartupPanel;
        for (const game::PanelOpener& p : game::panelOpeners()) known += ", " + std::string(p.name);
        return engine::Status::error("unknown panel \"" + v + "\" (known: " + known + ")");
      }
      o.open = v;
    } else if (a == "--scene") {
      if (!value(v)) return engine::Status::error(error);
      // GameRun compares these same spellings to choose the start-up scene and the embedded
      // server, so a new scene has to be considered there as well.
      if (v != "metropolis" && v != "standalone" && v != "console") {
        return engine::Status::error("unknown scene \"" + v + "\" (known: metropolis, standalone, console)");
      }
      o.scene = v;
    } else if (a == "--server") {
      if (!value(v)) return engine::Status::error(error);
      // Parsed here as a check: the text is what is kept, and GameRun parses it again and uses the
      // result without testing it.
      auto url = engine::net::parseServerUrl(v);
      if (!url) return engine::Status::error("--server " + v + ": " + url.message());
      // The account secret travels with every request: in the clear only over this machine.
      if (url->scheme == "http" && !url->loopback()) {
        return engine::Status::error("--server " + v + ": plain http is only allowed to a loopback address; use https");
      }
      o.server = v;
    } else if (a == "--server-ca") {
      if (!value(v)) return engine::Status::error(error);
      o.serverCa = v;
    } else if (a == "--update-page") {
      if (!value(v)) return engine::Status::error(error);
      // Handed to the desktop's link handler: only a web address, never a file or an option.
      if (!(v.starts_with("https://") || v.starts_with("http://")) || v.find_first_of(" \t\r\n") != std::string::npos) {
        return engine::Status::error("--update-page needs an http or https address");
      }
      o.updatePage = v;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--fake-ads") {
      if (!value(v)) return engine::Status::error(error);
      o.fakeAds = game::parseFakeAdsMode(v);
      if (!o.fakeAds) return engine::Status::error("unknown --fake-ads mode \"" + v + "\" (known: watch, noload, slow)");
    } else if (a == "--print-texts") {
      o.printTexts = true;
    } else if (a == "--bench-online-saves") {
      o.benchOnlineSaves = true;
    } else if (a == "--language") {
      if (!value(v)) return engine::Status::error(error);
      o.language = parseLanguageOption(v);
      if (!o.language) {
        return engine::Status::error("unknown language \"" + v + "\" (for example English, Korean or ko_KR)");
      }
    } else {
      return engine::Status::error("unknown option \"" + a + "\"");
    }
  }
  // Checked after the loop so that the two options may come in either order. Without --server the
  // game has at most its embedded server, reached over plain http, where a certificate authority
  // has no use.
  if (o.serverCa && !o.server) {
    return engine::Status::error("--server-ca needs --server");
  }
  return o;
}

}  // namespace app
