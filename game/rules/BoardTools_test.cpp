/*
 * Runs the three command-line tools in-process on string streams and checks the exit code and both
 * outputs. The move tests compare against literal lines, the solve tests against the solver called
 * directly plus a few fixed words, and the autoplay tests mostly compare runs with each other or
 * check properties that a finished game must have. The run helpers pack each result into a
 * ToolRun, and lines() cuts the text up so that tests can index single answers.
 */
#include "game/rules/BoardTools.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/rules/BoardLines.h"
#include "game/rules/Solver.h"

namespace game {
namespace {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

ToolRun runMove(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = runMoveTool(in, out, err);
  return {code, out.str(), err.str()};
}

// The input is a string stream and not std::cin, so the command's flush after every line stays off
// here whatever terminal the tests run on.
ToolRun runSolve(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = runSolveCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

ToolRun runAutoplay(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = runAutoplayCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

TEST(BoardToolsTest, MoveAnswersEveryLineItCanTake) {
  struct Case {
    std::string input;
    std::string out;  // empty: an error line instead
    std::string err;
  };
  // Boards are written row by row, so the value at index n lies at x = n % 4, y = n / 4. A result
  // may be larger than the input allows: two 4194304 tiles merge to 8388608, which is refused when
  // it is given as a starting value.
  const std::vector<Case> cases = {
      // Row y = 0 is 2 2 2 0: toward x = 0 the front pair merges.
      {"2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 left", "4 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4 changed playing", ""},
      {"2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 right", "0 0 2 4 0 0 0 0 0 0 0 0 0 0 0 0 4 changed playing", ""},
      {"2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 unchanged playing", ""},
      {"2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 down", "0 0 0 0 0 0 0 0 0 0 0 0 2 2 2 0 0 changed playing", ""},
      // Column x = 0 is 2 2 2 2 from y = 0 down.
      {"2 0 0 0 2 0 0 0 2 0 0 0 2 0 0 0 up", "4 0 0 0 4 0 0 0 0 0 0 0 0 0 0 0 8 changed playing", ""},
      {"2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2 left", "2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2 0 unchanged ended", ""},
      {"2 2 4 8 16 32 64 128 256 512 1024 2048 4096 8192 16384 32768 left",
       "4 4 8 0 16 32 64 128 256 512 1024 2048 4096 8192 16384 32768 4 changed playing", ""},
      {"4194304 4194304 0 0 0 0 0 0 0 0 0 0 0 0 0 0 left",
       "8388608 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 8388608 changed playing", ""},
      {"  2\t2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 left \r", "4 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4 changed playing", ""},
      {"2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0", "", "error: line 1: expected 16 numbers and a direction, found 16 fields"},
      {"", "", "error: line 1: expected 16 numbers and a direction, found 0 fields"},
      {"2 2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 Left", "",
       "error: line 1: unknown direction \"Left\" (expected up, right, down or left)"},
      {"2 2 3 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "",
       "error: line 1: value 3 is not 0 or a power of two from 2 to 4194304"},
      {"2 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "",
       "error: line 1: value 1 is not 0 or a power of two from 2 to 4194304"},
      {"2 2 -2 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "",
       "error: line 1: value -2 is not 0 or a power of two from 2 to 4194304"},
      {"8388608 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "",
       "error: line 1: value 8388608 is not 0 or a power of two from 2 to 4194304"},
      {"99999999999999999999 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "",
       "error: line 1: value 99999999999999999999 is not 0 or a power of two from 2 to 4194304"},
      {"2 two 0 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "", "error: line 1: \"two\" is not an integer"},
      {"2 +2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "", "error: line 1: \"+2\" is not an integer"},
      {"2 2.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 up", "", "error: line 1: \"2.0\" is not an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // The added newline is what makes the empty case a line: with no characters at all getline
    // would fail at once and there would be no error to check.
    const ToolRun run = runMove(c.input + "\n");
    EXPECT_EQ(run.out, c.out.empty() ? "" : c.out + "\n");
    EXPECT_EQ(run.err, c.err.empty() ? "" : c.err + "\n");
    EXPECT_EQ(run.code, c.err.empty() ? 0 : 2);
  }
}

TEST(BoardToolsTest, MoveKeepsAnsweringAfterABadLineAndCountsLinesFromOne) {
  const ToolRun run = runMove(
      "2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 left\n"
      "garbage\n"
      "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2 up\n"
      "2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 6 up");  // no final newline: still a line
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(lines(run.out), (std::vector<std::string>{"4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4 changed playing",
                                                      "0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 changed playing"}));
  EXPECT_EQ(lines(run.err), (std::vector<std::string>{
                                "error: line 2: expected 16 numbers and a direction, found 1 field",
                                "error: line 4: value 6 is not 0 or a power of two from 2 to 4194304"}));
}

TEST(BoardToolsTest, SolvePrintsTheSolversDirectionWordOrNone) {
  const std::vector<std::string> boards = {
      "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8 16",          // only up changes anything
      "2 4 2 4 4 2 4 2 2 4 2 4 4 2 4 2",           // nothing changes: none
      "0 0 0 0 0 0 2 0 8 0 0 0 0 0 0 0",           // up and down tie: down
      "2 2 4 8 0 4 0 2 0 0 16 0 32 0 0 2",
  };
  std::string input;
  for (const std::string& b : boards) input += b + "\n";
  // Depth 1 is run with no arguments, which checks the default as well; depth 2 is passed as an
  // option.
  for (int depth : {1, 2}) {
    const std::vector<std::string> args =
        depth == 1 ? std::vector<std::string>{} : std::vector<std::string>{"--depth", std::to_string(depth)};
    const ToolRun run = runSolve(args, input);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> expected;
    for (const std::string& b : boards) {
      // Built from the same calls the command makes, so this checks the parsing and printing
      // around the solver. The fixed words below tie the results to known answers.
      expected.push_back(directionWord(bestDirection(*parseBoard(splitFields(b)), depth)));
    }
    EXPECT_EQ(lines(run.out), expected);
    EXPECT_EQ(expected[0], "up");
    EXPECT_EQ(expected[1], "none");
    // The tie is pinned at depth 1 only, since a deeper search need not value both directions
    // equally. Down winning agrees with Expectimax::best, where the later direction takes a tie:
    // up is 0, down is 2.
    if (depth == 1) {
      EXPECT_EQ(expected[2], "down");
    }
  }
}

// The first and last lines are good and surround three bad ones: a value short, a value that is no
// power of two, and a direction word that makes a 17th field.
TEST(BoardToolsTest, SolveReportsBadLinesAndAnswersTheRest) {
  const ToolRun run = runSolve({"--depth=2"},
                               "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8 16\n"
                               "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8\n"
                               "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8 12\n"
                               "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8 16 up\n"
                               "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8 16\n");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(lines(run.out), (std::vector<std::string>{"up", "up"}));
  EXPECT_EQ(lines(run.err),
            (std::vector<std::string>{"error: line 2: expected 16 numbers, found 15 fields",
                                      "error: line 3: value 12 is not 0 or a power of two from 2 to 4194304",
                                      "error: line 4: expected 16 numbers, found 17 fields"}));
}

// Covers both sides of the range 1 to 8, a missing value, a word, a negative number in the joined
// form, an unknown option and a stray argument.
TEST(BoardToolsTest, SolveRefusesBadArgumentsWithUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--depth", "0"}, {"--depth", "9"}, {"--depth"}, {"--depth", "two"}, {"--depth=-1"}, {"--games", "3"}, {"3"},
  };
  for (const auto& args : cases) {
    // The board is a good one, so an empty output shows that the arguments were refused before any
    // input was answered.
    const ToolRun run = runSolve(args, "0 0 0 0 0 0 0 0 0 0 0 0 2 4 8 16\n");
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_NE(run.err.find("usage: dancetiles solve"), std::string::npos) << args[0];
  }
}

// The two runs also spell their options differently, as separate words and joined with "=", and
// must still agree.
TEST(BoardToolsTest, AutoplayPlaysTheSameGamesWhateverTheThreads) {
  const ToolRun one = runAutoplay({"--games", "6", "--seed", "7", "--threads", "1"});
  const ToolRun three = runAutoplay({"--games=6", "--seed=7", "--threads=3"});
  ASSERT_EQ(one.code, 0);
  ASSERT_EQ(three.code, 0);
  // The error stream is a string stream, not standard error, so no progress line may appear.
  EXPECT_EQ(one.err, "");
  const std::vector<std::string> a = lines(one.out);
  const std::vector<std::string> b = lines(three.out);
  // Asserted rather than expected, because the code below indexes up to a[9].
  ASSERT_EQ(a.size(), 10u);  // six games and four summary lines
  ASSERT_EQ(b.size(), 10u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(a[i], b[i]);
    // rfind with position 0 can match only at the start, so a result of 0 means the line has this
    // prefix.
    EXPECT_EQ(a[i].rfind("game " + std::to_string(i + 1) + " score ", 0), 0u) << a[i];
  }
  // Everything but the speed line, which measures time.
  EXPECT_EQ(a[7], b[7]);
  EXPECT_EQ(a[8], b[8]);
  // Checked by itself and not against b[6], which names 3 threads. Depth 1 is the default, as no
  // --depth was given.
  EXPECT_EQ(a[6], "summary games 6 depth 1 seed 7 threads 1");
  EXPECT_EQ(a[8].rfind("reached 1024 ", 0), 0u) << a[8];
  EXPECT_EQ(a[9].rfind("moves ", 0), 0u) << a[9];
  // Another seed plays other games.
  const ToolRun other = runAutoplay({"--games", "6", "--seed", "8"});
  // Two games are joined, so a single game that happens to end alike under both seeds does not
  // fail the test.
  EXPECT_NE(lines(other.out)[0] + lines(other.out)[1], a[0] + a[1]);
}

TEST(BoardToolsTest, AutoplayGamesEndTheWayTheTurnLoopEndsThem) {
  const ToolRun run = runAutoplay({"--games", "3", "--seed", "11"});
  ASSERT_EQ(run.code, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    std::istringstream fields(lines(run.out)[i]);
    std::string game, scoreWord, highestWord, movesWord;
    int number = 0, score = 0, highest = 0, moves = 0;
    // A line alternates words and numbers; the words are read only to step over them.
    fields >> game >> number >> scoreWord >> score >> highestWord >> highest >> movesWord >> moves;
    EXPECT_EQ(number, static_cast<int>(i) + 1);
    EXPECT_GE(highest, 64);  // a game lasts until the board is full and stuck
    // Zero for a power of two: 64 & 63 is 0, while 96 & 95 is 64. Zero itself would pass too, but
    // the check above excludes it.
    EXPECT_EQ(highest & (highest - 1), 0);
    EXPECT_GT(moves, 20);
    // Each merge scores the new tile, so a large tile costs more than its own value: a 64 built
    // from sixteen 4s scores 8*8 + 4*16 + 2*32 + 64 = 256.
    EXPECT_GT(score, highest);
  }
}

TEST(BoardToolsTest, AutoplayRefusesBadArgumentsWithUsage) {
  // 4294967296 is 2^32, one more than an unsigned 32-bit seed can hold.
  const std::vector<std::vector<std::string>> cases = {
      {"--games", "0"}, {"--games"}, {"--depth", "9"}, {"--seed", "-1"}, {"--seed", "4294967296"},
      {"--threads", "0"}, {"--bogus", "1"}, {"extra"},
  };
  for (const auto& args : cases) {
    const ToolRun run = runAutoplay(args);
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_NE(run.err.find("usage: dancetiles autoplay"), std::string::npos) << args[0];
  }
}

}  // namespace
}  // namespace game
