/*
 * Turns the localized texts and the notices file into one marked-up string, and marked-up text
 * into styled lines. creditsMarkup only assembles; layoutCredits reads the line marks and passes
 * each non-empty line to breakLine, which fills lines greedily by the estimated widths. Measuring
 * and breaking step through the text with the same decoder, so a character is never split between
 * two lines.
 */
#include "game/ui/CreditsText.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"

namespace game {
namespace {

// Decodes one code point at `i` and moves past it (a broken byte counts as one narrow character).
char32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many bytes follow and which of its bits count. For EB 8C 84 two
  // follow: 0x0B, then 0x2CC, then 0xB304, a Hangul syllable. A stray continuation byte gets no
  // followers and stands for itself.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
  ++i;
  for (; extra > 0 && i < s.size(); --extra, ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The offending byte is left unread and starts the next character. The index has already moved
    // past the lead byte, so callers' loops always advance.
    if ((b & 0xC0) != 0x80) break;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return cp;
}

float widthOf(char32_t c) {
  if (c >= 0x1100) return 1.0f;  // Hangul, CJK, symbols: full width
  if (c == ' ') return 0.27f;
  switch (c) {
    case 'i': case 'l': case 'j': case 't': case 'f': case 'r': case '.': case ',': case ';': case ':':
    case '\'': case '!': case '|': case '(': case ')': case '[': case ']': case '-':
      return 0.32f;
    case 'm': case 'w': return 0.9f;
    case 'M': case 'W': case '@': return 1.0f;
    default: break;
  }
  if (c >= 'A' && c <= 'Z') return 0.68f;
  return 0.54f;
}

float widthFactor(CreditLineStyle style) {
  switch (style) {
    // 40 / 30 * 1.08 is 1.44, so a body width of 25 ems leaves a heading about 17.4.
    case CreditLineStyle::Heading: return static_cast<float>(kCreditHeadingSize) / kCreditBodySize * 1.08f;
    case CreditLineStyle::Subheading: return static_cast<float>(kCreditSubheadingSize) / kCreditBodySize * 1.08f;
    case CreditLineStyle::Body: return 1.0f;
  }
  return 1.0f;
}

// Appends `text` broken into lines of at most `width` ems.
void breakLine(std::string_view text, CreditLineStyle style, float width, std::vector<CreditLine>& out) {
  std::string line;
  float lineWidth = 0;
  auto flush = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back({line, style});
    line.clear();
    lineWidth = 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    // The next word and the spaces before it.
    size_t start = i;
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t wordStart = i;
    while (i < text.size() && text[i] != ' ') ++i;
    const std::string_view spaces = text.substr(start, wordStart - start);
    const std::string_view word = text.substr(wordStart, i - wordStart);
    const float spaceWidth = estimatedWidthEm(spaces);
    const float wordWidth = estimatedWidthEm(word);
    // At 10 ems, "one two three four" measures 8.17; a space and "five" would make 10.16, so the
    // line is closed. The spaces before "five" are then dropped, because the new line is still
    // empty.
    if (!line.empty() && lineWidth + spaceWidth + wordWidth > width) flush();
    if (!line.empty()) {
      line += spaces;
      lineWidth += spaceWidth;
    }
    if (wordWidth <= width - lineWidth) {
      line += word;
      lineWidth += wordWidth;
      continue;
    }
    // A word wider than a whole line (an address): broken at characters.
    for (size_t j = 0; j < word.size();) {
      const size_t k = j;
      const float w = widthOf(nextCodePoint(word, j));
      // The check for an empty line guarantees at least one character per line, even when a single
      // character is wider than the limit. The last piece stays open, so the next word can follow
      // it.
      if (lineWidth + w > width && !line.empty()) flush();
      line += word.substr(k, j - k);
      lineWidth += w;
    }
  }
  // Text made of spaces alone leaves the line empty and adds nothing.
  if (!line.empty()) flush();
}

}  // namespace

float estimatedWidthEm(std::string_view utf8) {
  float width = 0;
  for (size_t i = 0; i < utf8.size();) width += widthOf(nextCodePoint(utf8, i));
  return width;
}

std::vector<CreditLine> layoutCredits(std::string_view marked, float bodyWidthEm) {
  std::vector<CreditLine> lines;
  size_t pos = 0;
  // The end position itself is allowed, so text ending in a newline yields one last empty line,
  // and so does empty text.
  while (pos <= marked.size()) {
    size_t end = marked.find('\n', pos);
    if (end == std::string_view::npos) end = marked.size();
    std::string_view line = marked.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    CreditLineStyle style = CreditLineStyle::Body;
    if (line.starts_with("## ")) {
      style = CreditLineStyle::Subheading;
      line.remove_prefix(3);
    } else if (line.starts_with("# ")) {
      style = CreditLineStyle::Heading;
      line.remove_prefix(2);
    }
    if (line.empty()) {
      lines.push_back({"", CreditLineStyle::Body});
    } else {
      breakLine(line, style, bodyWidthEm / widthFactor(style), lines);
    }
    if (end == marked.size()) break;
    pos = end + 1;
  }
  // Blank lines at the end would only scroll into emptiness.
  while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  return lines;
}

std::string creditsMarkup(const LocalizationManager& texts, std::string_view version) {
  std::string text = formatText(texts.GetLocalizedValue("Credit_Body"), {std::string(version)});
  text += "\n\n# " + texts.GetLocalizedValue("Credit_ThirdParty") + "\n";
  text += texts.GetLocalizedValue("Credit_ThirdParty_Intro") + "\n\n";
  auto notices = engine::loadResourceBytes(kThirdPartyNoticesResource);
  if (!notices) {
    engine::logError("credits: " + notices.message());
    text += "The notices file " + std::string(kThirdPartyNoticesResource) + " is missing from this installation.\n";
    return text;
  }
  std::string_view body = *notices;
  // The file's own first heading says the same as ours.
  if (body.starts_with("# ")) body.remove_prefix(std::min(body.size(), body.find('\n') + 1));
  // When the notices hold no newline, npos + 1 wraps to 0 and the skip above removes nothing.
  text += body;
  return text;
}

}  // namespace game
