// Resources packed with the game: files under the assets folder, named by a path relative to it
// ("Data/Localization", "Fonts/NanumGothic.ttf", "Sounds/moveTile.wav"). With the names of the
// program's AppInfo, the folder is $<assets variable> when set, else <folder of the running
// program>/../share/<folder name>: in an installed or unpacked package that is the copy installed
// with it (/usr/games/<program> reads /usr/share/<folder name>), and a build folder carries a link
// of that name to the source tree's assets/, so the same rule finds them there.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace engine {

// The assets folder, without a trailing slash.
std::string assetsFolder();

// The same rule with its inputs given (tests): `variable` is the value of the assets variable, or
// nullptr when it is not set; `binaryFolder` the folder of the running program.
std::string findAssetsFolder(const char* variable, const std::string& binaryFolder);

// An error naming the assets folder when it is not there (a broken installation), else ok.
Status checkAssetsFolder();

// The file of a resource path, or an empty string when there is none. A path without an
// extension also finds the file with any extension (the first in name order).
std::string resolveResource(std::string_view path);

// The raw bytes of a resource.
Result<std::string> loadResourceBytes(std::string_view path);

}  // namespace engine
