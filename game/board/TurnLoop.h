// The turn loop both boards run once a frame: a new game, waiting for a move, the tiles' slide,
// the check after it and the finished game. Each board brings its own steps (what a new game
// deals, where a move comes from, what the check does); the loop decides when each runs.
#pragma once

#include <concepts>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/board/BoardInput.h"
#include "game/rules/Board.h"
#include "game/rules/Movement.h"

namespace game {

// A board the turn loop can run: its turn state (an enumeration with at least `loaded`,
// `waitingForInput`, `checkAnimation`, `check` and `over`), the move asked for and whether the
// last slide changed the board, and its steps.
template <class B>
concept TurnBoard = std::derived_from<B, Board> && requires(B& b, const B& cb) {
  b.gameState = decltype(b.gameState)::loaded;
  b.movement = Movement::none;
  b.success = true;
  b.animationFinished = true;
  b.dealNewGame();        // the board of a new game (or the one resumed), drawn
  b.readMove();           // writes the move asked for this frame, if any, to `movement`
  { cb.slidesLocked() } -> std::same_as<bool>;  // no slide now: the request is dropped
  b.animateTiles();
  { cb.checkForAnimation() } -> std::same_as<bool>;  // every tile has arrived
  b.afterSlide();         // after a slide: a new tile when it changed the board, the redraw
  { b.turnEndsGame() } -> std::same_as<bool>;
  b.whileOver();
  b.otherTurnState();     // a state of the board's own
};

// One frame of `board`'s turn.
template <TurnBoard B>
void runTurn(B& board) {
  using States = decltype(board.gameState);
  switch (board.gameState) {
    case States::loaded:
      board.dealNewGame();
      board.gameState = States::waitingForInput;
      break;

    case States::waitingForInput:
      board.readMove();
      if (board.slidesLocked()) {
        board.movement = Movement::none;
        break;
      }
      if (board.movement == Movement::none) break;
      board.success = slideBoard(board, board.movement);
      board.animateTiles();
      board.gameState = States::checkAnimation;
      break;

    case States::checkAnimation:
      if (board.checkForAnimation()) {
        board.animationFinished = true;
        board.gameState = States::check;
      }
      break;

    case States::check:
      board.afterSlide();
      board.movement = Movement::none;
      board.gameState = board.turnEndsGame() ? States::over : States::waitingForInput;
      break;

    case States::over:
      board.whileOver();
      break;

    default:
      board.otherTurnState();
      break;
  }
}

// Starts the slide of every tile object of `world` with an `Animator`, and tells whether all of
// them have arrived.
template <class Animator>
void slideTileObjects(engine::World& world) {
  for (engine::Object* tile : world.findGameObjectsWithTag("Tile")) {
    if (auto* a = tile->getComponent<Animator>()) a->animatePositionChange();
  }
}

template <class Animator>
bool tileObjectsArrived(engine::World& world) {
  for (engine::Object* tile : world.findGameObjectsWithTag("Tile")) {
    const auto* a = tile->getComponent<Animator>();
    if (a && !a->isFinished()) return false;
  }
  return true;
}

}  // namespace game
