// The command-line tools for checking the board rules and the solver from outside the game:
// `dancetiles move`, `dancetiles solve` and `dancetiles autoplay`. Each returns the exit code.
// Input lines that cannot be taken print "error: line N: <reason>" on `err` (N counts from 1),
// nothing on `out`; the other lines are still answered and the exit code is 2. Usage errors also
// exit with 2.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace game {

// Each line: a board and a direction word (up, right, down, left). Prints the board after the
// move (no new tile), the score the move gained, "changed"/"unchanged" and "ended"/"playing".
int runMoveTool(std::istream& in, std::ostream& out, std::ostream& err);

// `args` are the words after "solve": [--depth D], D from 1 to 8 (default 1). Each line: a board.
// Prints the direction the solver chooses (up, right, down, left) or "none". Answers are flushed
// at the end of the input, and after every line when standard input is a terminal.
int runSolveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);

// `args` are the words after "autoplay": [--games N] [--depth D] [--seed S] [--threads T].
// Plays N games with the board rules and the solver, each with its own generator drawn from S,
// so the results do not depend on T. Prints one line per game in game order and a summary; a
// progress line goes to `err` only when it is standard error on a terminal.
int runAutoplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
