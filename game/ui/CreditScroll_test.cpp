/*
 * Checks the credits from two sides: the layout as a plain function, and the real panel driven
 * inside an engine. The layout tests hand marked-up text to layoutCredits and measure the
 * resulting lines with the same width estimate the layout uses. The panel tests build the popup
 * layer, open the settings and then the credits, queue input and run a frame before reading the
 * slots. The engine lives in the fixture, so each test starts from a newly built world.
 */
#include "game/ui/CreditScroll.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasLayout.h"
#include "game/ui/CreditsText.h"
#include "game/ui/GameVersion.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupLayout.h"

namespace game {
namespace {

std::string joined(const std::vector<CreditLine>& lines) {
  std::string all;
  for (const CreditLine& l : lines) all += (all.empty() ? "" : " ") + l.text;
  return all;
}

// The expected shape is heading, subheading, broken body, one blank line and the tail, so at least
// six lines once the body takes two. Cutting two lines off each end leaves the body lines alone.
TEST(CreditsLayoutTest, MarksStylesAndBreaksLinesAtSpacesWithinTheWidth) {
  const std::string body = "one two three four five six seven eight nine ten eleven twelve";
  const auto lines = layoutCredits("# Title\n## Part\n" + body + "\n\n" + "tail\n\n\n", 10);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], (CreditLine{"Title", CreditLineStyle::Heading}));
  EXPECT_EQ(lines[1], (CreditLine{"Part", CreditLineStyle::Subheading}));
  std::vector<CreditLine> bodyLines(lines.begin() + 2, lines.end() - 2);
  EXPECT_GT(bodyLines.size(), 1u) << "a line wider than 10 ems is broken";
  for (const CreditLine& l : bodyLines) {
    EXPECT_EQ(l.style, CreditLineStyle::Body);
    EXPECT_LE(estimatedWidthEm(l.text), 10.0f) << l.text;
    EXPECT_FALSE(l.text.starts_with(" ") || l.text.ends_with(" ")) << "[" << l.text << "]";
  }
  EXPECT_EQ(joined(bodyLines), body) << "every word kept, in order";
  EXPECT_EQ(lines[lines.size() - 2].text, "") << "a blank line stays";
  EXPECT_EQ(lines.back().text, "tail") << "blank lines at the end are dropped";
}

// Estimates are compared by ratio, not by exact value, so the width table can change a little
// without breaking the test. Four syllables give 4 ems against 2.16 for abcd, and WWWW gives 4
// against 1.28 for iiii.
TEST(CreditsLayoutTest, WidthsAndBreaks) {
  // Hangul is full width: the same count of syllables is far wider than Latin letters.
  EXPECT_GT(estimatedWidthEm("댄스타일"), estimatedWidthEm("abcd") * 1.5f);
  EXPECT_GT(estimatedWidthEm("WWWW"), estimatedWidthEm("iiii") * 2);

  struct Case {
    const char* name;
    std::string text;
    float width;
  };
  for (const Case& c : {Case{"address longer than a line", "see http://www.apache.org/licenses/LICENSE-2.0 now", 8},
                        Case{"Korean sentence", "아래 고지는 라이선스 원문 그대로 영어로 싣습니다.", 6},
                        Case{"heading drawn larger", "# Third-party software and font", 12}}) {
    const auto lines = layoutCredits(c.text, c.width);
    ASSERT_GT(lines.size(), 1u) << c.name;
    std::string glued;
    for (const CreditLine& l : lines) {
      // Headings are drawn larger, so they get fewer ems of the body's width.
      const float limit = l.style == CreditLineStyle::Body ? c.width : c.width * kCreditBodySize / kCreditHeadingSize;
      // For headings this limit is looser than the layout's own: 12 ems become 9 here by the size
      // ratio alone, while the layout divides by 1.44 and stops at about 8.33. The small margin
      // absorbs float rounding.
      EXPECT_LE(estimatedWidthEm(l.text), limit + 1e-3f) << c.name << ": " << l.text;
      glued += l.text;
    }
    std::string compact = c.text.starts_with("# ") ? c.text.substr(2) : c.text;
    // Spaces go from both sides because a break at a space drops it and a break inside a word adds
    // none. What is left must match character for character.
    std::erase(compact, ' ');
    std::erase(glued, ' ');
    EXPECT_EQ(glued, compact) << c.name << ": nothing lost, not even inside a broken word";
  }
}

// The popup layer with its credits panel, the texts of the shipped tables.
class CreditPanelTest : public ::testing::Test {
 protected:
  CreditPanelTest() {
    engine::World& world = engine.world();
    engine::World::BuildScope scope(world);
    texts = &world.createObject("LocalizationManager").addComponent<LocalizationManager>();
    texts->edtorLanguage = DeviceLanguage::English;
    engine::Object& canvas = world.createObject("Canvas");
    popup = &buildPopupLayer(world, canvas);
  }
  void SetUp() override { engine.runFrame(); }

  CreditScroll& openCredits() {
    popup->ShowSetting();
    popup->_sCredit->press();
    engine.runFrame();
    CreditScroll* scroll = popup->_sCreditPanel->getComponentInChildren<CreditScroll>();
    EXPECT_NE(scroll, nullptr);
    return *scroll;
  }
  std::string shown(const CreditScroll& scroll) const {
    std::string all;
    for (const auto& slot : scroll.slots) all += slot->text + "\n";
    return all;
  }
  // Reads the whole laid-out text, where shown() reads the visible window alone. Each line gets a
  // newline behind it, the last one too, so a search for a text between two newlines finds a
  // complete line.
  std::string allText(const CreditScroll& scroll) const {
    std::string all;
    for (const CreditLine& l : scroll.lines()) all += l.text + "\n";
    return all;
  }

  // Declared ahead of the two pointers because their objects live in its world; the fixture
  // borrows them and does not delete them.
  engine::Engine engine;
  LocalizationManager* texts = nullptr;
  Popup* popup = nullptr;
};

// The credits carry the version the settings panel shows, which is the build's, and say who
// made what and with which software, in each language (the notices in English in both).
TEST_F(CreditPanelTest, VersionAndSectionsInBothLanguages) {
  ASSERT_FALSE(std::string(gameVersion()).empty());
  struct Case {
    DeviceLanguage language;
    const char* settingsVersion;
    const char* credited;
  };
  for (const Case& c : {Case{DeviceLanguage::English, "Version ", "remix generator"},
                        Case{DeviceLanguage::Korean, "버전 ", "리믹스 생성기"}}) {
    texts->currentLanguage(c.language);
    popup->ShowSetting();
    engine::Text* version = nullptr;
    for (engine::Text* t : popup->settingPopup->getComponentsInChildren<engine::Text>(true)) {
      if (t->object().name() == "Version") version = t;
    }
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text, c.settingsVersion + std::string(gameVersion()));
    popup->_sCredit->press();
    engine.runFrame();
    const CreditScroll& scroll = *popup->_sCreditPanel->getComponentInChildren<CreditScroll>();
    const std::string all = allText(scroll);
    // The newlines around the version demand an unbroken line of its own. The searches below also
    // need their text within a single line, as a break would put a newline inside it.
    EXPECT_NE(all.find("\n" + std::string(c.settingsVersion) + gameVersion() + "\n"), std::string::npos) << all.substr(0, 200);
    EXPECT_NE(all.find(c.credited), std::string::npos);
    EXPECT_NE(all.find(texts->GetLocalizedValue("Credit_ThirdParty")), std::string::npos);
    for (const char* notice : {"Sam Lantinga", "Omar Cornut", "Xiph.Org Foundation", "NAVER Corporation",
                               "SIL OPEN FONT LICENSE", "Apache License"}) {
      EXPECT_NE(all.find(notice), std::string::npos) << notice;
    }
    EXPECT_EQ(all.find("{0}"), std::string::npos) << "the version is filled in";
    EXPECT_EQ(all.find("# "), std::string::npos) << "no markup shows";
    popup->CancelCurrentShowingPopup();
    popup->CancelCurrentShowingPopup();
  }
}

TEST_F(CreditPanelTest, WheelKeysAndDragsScrollWithinTheText) {
  CreditScroll& scroll = openCredits();
  const int page = scroll.pageLines();
  ASSERT_GT(page, 10);
  ASSERT_GT(scroll.lastFirstLine(), 5 * page) << "the notices are many pages long";
  const std::string top = shown(scroll);
  EXPECT_EQ(scroll.slots[0]->text, scroll.lines()[0].text);

  engine::Input& input = engine.input();
  struct Step {
    const char* name;
    std::function<void()> act;
    int expectedFirst;
  };
  const int last = scroll.lastFirstLine();
  // Mouse positions are in screen pixels and the pitch is in canvas pixels, so one line of
  // dragging is 42 times the canvas scale.
  const float pitch = kCreditLinePitch * engine::CanvasLayout(input.screenWidth(), input.screenHeight()).scale();
  const std::vector<Step> steps = {
      {"wheel towards the player at the top", [&] { input.queueMouseScroll(1); }, 0},
      {"wheel away: three lines down", [&] { input.queueMouseScroll(-1); }, 3},
      {"down arrow", [&] { input.queueKey(engine::Key::DownArrow, true); }, 4},
      {"up arrow", [&] { input.queueKey(engine::Key::UpArrow, true); }, 3},
      {"page down", [&] { input.queueKey(engine::Key::PageDown, true); }, 3 + page - 1},
      {"page up", [&] { input.queueKey(engine::Key::PageUp, true); }, 3},
      {"press", [&] {
         input.queueMouseMove({500, 800});
         input.queueMouseButton(0, true);
       }, 3},
      {"drag up five lines and a half", [&] { input.queueMouseMove({500, 800 + 5.5f * pitch}); }, 8},
      {"the half and half more make the sixth", [&] { input.queueMouseMove({500, 800 + 6.2f * pitch}); }, 9},
      {"drag down two lines", [&] { input.queueMouseMove({500, 800 + 4.2f * pitch}); }, 7},
      {"release", [&] { input.queueMouseButton(0, false); }, 7},
      {"a page down at a time runs out at the end",
       [&] {
         // Presses the key last / (page - 1) + 2 times, enough to run past the end from any line,
         // so the clamp is met too. The key is let go after each frame, which makes each pass a
         // new press.
         for (int i = 0; i <= last / (page - 1) + 1; ++i) {
           input.queueKey(engine::Key::PageDown, true);
           engine.runFrame();
           input.queueKey(engine::Key::PageDown, false);
         }
       },
       last},
      {"wheel away at the end", [&] { input.queueMouseScroll(-4); }, last},
  };
  for (const Step& step : steps) {
    step.act();
    engine.runFrame();
    for (engine::Key k : {engine::Key::DownArrow, engine::Key::UpArrow, engine::Key::PageDown, engine::Key::PageUp}) {
      input.queueKey(k, false);
    }
    EXPECT_EQ(scroll.firstLine(), step.expectedFirst) << step.name;
    EXPECT_EQ(scroll.slots[0]->text, scroll.lines()[static_cast<size_t>(scroll.firstLine())].text) << step.name;
  }
  EXPECT_EQ(scroll.slots.back()->text, scroll.lines().back().text) << "the last page ends with the last line";
  EXPECT_TRUE(scroll.thumb->object().activeSelf());
  // Positions are taken from the track's middle: on a track 400 high the bottom is at -200, so a
  // thumb 40 high belongs at -180.
  EXPECT_NEAR(scroll.thumb->anchoredPosition.y - scroll.thumb->sizeDelta.y / 2, -scroll.track->sizeDelta.y / 2, 0.5f)
      << "the thumb sits at the bottom of its track";

  // Closed and opened again: the top, with the thumb at the top.
  popup->_sCreditCloseButton->press();
  popup->_sCredit->press();
  engine.runFrame();
  EXPECT_EQ(scroll.firstLine(), 0);
  EXPECT_EQ(shown(scroll), top);
  EXPECT_NEAR(scroll.thumb->anchoredPosition.y + scroll.thumb->sizeDelta.y / 2, scroll.track->sizeDelta.y / 2, 0.5f);
}

// Two lines against a page of many slots leave nothing to scroll: the last first line is 0, not
// negative, and a scroll by 5 is clamped back to it.
TEST_F(CreditPanelTest, AShortTextNeedsNoScrollBar) {
  CreditScroll& scroll = openCredits();
  scroll.setLines({{"Dance Tiles", CreditLineStyle::Heading}, {"a", CreditLineStyle::Body}});
  EXPECT_EQ(scroll.lastFirstLine(), 0);
  scroll.scrollBy(5);
  EXPECT_EQ(scroll.firstLine(), 0);
  EXPECT_FALSE(scroll.thumb->object().activeSelf());
  EXPECT_EQ(scroll.slots[0]->fontSize, kCreditHeadingSize);
  EXPECT_TRUE(scroll.slots[0]->bold);
  EXPECT_EQ(scroll.slots[1]->fontSize, kCreditBodySize);
  EXPECT_EQ(scroll.slots[2]->text, "") << "slots past the text are empty";
}

}  // namespace
}  // namespace game
