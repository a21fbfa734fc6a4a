// The credits panel's text: who made the game and with which tools (in the player's language),
// the game's version, then the notices of the third-party software and the font, which stay in
// English as their licences are written. The text is marked up by lines ("# " a heading, "## " a
// sub-heading, anything else a body line) and laid out into lines short enough for the panel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

class LocalizationManager;

enum class CreditLineStyle { Heading, Subheading, Body };

struct CreditLine {
  std::string text;
  CreditLineStyle style = CreditLineStyle::Body;
  bool alert = false;  // drawn in the warning colour (a failure in the console's log)
  friend bool operator==(const CreditLine&, const CreditLine&) = default;
};

// The notices file shipped with the game (its full licence texts), as a resource path.
inline constexpr const char* kThirdPartyNoticesResource = "Data/ThirdPartyNotices.txt";

// A generous estimate of the width of `utf8` in the game's font, in ems: Hangul and other wide
// scripts a full em, capitals and wide letters more than the narrow ones. The panel lays out by
// it, so a line it passes fits the panel's width.
float estimatedWidthEm(std::string_view utf8);

// Splits the marked-up text into styled lines and breaks each one at spaces (a word longer than
// a line at characters) so no line is estimated wider than the panel: `bodyWidthEm` ems for body
// lines; headings and sub-headings, drawn larger and bold, get proportionally fewer.
std::vector<CreditLine> layoutCredits(std::string_view marked, float bodyWidthEm);

// The whole marked-up text in the manager's current language: "Credit_Body" with the version in
// place of {0}, "Credit_ThirdParty" and the notices file. A missing notices file is said in the
// text itself (and logged), so the panel never claims notices it cannot show.
std::string creditsMarkup(const LocalizationManager& texts, std::string_view version);

// Font sizes of the three styles, in canvas pixels, and the line pitch of the panel.
inline constexpr int kCreditHeadingSize = 40;
inline constexpr int kCreditSubheadingSize = 32;
inline constexpr int kCreditBodySize = 30;
inline constexpr float kCreditLinePitch = 42;

}  // namespace game
