// The headless backends: a window that never has events and a renderer that only runs the
// immediate-mode overlays' pass.
#include "engine/platform/Window.h"
#include "engine/platform/headless/HeadlessRenderer.h"

namespace engine::platform {
namespace {

class HeadlessWindow : public Window {
 public:
  void pumpEvents(Input&) override {}
  void present() override {}
  bool closeRequested() const override { return false; }
};

}  // namespace

void HeadlessRenderer::draw(World& world) {
  mGui.beginPass();
  paintGui(world, mGui);
}

std::unique_ptr<Window> createHeadlessWindow() { return std::make_unique<HeadlessWindow>(); }
std::unique_ptr<Renderer> createHeadlessRenderer() { return std::make_unique<HeadlessRenderer>(); }

}  // namespace engine::platform
