#include "game/board/StandaloneLayout.h"

#include <algorithm>

namespace game {
namespace {

using engine::CanvasRect;

constexpr float kShortSide = 1080;
constexpr float kMargin = 40;
constexpr float kGap = 24;
constexpr float kHeaderTitle = 130;  // the title's line
constexpr float kBoxHeight = 150;    // score and best
constexpr float kButtonHeight = 96;
constexpr float kHintHeight = 60;
constexpr float kLabelHeight = 50;
constexpr float kSliderHeight = 64;
constexpr float kSolverButtonHeight = 104;
// The header and panel column's width when it stands beside the board: never narrower than two
// boxes that hold seven digits each.
constexpr float kColumnMin = 440;
constexpr float kColumnMax = 600;

// Score or best: a box with its caption above its value.
void placeBox(CanvasRect box, CanvasRect& frame, CanvasRect& caption, CanvasRect& value) {
  frame = box;
  caption = {box.left, box.top + 8, box.width, box.height * 0.32f};
  value = {box.left, box.top + box.height * 0.36f, box.width, box.height * 0.56f};
}

// The header (title, boxes, buttons, hint) from `top` in a strip of `width` at `left`; returns
// where it ends. A wide strip puts the title beside the boxes, a narrow one above them.
float placeHeader(StandaloneLayout& l, float left, float top, float width, bool titleBeside) {
  const float half = (width - kGap) / 2;
  float y = top;
  if (titleBeside) {
    // Title at the left, the two boxes at the right; the hint and the buttons on the next row.
    const float boxes = std::min(2 * 230 + kGap, width * 0.5f);
    const float box = (boxes - kGap) / 2;
    const float boxesLeft = left + width - boxes;
    l.title = {left, y, boxesLeft - left - kGap, kBoxHeight};
    placeBox({boxesLeft, y, box, kBoxHeight}, l.scoreBox, l.scoreCaption, l.scoreValue);
    placeBox({boxesLeft + box + kGap, y, box, kBoxHeight}, l.bestBox, l.bestCaption, l.bestValue);
    y += kBoxHeight + kGap;
    l.hint = {left, y, boxesLeft - left - kGap, kButtonHeight};
    l.solverSwitch = {boxesLeft, y, box, kButtonHeight};
    l.newGame = {boxesLeft + box + kGap, y, box, kButtonHeight};
    return y + kButtonHeight;
  }
  l.title = {left, y, width, kHeaderTitle};
  y += kHeaderTitle + kGap / 2;
  placeBox({left, y, half, kBoxHeight}, l.scoreBox, l.scoreCaption, l.scoreValue);
  placeBox({left + half + kGap, y, half, kBoxHeight}, l.bestBox, l.bestCaption, l.bestValue);
  y += kBoxHeight + kGap;
  l.solverSwitch = {left, y, half, kButtonHeight};
  l.newGame = {left + half + kGap, y, half, kButtonHeight};
  y += kButtonHeight + kGap / 2;
  l.hint = {left, y, width, kHintHeight};
  return y + kHintHeight;
}

// The solver panel: the two sliders with their labels, then the solver's button. Two columns
// when `width` holds them, else one above the other; returns where it ends.
float placePanel(StandaloneLayout& l, float left, float top, float width, bool twoColumns) {
  float y = top;
  if (twoColumns) {
    const float half = (width - 2 * kGap) / 2;
    l.depthLabel = {left, y, half, kLabelHeight};
    l.intervalLabel = {left + half + 2 * kGap, y, half, kLabelHeight};
    y += kLabelHeight;
    l.depthSlider = {left, y, half, kSliderHeight};
    l.intervalSlider = {left + half + 2 * kGap, y, half, kSliderHeight};
    y += kSliderHeight + kGap;
  } else {
    l.depthLabel = {left, y, width, kLabelHeight};
    y += kLabelHeight;
    l.depthSlider = {left, y, width, kSliderHeight};
    y += kSliderHeight + kGap / 2;
    l.intervalLabel = {left, y, width, kLabelHeight};
    y += kLabelHeight;
    l.intervalSlider = {left, y, width, kSliderHeight};
    y += kSliderHeight + kGap;
  }
  const float button = std::min(width, 420.0f);
  l.solverButton = {left + (width - button) / 2, y, button, kSolverButtonHeight};
  return y + kSolverButtonHeight;
}

constexpr float kTwoColumnPanel = kLabelHeight + kSliderHeight + kGap + kSolverButtonHeight;

}  // namespace

StandaloneLayout standaloneLayout(int screenWidth, int screenHeight) {
  const float w = static_cast<float>(std::max(screenWidth, 1));
  const float h = static_cast<float>(std::max(screenHeight, 1));
  StandaloneLayout l;
  const float unit = std::min(w, h) / kShortSide;
  l.canvas = {w / unit, h / unit};
  const float cw = l.canvas.x, ch = l.canvas.y;

  // Stacked: a header and panel up to 1000 units wide (the title beside the boxes when that
  // leaves room) around the board.
  const float strip = std::min(cw - 2 * kMargin, kShortSide - 2 * kMargin);
  const bool titleBeside = strip >= 900;
  StandaloneLayout measure;
  const float headerHeight = placeHeader(measure, 0, 0, strip, titleBeside);
  const float stackedBoard = std::min(cw - 2 * kMargin, ch - 2 * kMargin - headerHeight - kTwoColumnPanel - 2 * kGap);
  // Beside: the board at the left, the header and a one-column panel at its right.
  const float column = std::clamp(cw - ch, kColumnMin, kColumnMax);
  const float sideBoard = std::min(ch - 2 * kMargin, cw - 2 * kMargin - 2 * kGap - column);
  l.sideBySide = sideBoard > stackedBoard;

  float board = 0;
  if (l.sideBySide) {
    board = sideBoard;
    const float left = (cw - (board + 2 * kGap + column)) / 2;
    l.board = {left, (ch - board) / 2, board, board};
    const float columnLeft = left + board + 2 * kGap;
    const float columnHeight = placeHeader(measure, 0, 0, column, false) + kGap + placePanel(measure, 0, 0, column, false);
    const float headerEnd = placeHeader(l, columnLeft, std::max(kMargin, (ch - columnHeight) / 2), column, false);
    placePanel(l, columnLeft, headerEnd + kGap, column, false);
  } else {
    board = stackedBoard;
    const float total = headerHeight + kGap + board + kGap + kTwoColumnPanel;
    const float top = std::max(kMargin, (ch - total) / 2);
    const float left = (cw - strip) / 2;
    const float headerEnd = placeHeader(l, left, top, strip, titleBeside);
    l.board = {(cw - board) / 2, headerEnd + kGap, board, board};
    placePanel(l, left, l.board.top + board + kGap, strip, true);
  }
  l.titleSize = static_cast<int>(std::min(96.0f, l.title.height * 0.62f));
  const float inset = board * 0.04f;
  l.gameOverPicture = {l.board.left + inset, l.board.top + inset, board - 2 * inset, board - 2 * inset};
  l.gameOverBanner = {l.board.left, l.board.top + board * 0.35f, board, board * 0.3f};
  l.bannerSize = static_cast<int>(board * 0.12f);
  return l;
}

}  // namespace game
