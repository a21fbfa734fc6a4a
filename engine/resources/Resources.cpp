/*
 * Turns relative resource names into files under one assets folder and reads them whole. Each
 * lookup works out the folder afresh, from the environment variable or else from the place of the
 * running binary, then tries the exact name before searching by stem. A miss travels as an empty
 * string until loadResourceBytes turns it into an error.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/AppInfo.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string binaryFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the working directory stands in for the binary's folder.
  return ec ? fs::current_path(ec).string() : exe.parent_path().string();
}

}  // namespace

std::string findAssetsFolder(const char* variable, const std::string& binary) {
  // A variable that is set but empty counts as unset.
  if (variable && *variable) {
    // Trailing slashes go, but a lone "/" survives: "/opt/a//" becomes "/opt/a".
    std::string folder = variable;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  // Lexically, not through the link: the message for a missing folder names the place the
  // package puts it.
  std::string folder = (fs::path(binary) / ".." / "share" / appInfo().folderName).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string assetsFolder() {
  // The binary's folder is looked up once; the variable is read every time, so tests may set it.
  static const std::string binary = binaryFolder();
  return findAssetsFolder(std::getenv(appInfo().assetsVariable.c_str()), binary);
}

Status checkAssetsFolder() {
  const std::string folder = assetsFolder();
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return Status::ok();
  return Status::error("the game's assets folder " + folder + " is missing (reinstall the game, or set " +
                       appInfo().assetsVariable + ")");
}

std::string resolveResource(std::string_view path) {
  // Resource paths stay inside the assets folder.
  if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return {};
  const fs::path full = fs::path(assetsFolder()) / fs::path(path);
  std::error_code ec;
  if (fs::is_regular_file(full, ec)) return full.string();
  // Only a name without an extension goes on to the search: "Fonts/A.ttf" never finds
  // "Fonts/A.otf".
  if (full.has_extension()) return {};
  const fs::path folder = full.parent_path();
  const std::string stem = full.filename().string();
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().stem() == stem) matches.push_back(it->path());
  }
  if (matches.empty()) return {};
  // Directory order is unspecified; sorting makes the pick repeatable, "Lock.jpg" before
  // "Lock.png".
  std::sort(matches.begin(), matches.end());
  return matches.front().string();
}

Result<std::string> loadResourceBytes(std::string_view path) {
  const std::string file = resolveResource(path);
  if (file.empty()) return Status::error("no resource \"" + std::string(path) + "\" in " + assetsFolder());
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file marks only `bytes` as failed, not `in`, so it loads as an empty string.
  if (!in && !in.eof()) return Status::error("cannot read resource \"" + std::string(path) + "\" (" + file + ")");
  return bytes.str();
}

}  // namespace engine
