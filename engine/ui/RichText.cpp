/*
 * Cuts text with colour tags into runs of one colour. parseRichText scans once from left to right
 * with a stack of open colours and a buffer of plain characters, which becomes a run whenever a
 * tag is taken. stripRichText joins the text of those same runs, so both agree on what counts as a
 * tag.
 */
#include "engine/ui/RichText.h"

namespace engine {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

}  // namespace

std::optional<Color> parseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make 0 to 255: "80" is 8 x 16 + 0 = 128, giving 128 / 255. With six digits the
    // alpha stays 1.
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::vector<TextRun> parseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Color> open;  // the colours of the tags still open, innermost last
  std::string current;
  auto colour = [&]() -> std::optional<Color> {
    if (open.empty()) return std::nullopt;
    return open.back();
  };
  // Has to run before the stack changes, because the run takes the colour that is on top at that
  // moment.
  auto flush = [&] {
    if (current.empty()) return;
    if (!runs.empty() && runs.back().color == colour()) {
      runs.back().text += current;
    } else {
      runs.push_back({current, colour()});
    }
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kOpen)) {
      const size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        if (auto c = parseHexColor(rest.substr(kOpen.size(), end - kOpen.size()))) {
          flush();
          open.push_back(*c);
          i += end + 1;
          continue;
        }
      }
    } else if (rest.starts_with(kClose) && !open.empty()) {
      flush();
      open.pop_back();
      i += kClose.size();
      continue;
    }
    // A tag that failed gives up only its first byte here, so a valid tag further along is still
    // found.
    current += text[i];
    ++i;
  }
  flush();
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& run : parseRichText(text)) out += run.text;
  return out;
}

}  // namespace engine
