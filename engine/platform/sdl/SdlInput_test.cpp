/*
 * Feeds hand-made SDL events to SdlInput and checks what Input reports one frame later, with no
 * window or device involved. Each test sends its events, calls frame to close the touch list and
 * start the next input frame, then reads the snapshot. The tests cover keys, mouse, wheel, touch
 * phases, controller names and axes, and typed and composed text, including how long each state
 * lasts over several frames.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// SDL events built by hand, turned into the input snapshot of the following frame.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { sdl.setGeometry(270, 480, 540, 960); }  // a HiDPI window: two pixels per point
  // Also checks that handle claims the event, which it does even for a key repeat that queues
  // nothing.
  void send(const SDL_Event& e) { EXPECT_TRUE(sdl.handle(e, input)); }
  // The order matters: finishFrame queues the touches that beginFrame then has to bring into the
  // snapshot.
  void frame() {
    sdl.finishFrame(input);
    input.beginFrame();
  }
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  SdlInput sdl;
  Input input;
};

TEST_F(SdlInputTest, KeysIncludingEscapeAsTheBackKeyAndIgnoreRepeats) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  send(e);
  frame();
  EXPECT_TRUE(input.getKeyDown(Key::Escape));
  // A repeat must not count as a new press, yet the key has to stay held.
  e.key.repeat = 1;
  send(e);
  frame();
  EXPECT_FALSE(input.getKeyDown(Key::Escape));
  EXPECT_TRUE(input.getKey(Key::Escape));
  e.type = SDL_KEYUP;
  e.key.repeat = 0;
  e.key.keysym.sym = SDLK_ESCAPE;
  send(e);
  frame();
  EXPECT_TRUE(input.getKeyUp(Key::Escape));
}

TEST_F(SdlInputTest, MouseInPixelsWithTheOriginAtTheBottomLeft) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;  // points from the top-left
  e.button.y = 40;
  send(e);
  frame();
  EXPECT_TRUE(input.getMouseButtonDown(0));
  // Two pixels per point: x is 10 * 2 = 20, and y is 40 * 2 = 80 down from the top of 960.
  EXPECT_EQ(input.mousePosition(), (Vec2{20, 960 - 80}));
}

// The wheel's notches last one frame and add up within it; a flipped (natural) wheel reports
// where the content goes, like an ordinary one.
TEST_F(SdlInputTest, WheelNotchesLastOneFrameAndFollowTheContent) {
  // Both notches are sent within one frame, so expected is their sum, negated when flipped: 1 + 1
  // gives -2.
  struct Case {
    int y1, y2;
    Uint32 direction;
    float expected;
  };
  for (const Case& c : {Case{1, 2, SDL_MOUSEWHEEL_NORMAL, 3.0f}, Case{-1, 0, SDL_MOUSEWHEEL_NORMAL, -1.0f},
                        Case{1, 1, SDL_MOUSEWHEEL_FLIPPED, -2.0f}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = c.direction;
    e.wheel.y = c.y1;
    send(e);
    e.wheel.y = c.y2;
    send(e);
    frame();
    EXPECT_EQ(input.mouseScrollDelta(), c.expected) << c.y1 << " " << c.y2;
    // A second frame without events shows that the delta is not carried over.
    frame();
    EXPECT_EQ(input.mouseScrollDelta(), 0.0f);
  }
}

TEST_F(SdlInputTest, FingersCarryTheirPhasesFrameByFrame) {
  send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
  // x is 0.5 * 540 = 270; y is (1 - 0.25) * 960 = 720, measured from the bottom.
  EXPECT_EQ(input.getTouch(0).position, (Vec2{270, 720}));
  // No event is sent here: the resting finger must still be listed, now as Stationary.
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
  send(finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
  frame();
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
  send(finger(SDL_FINGERUP, 7, 0.6f, 0.5f));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
  // The release carries its own position: 0.6 * 540 = 324 and 0.5 * 960 = 480.
  EXPECT_EQ(input.getTouch(0).position, (Vec2{324, 480}));
  // The ended finger was reported for one frame and is gone in the next.
  frame();
  EXPECT_EQ(input.touchCount(), 0);
}

// No controller is opened, so the button events find no pad in the map and queue only the named
// button, without D-pad axes.
TEST_F(SdlInputTest, ControllerButtonsAndStickUnderTheirNames) {
  struct Case {
    Uint8 button;
    const char* name;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, "XBox_A_Button"}, {SDL_CONTROLLER_BUTTON_B, "XBox_B_Button"},
                        {SDL_CONTROLLER_BUTTON_X, "XBox_X_Button"}, {SDL_CONTROLLER_BUTTON_Y, "XBox_Y_Button"},
                        {SDL_CONTROLLER_BUTTON_START, "XBox_Start_Button"}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = c.button;
    send(e);
    frame();
    EXPECT_TRUE(input.getButtonDown(c.name)) << c.name;
    e.type = SDL_CONTROLLERBUTTONUP;
    send(e);
    frame();
    EXPECT_TRUE(input.getButtonUp(c.name)) << c.name;
  }
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32768;  // pushed up
  send(axis);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = 3000;  // resting slightly off centre
  send(axis);
  frame();
  // -32768 is clamped to -1 and then negated to 1, as up is positive for the game. 3000 is about
  // 0.09 of the range, inside the dead zone, so it reads exactly 0.
  EXPECT_FLOAT_EQ(input.getAxis("XBox_LeftStick_Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.getAxis("XBox_LeftStick_Horizontal"), 0.0f);
}

TEST_F(SdlInputTest, TypedTextArrivesAsUtf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xEB\x8C\x84");  // a Hangul syllable
  send(e);
  frame();
  EXPECT_EQ(input.typedText(), "\xEB\x8C\x84");
}

// Typing 한 with a Hangul input method: ㅎ, 하, 한 are composed, then 한 is committed.
TEST_F(SdlInputTest, CompositionStandsUntilTheInputMethodCommitsIt) {
  // One frame of the sequence; type 0 stands for a frame in which no event is sent.
  struct Step {
    Uint32 type;
    const char* text;
    const char* composing;  // after the frame
    const char* typed;
  };
  // Each composition replaces the one before it instead of adding to it, and the commit both
  // empties the composition and delivers the typed text.
  const Step steps[] = {
      {SDL_TEXTEDITING, "\xE3\x85\x8E", "\xE3\x85\x8E", ""},
      {SDL_TEXTEDITING, "\xED\x95\x98", "\xED\x95\x98", ""},
      {0, nullptr, "\xED\x95\x98", ""},  // a frame without events keeps it
      {SDL_TEXTEDITING, "\xED\x95\x9C", "\xED\x95\x9C", ""},
      {SDL_TEXTINPUT, "\xED\x95\x9C", "", "\xED\x95\x9C"},
  };
  for (const Step& step : steps) {
    if (step.type != 0) {
      SDL_Event e{};
      e.type = step.type;
      if (step.type == SDL_TEXTEDITING) {
        std::snprintf(e.edit.text, sizeof e.edit.text, "%s", step.text);
      } else {
        std::snprintf(e.text.text, sizeof e.text.text, "%s", step.text);
      }
      send(e);
    }
    frame();
    EXPECT_EQ(input.compositionText(), step.composing);
    EXPECT_EQ(input.typedText(), step.typed);
  }
}

}  // namespace
}  // namespace engine
