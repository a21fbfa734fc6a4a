// The published latest build, answered to the client's version gate as "<version> /-/ <force>".
#pragma once

#include <string>

#include "server/store/Store.h"

namespace dtserver {

// The game's own build: what a fresh database publishes, not forced.
inline constexpr const char* kGameVersion = "1.0.0-release.4+20";

struct PublishedVersion {
  std::string version;
  bool force = false;
};

class VersionService {
 public:
  explicit VersionService(Store& store) : mStore(store) {}

  // True when the whole text is a version the client reads: "1.0.0-release.4+20" (major.minor.
  // maintenance-alpha|beta|rc|release.distribution+build), every number fitting 32 bits.
  static bool isClientReadable(const std::string& text);
  // The answer text of "latestVersion".
  static std::string answerText(const PublishedVersion& v);

  Result<PublishedVersion> latest();
  Status publish(const std::string& version, bool force);

 private:
  Store& mStore;
};

}  // namespace dtserver
