/*
 * Fills zeroed SDL events by hand and pushes them onto SDL's own queue, where the next poll loop
 * picks them up.
 */
#include "engine/platform/sdl/SdlEventQueue.h"

#include <SDL.h>

#include <cstdio>

namespace engine {

bool pushRightArrow(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SDLK_RIGHT;
  e.key.keysym.scancode = SDL_SCANCODE_RIGHT;
  // 1 means queued; 0 means an event filter dropped it, and a negative value is an error.
  return SDL_PushEvent(&e) == 1;
}

bool pushLeftMouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1;
}

bool pushComposition(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  // The event holds a fixed array, so longer text is cut to fit.
  std::snprintf(e.edit.text, sizeof e.edit.text, "%s", utf8.c_str());
  return SDL_PushEvent(&e) == 1;
}

bool pushCommittedText(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
  return SDL_PushEvent(&e) == 1;
}

}  // namespace engine
