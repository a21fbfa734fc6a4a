#include "engine/resources/Resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#ifndef DT_SOURCE_ASSETS_DIR
#define DT_SOURCE_ASSETS_DIR ""
#endif
#ifndef DT_INSTALLED_ASSETS_DIR
#define DT_INSTALLED_ASSETS_DIR "../share/dancetiles/assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

std::mutex gMutex;
std::optional<fs::path> gFolder;

fs::path binaryFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

template <class Container>
Result<Container> readWhole(std::string_view name) {
  const fs::path path = Resources::resolve(name);
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    return Status::error("cannot read " + std::string(name) + " (" + path.string() + "): not a file");
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    return Status::error("cannot read " + std::string(name) + " (" + path.string() + "): " + std::strerror(errno));
  }
  const std::streamoff size = in.tellg();
  Container data(size > 0 ? static_cast<size_t>(size) : 0, {});
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!in) return Status::error("cannot read " + std::string(name) + " (" + path.string() + "): read failed");
  return data;
}

}  // namespace

fs::path Resources::findAssetsFolder(const Environment& environment, const fs::path& sourceTree,
                                     const fs::path& binary) {
  if (auto value = environment(kAssetsVariable); value && !value->empty()) return fs::path(*value);
  std::error_code ec;
  if (!sourceTree.empty() && fs::is_directory(sourceTree, ec)) return sourceTree;
  return (binary / DT_INSTALLED_ASSETS_DIR).lexically_normal();
}

fs::path Resources::assetsFolder() {
  std::lock_guard lock(gMutex);
  if (!gFolder) {
    const Environment processEnvironment = [](const char* n) -> std::optional<std::string> {
      const char* v = std::getenv(n);
      return v ? std::optional<std::string>(v) : std::nullopt;
    };
    gFolder = findAssetsFolder(processEnvironment, DT_SOURCE_ASSETS_DIR, binaryFolder());
  }
  return *gFolder;
}

void Resources::setAssetsFolder(std::optional<fs::path> folder) {
  std::lock_guard lock(gMutex);
  gFolder = std::move(folder);
}

fs::path Resources::resolve(std::string_view name) {
  const fs::path path = assetsFolder() / fs::path(name);
  if (path.has_extension()) return path;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  std::optional<fs::path> best;
  for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& candidate = it->path();
    if (candidate.stem() == path.filename() && it->is_regular_file(ec) && (!best || candidate < *best)) best = candidate;
  }
  return best.value_or(path);
}

Result<std::string> Resources::readText(std::string_view name) { return readWhole<std::string>(name); }

Result<std::vector<unsigned char>> Resources::readBytes(std::string_view name) {
  return readWhole<std::vector<unsigned char>>(name);
}

}  // namespace engine
