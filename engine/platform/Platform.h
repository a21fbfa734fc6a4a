// What the game may ask of the device it runs on: which platform it is, the device's name and
// language, ending the application and opening a link.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

class Platform {
 public:
  RuntimePlatform kind = RuntimePlatform::Desktop;
  std::string deviceName = "desktop";
  std::string deviceModel = "desktop";
  std::string deviceUniqueIdentifier;
  std::string systemLanguage = "English";

  // The desktop build plays as the development environment: what is phone-only stays off.
  bool isDevelopmentEnvironment() const { return kind == RuntimePlatform::Desktop; }
  bool isMobile() const { return kind != RuntimePlatform::Desktop; }

  // Asks the application to end after the current frame, with `exitCode` for the process.
  void quit(int exitCode = 0) {
    if (!mQuitRequested) mExitCode = exitCode;
    mQuitRequested = true;
  }
  bool quitRequested() const { return mQuitRequested; }
  int exitCode() const { return mExitCode; }
  // Opens a link in the system's browser: recorded, and handed to `linkOpener` when a backend
  // set one (the desktop window gives it to the desktop's own link handler).
  void openURL(const std::string& url);
  // Hands a link to the system; false when the system could not take it.
  std::function<bool(const std::string&)> linkOpener;
  const std::vector<std::string>& openedUrls() const { return mOpened; }

 private:
  bool mQuitRequested = false;
  int mExitCode = 0;
  std::vector<std::string> mOpened;
};

}  // namespace engine
