/*
 * Finds the interface element under a screen point and delivers a pointer release to it.
 * dispatchPointerEvents takes the release from the mouse or the first touch and asks
 * elementUnderPointer for the topmost hit, which findTopmost gathers by walking trees of
 * RectTransforms and overwriting one shared result. The event then climbs the parents until an
 * enabled handler has taken it.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"

namespace engine {
namespace {

bool showsSomething(const Object& o) {
  auto enabled = [](auto* component) { return component && component->enabled(); };
  return enabled(o.getComponent<Image>()) || enabled(o.getComponent<RawImage>()) || enabled(o.getComponent<Text>()) ||
         enabled(o.getComponent<Button>()) || enabled(o.getComponent<Toggle>()) || enabled(o.getComponent<Slider>()) ||
         enabled(o.getComponent<InputField>());
}

// Walks the controls in drawing order (parents before children, siblings in order), so the last
// hit is the one drawn on top.
void findTopmost(Object& o, const ScreenRect& parent, const CanvasLayout& layout, Vec2 point, Object*& top) {
  if (!o.activeInHierarchy() || o.isDestroyPending()) return;
  auto* rect = o.getComponent<RectTransform>();
  // Children below an object without a RectTransform are not reached from here;
  // elementUnderPointer starts afresh at them, placing them against the whole screen.
  if (!rect) return;
  const ScreenRect r = layout.place(*rect, parent);
  // Children are visited even when the point misses this rectangle, since they may reach outside
  // it.
  if (r.contains(point) && showsSomething(o)) top = &o;
  for (Object* child : o.transform().children()) findTopmost(*child, r, layout, point, top);
}

}  // namespace

Object* elementUnderPointer(World& world, int screenWidth, int screenHeight, Vec2 screenPoint) {
  const CanvasLayout layout(screenWidth, screenHeight);
  const Vec2 point = layout.toTopLeft(screenPoint);
  Object* top = nullptr;
  for (RectTransform* rect : world.findObjectsOfType<RectTransform>()) {
    Object* parent = rect->object().transform().parent();
    if (parent && parent->getComponent<RectTransform>()) continue;
    findTopmost(rect->object(), layout.screen(), layout, point, top);
  }
  return top;
}

void dispatchPointerEvents(World& world, const Input& input) {
  bool released = input.getMouseButtonUp(0);
  Vec2 position = input.mousePosition();
  if (!released && input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Ended) {
    released = true;
    position = input.getTouch(0).position;
  }
  if (!released) return;
  for (Object* o = elementUnderPointer(world, input.screenWidth(), input.screenHeight(), position); o;
       o = o->transform().parent()) {
    const auto handlers = o->getComponents<PointerUpHandler>();
    bool handled = false;
    for (PointerUpHandler* h : handlers) {
      // A disabled handler does not count, so an object with only disabled ones lets the release
      // climb on to its parent.
      if (!h->enabled()) continue;
      h->onPointerUp();
      handled = true;
    }
    if (handled) return;
  }
}

}  // namespace engine
