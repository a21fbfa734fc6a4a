// A fresh folder of its own for a test or a benchmark, removed with everything in it when the
// object goes. It is made under $TEST_TMPDIR (set by test runners), else $TMPDIR, else /tmp, or
// under the folder given. Needs no test framework: a folder that cannot be made is an exception.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace dt {

class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "dancetiles-test", std::filesystem::path under = systemTemp()) {
    std::string pattern = (under / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder from " + pattern);
    mPath = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return mPath; }

  static std::filesystem::path systemTemp() {
    for (const char* name : {"TEST_TMPDIR", "TMPDIR"})
      if (const char* value = std::getenv(name); value && *value) return value;
    return "/tmp";
  }

 private:
  std::filesystem::path mPath;
};

}  // namespace dt
