// The game's content files (catalogue data, sounds, fonts, pictures) by resource name, such as
// "Data/ConceptData.json" or "Sounds/moveTile.wav", looked up in one assets folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Status.h"

namespace engine {

class Resources {
 public:
  // Looks up an environment variable; nothing when it is not set.
  using Environment = std::function<std::optional<std::string>(const char* name)>;
  static constexpr const char* kAssetsVariable = "DANCETILES_ASSETS";

  // The assets folder: $DANCETILES_ASSETS when it is set and not empty; else the assets folder of
  // the source tree the binary was built from, while it exists; else the installed copy beside
  // the binary (<binary folder>/../share/dancetiles/assets). Decided on first use.
  static std::filesystem::path assetsFolder();
  // The same rule with its inputs given (tests).
  static std::filesystem::path findAssetsFolder(const Environment& environment, const std::filesystem::path& sourceTree,
                                                const std::filesystem::path& binaryFolder);
  // Replaces the folder (tests); nullopt goes back to the rule above.
  static void setAssetsFolder(std::optional<std::filesystem::path> folder);

  // The file of resource `name` in the assets folder. A name without an extension, as the
  // localisation asks ("Data/Localization"), finds the file of that name with any extension
  // (the first in name order); without one the plain path is returned.
  static std::filesystem::path resolve(std::string_view name);

  // The whole file; an error naming the resource and its path when it is missing or unreadable.
  static Result<std::string> readText(std::string_view name);
  static Result<std::vector<unsigned char>> readBytes(std::string_view name);
};

}  // namespace engine
