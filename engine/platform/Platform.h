// What the game may ask of the device it runs on: which platform it is, the device's name and
// language, ending the application and opening a link.
#pragma once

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

  // Asks the application to end after the current frame.
  void quit() { mQuitRequested = true; }
  bool quitRequested() const { return mQuitRequested; }
  // Opens a link in the system's browser (recorded; the desktop backend hands it to the system).
  void openURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return mOpened; }

 private:
  bool mQuitRequested = false;
  std::vector<std::string> mOpened;
};

}  // namespace engine
