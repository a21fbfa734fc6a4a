#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

std::string assetsFolder() {
  if (const char* env = std::getenv("DANCETILES_ASSETS"); env && *env) {
    std::string folder = env;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return DT_SOURCE_ASSETS_DIR;
}

std::string resolveResource(std::string_view path) {
  // Resource paths stay inside the assets folder.
  if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return {};
  const fs::path full = fs::path(assetsFolder()) / fs::path(path);
  std::error_code ec;
  if (fs::is_regular_file(full, ec)) return full.string();
  if (full.has_extension()) return {};
  const fs::path folder = full.parent_path();
  const std::string stem = full.filename().string();
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().stem() == stem) matches.push_back(it->path());
  }
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  return matches.front().string();
}

Result<std::string> loadResourceBytes(std::string_view path) {
  const std::string file = resolveResource(path);
  if (file.empty()) return Status::error("no resource \"" + std::string(path) + "\" in " + assetsFolder());
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) return Status::error("cannot read resource \"" + std::string(path) + "\" (" + file + ")");
  return bytes.str();
}

}  // namespace engine
