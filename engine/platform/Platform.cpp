/*
 * Records and logs each link before offering it to linkOpener, if one is set.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"

namespace engine {

void Platform::openURL(const std::string& url) {
  mOpened.push_back(url);
  logInfo("open link: " + url);
  if (linkOpener && !linkOpener(url)) logError("the desktop could not open the link " + url);
}

}  // namespace engine
