// Resources packed with the game: files under the assets folder, named by a path relative to it
// ("Data/Localization", "Fonts/NanumGothic.ttf", "Sounds/moveTile.wav"). The folder is
// $DANCETILES_ASSETS when set, else the source tree's assets/ folder the build was made from while
// it exists, else the copy installed beside the binary (<binary folder>/../share/dancetiles/assets).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace engine {

// The assets folder, without a trailing slash.
std::string assetsFolder();

// The same rule with its inputs given (tests): `variable` is the value of DANCETILES_ASSETS, or
// nullptr when it is not set.
std::string findAssetsFolder(const char* variable, const std::string& sourceTree, const std::string& binaryFolder);

// The file of a resource path, or an empty string when there is none. A path without an
// extension also finds the file with any extension (the first in name order).
std::string resolveResource(std::string_view path);

// The raw bytes of a resource.
Result<std::string> loadResourceBytes(std::string_view path);

}  // namespace engine
