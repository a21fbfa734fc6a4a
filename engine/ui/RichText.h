// Interface text may colour parts of itself with tags: "<color=#AA2200>x2</color>" draws "x2" in
// that colour and the rest in the control's own. Tags nest; a colour is "#RRGGBB" or "#RRGGBBAA".
// Anything that is not a well-formed tag stays as the characters it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
  std::string text;
  std::optional<Color> color;  // absent: the control's own colour
  bool operator==(const TextRun&) const = default;
};

// The text cut into runs of one colour, tags removed. Adjacent runs never share a colour.
std::vector<TextRun> parseRichText(std::string_view text);

// The text as it reads, without its tags.
std::string stripRichText(std::string_view text);

// "#RRGGBB" or "#RRGGBBAA" (either case); nothing for anything else.
std::optional<Color> parseHexColor(std::string_view text);

}  // namespace engine
