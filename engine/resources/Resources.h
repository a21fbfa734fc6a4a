// Resources packed with the game: files under the assets folder, named by a path relative to it
// ("Data/Localization", "Fonts/NanumGothic.ttf"). The folder is $DANCETILES_ASSETS when set, else
// the source tree's assets/ folder the build was made from.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace engine {

// The assets folder, without a trailing slash.
std::string assetsFolder();

// The file of a resource path, or an empty string when there is none. A path without an
// extension also finds the file with any extension (the first in name order).
std::string resolveResource(std::string_view path);

// The raw bytes of a resource.
Result<std::string> loadResourceBytes(std::string_view path);

}  // namespace engine
