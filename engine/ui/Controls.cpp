#include "engine/ui/Controls.h"

#include <algorithm>

namespace engine {

void Slider::setValue(float v) {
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

}  // namespace engine
