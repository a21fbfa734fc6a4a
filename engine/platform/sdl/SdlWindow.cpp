#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/platform/gl/GlApi.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/WebCanvas.h"
#endif

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlInput.h"

namespace engine {

// Defined here so that the header needs no SDL types.
struct SdlWindow::SdlHandles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool fullscreen = false;
};

SdlWindow::SdlWindow() : mSdl(std::make_unique<SdlHandles>()), mInput(std::make_unique<SdlInput>()) {}

// Either handle may still be null if open failed partway. The context goes before the window it
// was made for.
SdlWindow::~SdlWindow() {
  mInput.reset();  // closes the controllers while SDL is still up
  if (mSdl->context) SDL_GL_DeleteContext(mSdl->context);
  if (mSdl->window) SDL_DestroyWindow(mSdl->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

Status SdlWindow::open(const WindowConfig& config) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Status::error(std::string("no display to open the window on (SDL: ") + SDL_GetError() + ")");
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    logWarning(std::string("game controllers are not available: ") + SDL_GetError());
  }
#if defined(__EMSCRIPTEN__)
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

#if defined(__EMSCRIPTEN__)
  // The canvas follows the page: its size in pixels is set from its size on the page below.
  Uint32 flags = SDL_WINDOW_OPENGL;
#else
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  mSdl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, flags);
  if (!mSdl->window) {
    return Status::error(std::string("the window could not be created: ") + SDL_GetError());
  }
  mSdl->context = SDL_GL_CreateContext(mSdl->window);
  if (!mSdl->context) {
    return Status::error(std::string("OpenGL 3.3 core profile is not available (") + SDL_GetError() +
                         "); the game needs a graphics driver that provides it");
  }
  SDL_GL_MakeCurrent(mSdl->window, mSdl->context);
#if !defined(__EMSCRIPTEN__)
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  if (glew != GLEW_OK) {
    // Debian's GLEW loads through GLX only: other video drivers (Wayland, KMS, offscreen) leave
    // it without functions.
    return Status::error(std::string("the OpenGL functions could not be loaded on SDL's \"") +
                         SDL_GetCurrentVideoDriver() + "\" video driver (GLEW error " + std::to_string(glew) +
                         "); the game needs an X11 display with OpenGL 3.3 (or run it with --headless)");
  }
  glGetError();  // GLEW's probing leaves an error behind on core contexts
  if (!GLEW_VERSION_3_3) {
    return Status::error(std::string("OpenGL 3.3 is not available; the driver offers ") +
                         reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  }
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
#endif
  logInfo(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
          reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

#if defined(__EMSCRIPTEN__)
  // A CSS pixel is 1/96 inch: the device's pixel ratio gives the drawing's pixels per inch.
  mDpi = 96.0f * web::canvasPixelRatio();
#else
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(mSdl->window);
  mDpi = (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) ? ddpi : 96.0f;
#endif
  mInput->openControllers();
  SDL_StopTextInput();  // on only while an input field has the focus
  updateSize();
  return Status::ok();
}

void SdlWindow::updateSize() {
  int w = 0, h = 0;
#if defined(__EMSCRIPTEN__)
  // The page lays the canvas out; the drawing follows at the device's (capped) pixel ratio.
  const web::CanvasSize canvas = web::fitCanvas();
  w = canvas.cssWidth;
  h = canvas.cssHeight;
  int sw = 0, sh = 0;
  SDL_GetWindowSize(mSdl->window, &sw, &sh);
  if (sw != w || sh != h) SDL_SetWindowSize(mSdl->window, w, h);
  web::setCanvasPixels(canvas.pixelWidth, canvas.pixelHeight);
  mDrawableWidth = canvas.pixelWidth;
  mDrawableHeight = canvas.pixelHeight;
  mDpi = 96.0f * web::canvasPixelRatio();
#else
  SDL_GetWindowSize(mSdl->window, &w, &h);
  SDL_GL_GetDrawableSize(mSdl->window, &mDrawableWidth, &mDrawableHeight);
#endif
  mInput->setGeometry(w, h, mDrawableWidth, mDrawableHeight);
}

void SdlWindow::toggleFullscreen() {
  mSdl->fullscreen = !mSdl->fullscreen;
  SDL_SetWindowFullscreen(mSdl->window, mSdl->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Refreshes the sizes at once instead of waiting for the resize event.
  updateSize();
}

// Tells the owner only about changes, so it can be called after every window event. mPaused is set
// before the callback, which makes a nested call with the same value do nothing.
void SdlWindow::setPaused(bool paused) {
  if (paused == mPaused) return;
  mPaused = paused;
  if (onPause) onPause(paused);
}

void SdlWindow::setTextInput(bool on, int x, int y, int w, int h) {
  if (on) {
    // SDL places the IME box in window points, origin top-left.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(mSdl->window, &ww, &wh);
    // The rectangle comes in drawable pixels. With a 540 pixel drawable on a 270 point window s is
    // 0.5, so x = 100 becomes 50. The width's ratio serves both axes.
    const float s = mDrawableWidth > 0 ? static_cast<float>(ww) / static_cast<float>(mDrawableWidth) : 1.0f;
    SDL_Rect r{static_cast<int>(x * s), static_cast<int>(y * s), static_cast<int>(w * s), static_cast<int>(h * s)};
    SDL_SetTextInputRect(&r);
  }
  // Checked only after the rectangle is set, so the box can follow a field while text input stays
  // on.
  if (on == mTextInput) return;
  mTextInput = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void SdlWindow::pumpEvents(Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      mCloseRequested = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: mCloseRequested = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: updateSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED: mMinimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: mMinimised = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: mFocusLost = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: mFocusLost = false; break;
        default: break;
      }
      // Only a minimised window is in the background: a mere focus change (alt-tab to another
      // window) keeps the game running, with no clock re-sync and no waiting popup.
      setPaused(mMinimised);
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
      toggleFullscreen();
      mInput->handle(e, input);
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F12) {
      if (onScreenshot) onScreenshot();
      mInput->handle(e, input);
    } else {
      mInput->handle(e, input);
    }
  }
#if defined(__EMSCRIPTEN__)
  // Resizes and turns of the phone reach the canvas's layout, not SDL's window.
  if (web::canvasChanged(mDrawableWidth, mDrawableHeight)) updateSize();
#endif
  mInput->finishFrame(input);
  input.setScreen(mDrawableWidth, mDrawableHeight, mDpi);
}

void SdlWindow::present() { SDL_GL_SwapWindow(mSdl->window); }

}  // namespace engine
