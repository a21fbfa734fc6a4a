// Points the assets folder at another folder for the life of the object (tests), and puts the
// previous setting back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace engine::testing_support {

class AssetsOverride {
 public:
  explicit AssetsOverride(const std::string& folder) {
    if (const char* was = std::getenv("DANCETILES_ASSETS")) mPrevious = was;
    ::setenv("DANCETILES_ASSETS", folder.c_str(), 1);
  }
  ~AssetsOverride() {
    if (mPrevious) {
      ::setenv("DANCETILES_ASSETS", mPrevious->c_str(), 1);
    } else {
      ::unsetenv("DANCETILES_ASSETS");
    }
  }
  AssetsOverride(const AssetsOverride&) = delete;
  AssetsOverride& operator=(const AssetsOverride&) = delete;

 private:
  std::optional<std::string> mPrevious;
};

}  // namespace engine::testing_support
