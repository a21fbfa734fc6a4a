// Puts events into SDL's queue as if the player made them, so the window tests drive the real
// window through the same path as a keyboard, a mouse and an input method. Each returns false
// when SDL refused the event.
#pragma once

#include <string>

namespace engine {

// The right arrow key pressed (down) or released.
bool pushRightArrow(bool down);
// The left mouse button at (x, y) in window pixels from the top-left.
bool pushLeftMouseButton(int x, int y, bool down);
// The input method's unfinished text as it now stands.
bool pushComposition(const std::string& utf8);
// Text the input method committed.
bool pushCommittedText(const std::string& utf8);

}  // namespace engine
