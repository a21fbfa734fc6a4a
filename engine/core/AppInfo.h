// Who the engine runs for: the names under which the program shows itself and keeps its files.
// The engine names no product of its own: the program's build gives its names (the DT_APP_*
// definitions of the engine's target), and a program may give others with setAppInfo before it
// opens a window, the preferences or a resource.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct AppInfo {
  std::string title;              // the window's title
  std::string folderName;         // the player's data folder, and the installed assets (share/<name>)
  std::string preferencesHeader;  // the first line of the preferences file; files already written rely on it
  std::string assetsVariable;     // the environment variable that names another assets folder
  std::vector<std::string> systemFontFolders;  // where the system keeps the interface's fonts
};

const AppInfo& appInfo();
void setAppInfo(AppInfo info);

}  // namespace engine
