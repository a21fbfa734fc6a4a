// A build without SDL, OpenGL or ImGui: the game runs headless only.
#include "engine/platform/Desktop.h"

namespace engine {

std::unique_ptr<Desktop> createDesktop(Engine&) { return nullptr; }

}  // namespace engine
