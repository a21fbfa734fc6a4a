// The player's data folder on the desktop: where the preferences file (and any other file the
// game keeps for the player) lives. `--data-dir DIR` chooses it; otherwise it follows the XDG
// base directory rules: $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>, with the folder
// name of the program's AppInfo.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace engine {

class DataFolder {
 public:
  // Looks up an environment variable; nothing when it is not set.
  using Environment = std::function<std::optional<std::string>(const char* name)>;

  // Reads the process environment.
  DataFolder();
  // Reads `environment` instead (tests).
  explicit DataFolder(Environment environment);

  // The --data-dir option: this folder is used as it is, whatever the environment says. A
  // relative path is taken from the current folder at the time of the call.
  void setOverride(const std::filesystem::path& folder);

  // Where the folder is, without touching the disk. An error when no override is given and
  // neither XDG_DATA_HOME nor HOME says where the player's files go. An XDG_DATA_HOME that is
  // empty or relative is ignored, as the XDG rules ask.
  Result<std::filesystem::path> path() const;

  // The folder, created with its missing parents when it does not exist yet. An error that names
  // the folder when it cannot be created or something other than a folder stands in its place.
  Result<std::filesystem::path> create() const;

 private:
  Environment mEnvironment;
  std::optional<std::filesystem::path> mOverride;
};

}  // namespace engine
