/*
 * Answers boards given one per input line, either by playing a named move on them or by asking the
 * solver for a direction. Both commands run the same loop: count the line, parse it, and on
 * failure report it, set `failed` and go on, so the exit code is settled only when the input ends.
 * The solve command settles its arguments before it reads any input, so a bad argument gives no
 * answers at all.
 */
#include "game/rules/BoardTools.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "game/rules/Board.h"
#include "game/rules/BoardLines.h"
#include "game/rules/Solver.h"

namespace game {

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitBadLines = 2;

void reportLine(std::ostream& err, long lineNumber, const std::string& reason) {
  err << "error: line " << lineNumber << ": " << reason << '\n';
}

// Plays `direction` as the turn loop does; true if anything moved.
bool playMove(Board& board, int direction) {
  // The numbers are those of directionFromWord. The default branch takes every other value as
  // left, so a caller must reject a negative direction first.
  switch (direction) {
    case 0: return board.moveUp(0);
    case 1: return board.moveRight();
    case 2: return board.moveDown();
    default: return board.moveLeft();
  }
}

void solveUsage(std::ostream& stream) { stream << "usage: dancetiles solve [--depth D]   (D from 1 to 8, default 1)\n"; }

}  // namespace

int runMoveTool(std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  long lineNumber = 0;
  bool failed = false;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::vector<std::string_view> fields = splitFields(line);
    // Checked before fields.back(), which is undefined on an empty vector: a blank line splits
    // into 0 fields.
    if (fields.size() != 17) {
      reportLine(err, lineNumber,
                 "expected 16 numbers and a direction, found " + countOf(fields.size(), "field"));
      failed = true;
      continue;
    }
    // Held by value, so the word is still there for the error text after pop_back() drops it from
    // the fields.
    const std::string_view word = fields.back();
    const int direction = directionFromWord(word);
    fields.pop_back();
    engine::Result<Grid> grid = parseBoard(fields);
    if (!grid) {
      reportLine(err, lineNumber, grid.message());
      failed = true;
      continue;
    }
    // Tested only once the board has parsed: a line with both a 3 and "Left" is reported for the
    // 3.
    if (direction < 0) {
      reportLine(err, lineNumber,
                 "unknown direction \"" + std::string(word) + "\" (expected up, right, down or left)");
      failed = true;
      continue;
    }
    // A new board per line, so the printed score is this move's gain alone.
    Board board;
    board.grid = *grid;
    const bool changed = playMove(board, direction);
    out << formatBoard(board.grid) << ' ' << board.score << ' ' << (changed ? "changed" : "unchanged") << ' '
        << (board.gameEnded() ? "ended" : "playing") << '\n';
  }
  out.flush();
  return failed ? kExitBadLines : 0;
}

int runSolveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
  int depth = 1;
  // A repeated --depth overrides the earlier one, and arguments are judged left to right: "--depth
  // 9 --help" fails on the 9 before the help is seen.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      solveUsage(out);
      return 0;
    }
    std::string value;
    if (arg == "--depth" && i + 1 < args.size()) {
      value = args[++i];
    } else if (arg.rfind("--depth=", 0) == 0) {
      value = arg.substr(8);
    } else {
      err << "dancetiles solve: " << (arg == "--depth" ? "--depth needs a value" : "unknown argument \"" + arg + "\"")
          << '\n';
      solveUsage(err);
      return kExitUsage;
    }
    const engine::Result<long long> parsed = parseInteger(value, 1, 8);
    if (!parsed) {
      err << "dancetiles solve: --depth: " << parsed.message() << '\n';
      solveUsage(err);
      return kExitUsage;
    }
    depth = static_cast<int>(*parsed);
  }

  // Someone typing boards wants each answer at once; a pipe gets them in one go at the end.
  const bool interactive = &in == &std::cin && isatty(STDIN_FILENO) != 0;
  std::string line;
  long lineNumber = 0;
  bool failed = false;
  while (std::getline(in, line)) {
    ++lineNumber;
    engine::Result<Grid> grid = parseBoard(splitFields(line));
    if (!grid) {
      reportLine(err, lineNumber, grid.message());
      failed = true;
      continue;
    }
    out << directionWord(bestDirection(*grid, depth)) << '\n';
    if (interactive) out.flush();
  }
  out.flush();
  return failed ? kExitBadLines : 0;
}

}  // namespace game
