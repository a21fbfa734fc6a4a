// The console's page, style sheet and script, built into the program from server/console/assets/.
#pragma once

#include <string>

namespace dtserver {

// The file's text ("" for a name that is not one of them).
std::string consoleAsset(const std::string& name);

}  // namespace dtserver
