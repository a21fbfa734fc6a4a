/*
 * Ties the window, 3D renderer, interface layer, painter and sound to one engine and drives its
 * frames. open builds the parts in order of dependence, then registers this object as the engine's
 * renderer; runFrame advances the engine and presents the result; draw paints the world, then the
 * interface over it. open must succeed before runFrame or draw, which use its parts unchecked.
 */
#include "engine/platform/sdl/DesktopApp.h"

#include "engine/platform/gl/GlApi.h"
#include <SDL.h>

#include <chrono>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/gl/GuiLayer.h"
#include "engine/platform/gl/Screenshot.h"
#include "engine/platform/AudioDevice.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {
namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string screenshotName() {
  const std::time_t t = std::time(nullptr);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "screenshot-%Y%m%d-%H%M%S.png", std::localtime(&t));
  return buffer;
}

}  // namespace

DesktopApp::DesktopApp(Engine& engine) : mEngine(engine) {}

DesktopApp::~DesktopApp() {
  // The engine's pointers are cleared first, so it keeps none to parts that are about to go.
  mEngine.platform().linkOpener = nullptr;
  mEngine.setWindow(nullptr);
  mEngine.setRenderer(nullptr);
  // GL objects go while the context still exists.
  mPainter.reset();
  mGui.reset();
  mRenderer.reset();
  // The mixer was attached to this device, so it lets go before the device is destroyed.
  mEngine.mixer().detach();
  mAudio.reset();
}

const Pixels& DesktopApp::lastFrame() const {
  // Until a frame is kept, callers get a shared empty picture of size 0 by 0.
  static const Pixels kNone;
  return mLastFrame ? *mLastFrame : kNone;
}

Status DesktopApp::open(const DesktopConfig& config) {
  mConfig = config;
  if (auto s = mWindow.open(config.window); !s) return s;
  mRenderer = std::make_unique<GlRenderer>();
  if (auto s = mRenderer->init(); !s) return s;
  mGui = std::make_unique<GuiLayer>();
  if (auto s = mGui->init(); !s) return s;
  mPainter = std::make_unique<CanvasPainter>(*mGui, *mRenderer);
  mPainter->onTextInput = [this](bool on, const ScreenRect& r) {
    mWindow.setTextInput(on, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h));
  };
  mImmediate = std::make_unique<PointerGui>(mEngine.input());
  if (config.audio) {
    mAudio = createSdlAudioDevice();
    // Failing sound does not fail open: a warning is logged and setup goes on.
    if (auto s = mEngine.mixer().attach(*mAudio); !s) logWarning(s.message() + "; the game runs silent");
  }

  mWindow.onPause = [this](bool paused) { mEngine.setApplicationPaused(paused); };
  mWindow.onScreenshot = [this] {
    std::filesystem::path folder = mConfig.screenshotFolder.empty() ? std::filesystem::path(".") : mConfig.screenshotFolder;
    mScreenshotFile = folder / screenshotName();
  };
  mEngine.setWindow(&mWindow);
  mEngine.setRenderer(this);
  if (config.openLinks) {
    // SDL runs the desktop's link handler (xdg-open) itself, with the link as its one argument:
    // no shell ever reads it.
    mEngine.platform().linkOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  }
  return Status::ok();
}

std::vector<std::string> DesktopApp::drawnTexts() const {
  return mPainter ? mPainter->drawnTexts() : std::vector<std::string>{};
}

std::optional<ScreenRect> DesktopApp::drawnRect(const Object& object) const {
  return mPainter ? mPainter->controlRect(object) : std::nullopt;
}

void DesktopApp::draw(World&) {
  const int w = mWindow.drawableWidth();
  const int h = mWindow.drawableHeight();
  mGui->beginFrame(w, h, mEngine.time().deltaTime());
  // beginFrame may rebuild the font atlas and its texture, so the texture id is fetched anew after
  // it.
  mRenderer->setTextFont(mGui->bold(), mGui->fontTexture());
  mRenderer->render(mEngine.world(), w, h);
  mImmediate->beginPass();
  paintGui(mEngine.world(), *mImmediate);
  mPainter->paint(mEngine.world(), mEngine.input(), mImmediate.get());
  mGui->render();
  if (mKeepFrames || !mScreenshotFile.empty()) {
    // Read after the interface is rendered, so the picture includes it, and before runFrame
    // presents the buffer.
    Pixels pixels = readFramebuffer(w, h);
    if (!mScreenshotFile.empty()) {
      if (auto s = writePng(mScreenshotFile, pixels); s) {
        logInfo("screenshot saved: " + mScreenshotFile.string());
      } else {
        logError(s.message());
      }
      // Cleared after a failed write too, so a request is tried once.
      mScreenshotFile.clear();
    }
    if (mKeepFrames) mLastFrame = std::make_unique<Pixels>(std::move(pixels));
  }
}

void DesktopApp::runFrame() {
  const double start = nowMs();
  double dt = mConfig.fixedDeltaTime;
  if (dt <= 0) {
    // mLastTick starts at -1, so the first frame takes 1/60 s; later, a start 20 ms after the
    // previous one gives 0.02. A positive fixedDeltaTime bypasses the clock.
    dt = mLastTick < 0 ? 1.0 / 60.0 : (start - mLastTick) / 1000.0;
  }
  mLastTick = start;
  mEngine.runFrame(dt);
  const double cpuEnd = nowMs();
  // Waits for the GPU, so the frame time covers its work; cpuEnd is taken before and leaves the
  // wait out.
  if (mMeasure) glFinish();
  mWindow.present();
  if (mMeasure) {
    mTimes.cpu.push_back(cpuEnd - start);
    mTimes.frame.push_back(nowMs() - start);
  }
}

std::unique_ptr<Desktop> createDesktop(Engine& engine) { return std::make_unique<DesktopApp>(engine); }

}  // namespace engine
