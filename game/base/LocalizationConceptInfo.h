// One supported language from the font table: its display name and its font.
#pragma once

#include <string>

namespace game {

struct LocalizationConceptInfo {
  std::string name;  // the language's display name ("한국어")
  std::string font;  // resource path of the font ("Fonts/NanumGothic.ttf"); empty when absent
  bool hasFont() const { return !font.empty(); }
};

}  // namespace game
