/*
 * Implements the value changes of sliders and text fields and the creation of placed controls.
 * Both setters limit the input first, then compare and store it, so listeners run only when the
 * limited value differs.
 */
#include "engine/ui/Controls.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void Slider::setValue(float v) {
  // std::clamp needs its low bound first, so the bounds are sorted in case minValue exceeds
  // maxValue.
  const float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (clamped == mValue) return;
  mValue = clamped;
  onValueChanged.invoke(mValue);
}

namespace {
// Counts UTF-8 code points so a limit never cuts a Hangul syllable in half.
size_t cutToCharacters(const std::string& s, int limit) {
  int chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // This is the first byte past the limit: two three-byte syllables with limit 1 give 3.
      if (chars == limit) return i;
      ++chars;
    }
  }
  return s.size();
}
}  // namespace

void InputField::setText(std::string text) {
  if (characterLimit > 0) text.resize(cutToCharacters(text, characterLimit));
  if (text == mText) return;
  mText = std::move(text);
  onValueChanged.invoke(mText);
}

Object& createPinned(World& world, Object& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  Object& o = world.createObject(name, &parent);
  auto& rect = o.addComponent<RectTransform>();
  // Equal anchors leave no span, making sizeDelta the full size.
  rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return o;
}

Object& createSpanning(World& world, Object& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax) {
  Object& o = world.createObject(name, &parent);
  auto& rect = o.addComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = {0, 0};
  return o;
}

}  // namespace engine
