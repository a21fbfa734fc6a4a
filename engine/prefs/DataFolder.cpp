/*
 * Works out the player's data folder by trying the override, then XDG_DATA_HOME, then HOME, and
 * reports an error when none answers. Variables are looked up afresh on each path() call, while a
 * relative override is resolved once, when it is set. create() starts from path() and is the only
 * step that changes the disk.
 */
#include "engine/prefs/DataFolder.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/core/AppInfo.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  // A variable set to nothing gives an empty string, not nullopt.
  return std::string(value);
}

// Only an absolute path says where the player's files go; an empty or relative one would depend
// on the folder the game happened to be started from.
std::optional<fs::path> absoluteSetting(const DataFolder::Environment& environment,
                                        const char* name) {
  std::optional<std::string> value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  fs::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

DataFolder::DataFolder() : DataFolder(processEnvironment) {}

DataFolder::DataFolder(Environment environment) : mEnvironment(std::move(environment)) {}

void DataFolder::setOverride(const fs::path& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  // When the absolute path cannot be worked out, the folder is kept as given and may stay
  // relative.
  mOverride = error ? folder : absolute;
}

Result<fs::path> DataFolder::path() const {
  if (mOverride) return *mOverride;
  if (std::optional<fs::path> xdg = absoluteSetting(mEnvironment, "XDG_DATA_HOME")) {
    return *xdg / appInfo().folderName;
  }
  if (std::optional<fs::path> home = absoluteSetting(mEnvironment, "HOME")) {
    return *home / ".local" / "share" / appInfo().folderName;
  }
  return Status::error(
      "cannot tell where the player's data folder is: neither XDG_DATA_HOME nor HOME is set to an "
      "absolute path; give one with --data-dir DIR");
}

Result<fs::path> DataFolder::create() const {
  Result<fs::path> folder = path();
  if (!folder) return folder;
  std::error_code error;
  fs::create_directories(*folder, error);
  // What stands at the path decides, not the error above: a folder made meanwhile by another
  // process counts as success. The check has its own error code so the first one survives for the
  // message.
  std::error_code kindError;
  if (fs::is_directory(*folder, kindError)) return folder;
  if (error) {
    return Status::error("cannot create the data folder " + folder->string() + ": " +
                         error.message());
  }
  return Status::error("cannot use the data folder " + folder->string() +
                       ": something other than a folder stands there");
}

}  // namespace engine
