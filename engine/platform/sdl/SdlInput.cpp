/*
 * Translates one SDL event at a time into queued calls on Input and keeps only what must outlast
 * an event: the window's scale, the live fingers and the open controllers. setGeometry has to be
 * current before mouse or touch events arrive, since both are scaled by its sizes. Keys, mouse,
 * buttons, axes and text are queued as handle reads them, while fingers are gathered in mFingers
 * and queued as one list by finishFrame, which therefore runs once per frame after the last event.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Leaves key unset and returns false for a key that has no case here, so the caller must test the
// result before it reads key.
bool mapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_UP: key = Key::UpArrow; return true;
    case SDLK_DOWN: key = Key::DownArrow; return true;
    case SDLK_LEFT: key = Key::LeftArrow; return true;
    case SDLK_RIGHT: key = Key::RightArrow; return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: key = Key::Escape; return true;  // the desktop's back key
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::Return; return true;
    case SDLK_F11: key = Key::F11; return true;
    case SDLK_F12: key = Key::F12; return true;
    case SDLK_BACKSPACE: key = Key::Backspace; return true;
    case SDLK_PAGEUP: key = Key::PageUp; return true;
    case SDLK_PAGEDOWN: key = Key::PageDown; return true;
    default: return false;
  }
}

// Null means the button has no name here. The D-pad is among these because setDPadAxes reports it
// as axes.
const char* buttonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "XBox_A_Button";
    case SDL_CONTROLLER_BUTTON_B: return "XBox_B_Button";
    case SDL_CONTROLLER_BUTTON_X: return "XBox_X_Button";
    case SDL_CONTROLLER_BUTTON_Y: return "XBox_Y_Button";
    case SDL_CONTROLLER_BUTTON_START: return "XBox_Start_Button";
    default: return nullptr;
  }
}

// Stick readings inside this share of the range count as centred, so a resting stick is still.
constexpr float kStickDeadZone = 0.25f;

// Scales a raw reading to -1..1. -32768 / 32767 lies just below -1, hence the clamp. 3000 gives
// about 0.09 and becomes 0, while 16384 gives about 0.5 and passes as it is, so the output steps
// from 0 straight to 0.25 at the edge of the zone.
float stickValue(Sint16 raw) {
  const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  return std::fabs(v) < kStickDeadZone ? 0.0f : v;
}

}  // namespace

SdlInput::SdlInput() = default;

// The open handles belong to this object, so it must be destroyed while SDL's controller subsystem
// still runs.
SdlInput::~SdlInput() {
  for (auto& [id, pad] : mControllers) SDL_GameControllerClose(pad);
}

// Sizes below 1 become 1, which keeps toPixels from dividing by zero.
void SdlInput::setGeometry(int windowW, int windowH, int drawableW, int drawableH) {
  mWindowW = std::max(1, windowW);
  mWindowH = std::max(1, windowH);
  mDrawableW = std::max(1, drawableW);
  mDrawableH = std::max(1, drawableH);
}

// Scales points to pixels and turns y over. With a 270x480 window and a 540x960 drawable, (10, 40)
// becomes (20, 960 - 80) = (20, 880).
Vec2 SdlInput::toPixels(float x, float y) const {
  const float sx = static_cast<float>(mDrawableW) / static_cast<float>(mWindowW);
  const float sy = static_cast<float>(mDrawableH) / static_cast<float>(mWindowH);
  return {x * sx, static_cast<float>(mDrawableH) - y * sy};
}

void SdlInput::openControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
      // Keyed by instance id because button and removal events carry that id, whereas i is only a
      // device index.
      mControllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      logInfo(std::string("game controller connected: ") + SDL_GameControllerName(pad));
    }
  }
}

// Reads the pad's present state instead of the event, so both axes are refreshed whichever button
// changed. Opposite directions held together give 0.
void SdlInput::setDPadAxes(Input& input, SDL_GameController* pad) {
  auto held = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
  const float h = (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) - (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f);
  const float v = (held(SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0f : 0.0f) - (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 1.0f : 0.0f);
  input.queueAxis("XBox_DPad_Horizontal", h);
  input.queueAxis("XBox_DPad_Vertical", v);
}

bool SdlInput::handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is swallowed but still counts as handled, so a held key gives one press.
      if (e.key.repeat) return true;
      Key key;
      if (mapKey(e.key.keysym.sym, key)) input.queueKey(key, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEMOTION:
      input.queueMouseMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Button 0 is the left button, 1 the right, 2 the middle, as the game numbers them.
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      // The position goes in before the button, so the click lands where it happened even if no
      // motion event came first.
      input.queueMouseMove(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input.queueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // Natural scrolling turns the wheel's sense over; the game wants where the content goes.
      const float notches = static_cast<float>(e.wheel.y);
      input.queueMouseScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come as fractions of the window, origin top-left.
      const Vec2 p{e.tfinger.x * static_cast<float>(mDrawableW), (1.0f - e.tfinger.y) * static_cast<float>(mDrawableH)};
      auto it = mFingers.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // The game gets its own small ids, counted up from 0 and not reused, instead of SDL's
        // finger ids.
        mFingers[e.tfinger.fingerId] = Touch{mNextFingerId++, p, TouchPhase::Began};
      } else if (it != mFingers.end()) {
        // Motion or release of a finger that is not in the map is ignored.
        it->second.position = p;
        if (e.type == SDL_FINGERUP) {
          it->second.phase = TouchPhase::Ended;
        } else if (it->second.phase != TouchPhase::Began) {
          // A finger that went down and moved within one frame stays Began, so the move does not
          // hide its start.
          it->second.phase = TouchPhase::Moved;
        }
      }
      mTouchesChanged = true;
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For this event which is a device index, while the removal event below carries the instance
      // id. SDL counts opens of the same pad, so the extra close for a known id only undoes this
      // open.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (mControllers.count(id)) {
          SDL_GameControllerClose(pad);  // already opened at start-up
        } else {
          mControllers[id] = pad;
          logInfo(std::string("game controller connected: ") + SDL_GameControllerName(pad));
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = mControllers.find(e.cdevice.which);
      if (it != mControllers.end()) {
        SDL_GameControllerClose(it->second);
        mControllers.erase(it);
        logInfo("game controller disconnected");
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (const char* name = buttonName(e.cbutton.button)) input.queueButton(name, down);
      auto it = mControllers.find(e.cbutton.which);
      // The D-pad arrives as ordinary buttons, so each button event re-reads it. A pad that is not
      // in the map queues no axes.
      if (it != mControllers.end()) setDPadAxes(input, it->second);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        input.queueAxis("XBox_LeftStick_Horizontal", stickValue(e.caxis.value));
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // SDL counts downward; the game's vertical axes grow upward.
        input.queueAxis("XBox_LeftStick_Vertical", -stickValue(e.caxis.value));
      }
      return true;
    case SDL_TEXTINPUT:
      input.queueText(e.text.text);
      return true;
    case SDL_TEXTEDITING:
      input.queueComposition(e.edit.text);
      return true;
    default:
      return false;
  }
}

void SdlInput::finishFrame(Input& input) {
  // Fingers that merely rest still have to be reported each frame; only a frame with no live
  // finger and no touch event is skipped.
  if (!mTouchesChanged && mFingers.empty()) return;
  std::vector<Touch> touches;
  for (auto& [id, t] : mFingers) touches.push_back(t);
  // The list is copied out before the phases change below, so an Ended finger is reported once
  // before it is dropped.
  input.queueTouches(std::move(touches));
  // After this frame ended fingers are gone and the others stand still until they move.
  std::erase_if(mFingers, [](const auto& kv) { return kv.second.phase == TouchPhase::Ended; });
  for (auto& [id, t] : mFingers) t.phase = TouchPhase::Stationary;
  mTouchesChanged = false;
}

}  // namespace engine
