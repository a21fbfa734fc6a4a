/*
 * Shows a long text through a fixed set of line slots: scrolling moves no objects, it changes
 * which line the first slot shows and rewrites them all. Wheel, keys and dragging are added up
 * into one number of lines per update, and the first line is kept between 0 and the last full
 * page. The scroll bar's thumb is worked out again with each rewrite.
 */
#include "game/ui/CreditScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasLayout.h"
#include "game/ui/GameVersion.h"
#include "game/base/LocalizationManager.h"

namespace game {

void CreditScroll::onEnable() {
  mDragging = false;
  // Lines given through setLines stay, as does the reading position; they are just drawn again.
  if (!fillWithCredits) {
    refresh();
    return;
  }
  if (LocalizationManager* texts = LocalizationManager::instance.get()) {
    setLines(layoutCredits(creditsMarkup(*texts, gameVersion()), bodyWidthEm));
  } else {
    refresh();
  }
}

void CreditScroll::setLines(std::vector<CreditLine> lines, bool atEnd) {
  mLines = std::move(lines);
  // Needs the new lines in place first, because lastFirstLine reads their count.
  mFirst = atEnd ? lastFirstLine() : 0;
  refresh();
}

// With 50 lines and 20 to a page this is 30; a text shorter than the page gives 0, so it can't
// scroll.
int CreditScroll::lastFirstLine() const { return std::max(0, static_cast<int>(mLines.size()) - pageLines()); }

void CreditScroll::scrollTo(int first) {
  mFirst = std::clamp(first, 0, lastFirstLine());
  refresh();
}

void CreditScroll::refresh() {
  for (size_t i = 0; i < slots.size(); ++i) {
    engine::Text* slot = slots[i].get();
    if (!slot) continue;
    const size_t index = static_cast<size_t>(mFirst) + i;
    // Slots past the end get an empty line, which clears what they showed before.
    const CreditLine line = index < mLines.size() ? mLines[index] : CreditLine{};
    slot->text = line.text;
    slot->bold = line.style == CreditLineStyle::Heading || (line.style == CreditLineStyle::Subheading && boldSubheadings);
    slot->fontSize = line.style == CreditLineStyle::Heading      ? kCreditHeadingSize
                     : line.style == CreditLineStyle::Subheading ? kCreditSubheadingSize
                                                                 : kCreditBodySize;
    slot->alignment = line.style == CreditLineStyle::Heading ? engine::TextAlign::Center : engine::TextAlign::Left;
    slot->color = line.alert                              ? engine::Color{1.0f, 0.55f, 0.45f, 1}
                  : line.style == CreditLineStyle::Body ? engine::Color{0.90f, 0.88f, 0.97f, 1}
                                                        : engine::Color{1.0f, 0.80f, 0.93f, 1};
  }
  // The thumb's length is the visible share of the text, its place the share above it.
  if (track && thumb) {
    // Counting at least one line keeps the division below valid for an empty text.
    const float total = static_cast<float>(std::max<size_t>(mLines.size(), 1));
    const float trackLength = track->sizeDelta.y;
    const float share = std::min(1.0f, static_cast<float>(pageLines()) / total);
    const float length = std::max(40.0f, trackLength * share);
    const float position = lastFirstLine() == 0 ? 0 : static_cast<float>(mFirst) / static_cast<float>(lastFirstLine());
    thumb->sizeDelta = {thumb->sizeDelta.x, length};
    thumb->anchoredPosition = {0, trackLength / 2 - length / 2 - position * (trackLength - length)};
    thumb->object().setActive(share < 1.0f);
  }
}

bool CreditScroll::dragPosition(float& y) const {
  const engine::Input& input = engine::Engine::current().input();
  if (input.touchCount() > 0) {
    y = input.getTouch(0).position.y;
    // A finger being lifted ends the drag. While there is a touch, the mouse is not asked.
    return input.getTouch(0).phase != engine::TouchPhase::Ended && input.getTouch(0).phase != engine::TouchPhase::Canceled;
  }
  if (input.getMouseButton(0)) {
    y = input.mousePosition().y;
    return true;
  }
  return false;
}

void CreditScroll::update() {
  const engine::Input& input = engine::Engine::current().input();
  int lines = 0;
  if (const float wheel = input.mouseScrollDelta(); wheel != 0) {
    lines -= static_cast<int>(std::lround(wheel * kLinesPerNotch));
  }
  if (input.getKeyDown(engine::Key::DownArrow)) ++lines;
  if (input.getKeyDown(engine::Key::UpArrow)) --lines;
  // A page step keeps one line of the old page in view.
  if (input.getKeyDown(engine::Key::PageDown)) lines += std::max(1, pageLines() - 1);
  if (input.getKeyDown(engine::Key::PageUp)) lines -= std::max(1, pageLines() - 1);

  // Dragging carries the text with the pointer: moving up (screen y grows upward) shows what
  // lies below.
  float y = 0;
  if (dragPosition(y)) {
    if (!mDragging) {
      // The first update of a drag just records where it began; movement counts from the next one.
      mDragStartFirst = mFirst;
      mDragTotal = 0;
    } else {
      const float scale = engine::CanvasLayout(input.screenWidth(), input.screenHeight()).scale();
      // Screen distance divided by the canvas scale gives canvas units, the measure of the line
      // pitch.
      mDragTotal += (y - mDragLastY) / std::max(scale, 1e-3f);
      // Counted from the drag's start, so slow movement adds up instead of being rounded away: two
      // and a half pitches upward show two lines more, and another half brings the third.
      const int target = mDragStartFirst + static_cast<int>(mDragTotal / kCreditLinePitch);
      lines += target - mFirst;
    }
    mDragging = true;
    mDragLastY = y;
  } else {
    mDragging = false;
  }
  if (lines == 0) return;
  const int wanted = mFirst + lines;
  scrollBy(lines);
  // Held against an end, the drag starts again from there, so turning back moves at once.
  if (mDragging && mFirst != wanted) {
    mDragStartFirst = mFirst;
    mDragTotal = 0;
  }
}

}  // namespace game
