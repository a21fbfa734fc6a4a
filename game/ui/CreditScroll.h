// The credits panel's scrolling text: a column of line slots showing a window of the laid-out
// credits, a scroll bar beside it, and the ways to move it: the mouse wheel, dragging with the
// mouse or a finger, the arrow keys (a line) and Page Up / Page Down (a page). It fills itself in
// the player's language and starts at the top every time the panel opens.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/ui/CreditsText.h"

namespace game {

class CreditScroll : public engine::Behaviour {
 public:
  // Lines scrolled by one notch of the mouse wheel.
  static constexpr int kLinesPerNotch = 3;

  // Made by the layout: the line slots top to bottom, and the scroll bar's track and thumb.
  std::vector<engine::Ref<engine::Text>> slots;
  engine::Ref<engine::RectTransform> track;
  engine::Ref<engine::RectTransform> thumb;
  // The width a body line may take, in ems of the body font.
  float bodyWidthEm = 25;
  // Off: the owner fills the lines (a log) and they are kept when the panel opens again.
  bool fillWithCredits = true;
  // Off: subheadings keep the body's weight and stand out by their colour and size alone (small
  // bold text on a phone turns a full stop into a comma).
  bool boldSubheadings = true;

  // Lays the credits out anew in the current language and shows their top.
  void onEnable() override;
  void update() override;

  // Shows `lines` from their first one, or (atEnd) their last page.
  void setLines(std::vector<CreditLine> lines, bool atEnd = false);
  const std::vector<CreditLine>& lines() const { return mLines; }
  int firstLine() const { return mFirst; }
  int lastFirstLine() const;
  int pageLines() const { return static_cast<int>(slots.size()); }
  // Moves the window (clamped to the text) and redraws the slots.
  void scrollTo(int first);
  void scrollBy(int lines) { scrollTo(mFirst + lines); }

 private:
  void refresh();
  // The pointer's height this frame when it is dragging (mouse held or a finger down).
  bool dragPosition(float& y) const;

  std::vector<CreditLine> mLines;
  int mFirst = 0;
  bool mDragging = false;
  float mDragLastY = 0;
  int mDragStartFirst = 0;  // the first line when the drag began (or last met an end)
  float mDragTotal = 0;     // canvas pixels dragged since then
};

}  // namespace game
