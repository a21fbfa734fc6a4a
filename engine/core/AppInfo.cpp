#include "engine/core/AppInfo.h"

#include <string_view>
#include <utility>

// Without the program's names (a build of the engine alone) it runs as a plain "app".
#ifndef DT_APP_TITLE
#define DT_APP_TITLE "App"
#endif
#ifndef DT_APP_FOLDER
#define DT_APP_FOLDER "app"
#endif
#ifndef DT_APP_PREFERENCES_HEADER
#define DT_APP_PREFERENCES_HEADER "app-preferences 1"
#endif
#ifndef DT_APP_ASSETS_VARIABLE
#define DT_APP_ASSETS_VARIABLE "APP_ASSETS"
#endif
#ifndef DT_APP_FONT_FOLDER
#define DT_APP_FONT_FOLDER ""
#endif

namespace engine {
namespace {

AppInfo& current() {
  static AppInfo info{DT_APP_TITLE, DT_APP_FOLDER, DT_APP_PREFERENCES_HEADER, DT_APP_ASSETS_VARIABLE,
                      std::string_view(DT_APP_FONT_FOLDER).empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{DT_APP_FONT_FOLDER}};
  return info;
}

}  // namespace

const AppInfo& appInfo() { return current(); }
void setAppInfo(AppInfo info) { current() = std::move(info); }

}  // namespace engine
