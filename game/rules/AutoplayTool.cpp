// `dancetiles autoplay`: headless games played by the solver with the board rules, for judging
// the solver's strength and speed.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "game/rules/Board.h"
#include "game/rules/BoardLines.h"
#include "game/rules/BoardTools.h"
#include "game/rules/Solver.h"

namespace game {

namespace {

// These defaults are repeated in the usage text and have to change together with it.
struct AutoplayOptions {
  long long games = 10;
  int depth = 1;
  std::uint32_t seed = 1;
  int threads = 1;
};

struct GameResult {
  int score = 0;
  int highest = 0;
  int moves = 0;
};

void autoplayUsage(std::ostream& stream) {
  stream << "usage: dancetiles autoplay [--games N] [--depth D] [--seed S] [--threads T]\n"
            "  N from 1 to 1000000 (default 10), D from 1 to 8 (default 1),\n"
            "  S from 0 to 4294967295 (default 1), T from 1 to 256 (default 1)\n";
}

// Parses the options; returns false (after a message on `err`) on a usage error.
bool parseOptions(const std::vector<std::string>& args, AutoplayOptions& options, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    const std::size_t equals = name.find('=');
    // Both `--depth=3` and `--depth 3` are accepted. `--seed=` yields an empty value, which
    // parseInteger rejects.
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, so `--games --depth 3`
      // fails with "--depth" as a bad number of games.
      value = args[++i];
    } else {
      err << "dancetiles autoplay: " << (name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument \"" + name + "\"")
          << '\n';
      return false;
    }
    // The range starts out empty (1 to 0), so an option added to the chain below must set `max`,
    // or each value given for it is refused.
    long long min = 1;
    long long max = 0;
    if (name == "--games") {
      max = 1000000;
    } else if (name == "--depth") {
      max = 8;
    } else if (name == "--seed") {
      min = 0;
      max = 4294967295LL;
    } else if (name == "--threads") {
      max = 256;
    } else {
      err << "dancetiles autoplay: unknown argument \"" << name << "\"\n";
      return false;
    }
    const engine::Result<long long> parsed = parseInteger(value, min, max);
    if (!parsed) {
      err << "dancetiles autoplay: " << name << ": " << parsed.message() << '\n';
      return false;
    }
    // The ranges above make these casts lossless. A repeated option overwrites the earlier one, so
    // the last value wins.
    if (name == "--games") options.games = *parsed;
    if (name == "--depth") options.depth = static_cast<int>(*parsed);
    if (name == "--seed") options.seed = static_cast<std::uint32_t>(*parsed);
    if (name == "--threads") options.threads = static_cast<int>(*parsed);
  }
  return true;
}

// Game i's generator seed: a 64-bit mix of the run's seed and the game's number, so every game
// is the same whichever thread plays it.
std::uint32_t gameSeed(std::uint32_t seed, long long game) {
  // The run's seed fills the high half and the game number the low half, so the pairs stay
  // distinct until the final cut to 32 bits, where two games may still end up with the same seed.
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint64_t>(game) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// Uses the solver's numbering, 0 to 3 for up, right, down, left. Each path ends in Board::moveUp,
// which counts the move before sliding, so a direction that changes nothing still adds to the
// game's moves.
bool playDirection(Board& board, int direction) {
  switch (direction) {
    case 0: return board.moveUp(0);
    case 1: return board.moveRight();
    case 2: return board.moveDown();
    default: return board.moveLeft();
  }
}

// One game as the turn loop plays it: a new board with two tiles, then the solver's direction,
// a new tile after every move that changed the board, until no move is left or the top tile
// reaches the finishing value.
GameResult playGame(std::uint32_t seed, int depth) {
  // A board draws from the shared generator unless told otherwise. The pointer has to be replaced
  // before the first tile, or games on different threads would draw from one sequence and stop
  // being repeatable. The generator is declared before the board that points to it and so outlives
  // it.
  engine::Random random;
  random.seed(seed);
  Board board;
  board.random = &random;
  board.resetGrid();
  board.generateRandomTile();
  board.generateRandomTile();
  while (!board.gameEnded() && !board.IsFinished(board.finishValue)) {
    const int direction = bestDirection(board.grid, depth);
    if (direction < 0) break;
    if (playDirection(board, direction)) board.generateRandomTile();
  }
  return {board.score, board.highestTile(board.grid), board.move};
}

std::string formatShare(long long count, long long total) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100.0 * static_cast<double>(count) / static_cast<double>(total));
  return text;
}

std::string formatNumber(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

void printSummary(const std::vector<GameResult>& results, const AutoplayOptions& options, double seconds,
                  std::ostream& out) {
  const auto games = static_cast<long long>(results.size());
  std::vector<int> scores;
  long long totalMoves = 0;
  double scoreSum = 0.0;
  int highest = 0;
  for (const GameResult& r : results) {
    scores.push_back(r.score);
    scoreSum += r.score;
    totalMoves += r.moves;
    highest = std::max(highest, r.highest);
  }
  std::sort(scores.begin(), scores.end());
  // Relies on the sort above and on at least one game. Five games take index 2; four games take
  // the mean of indices 1 and 2, added as doubles so that two large scores cannot overflow.
  const double median = games % 2 == 1 ? scores[static_cast<std::size_t>(games / 2)]
                                       : (static_cast<double>(scores[static_cast<std::size_t>(games / 2 - 1)]) +
                                          scores[static_cast<std::size_t>(games / 2)]) / 2.0;
  out << "summary games " << games << " depth " << options.depth << " seed " << options.seed << " threads "
      << options.threads << '\n';
  out << "score mean " << formatNumber(scoreSum / static_cast<double>(games)) << " median " << formatNumber(median)
      << '\n';
  out << "reached";
  // The 1024 column is printed even if no game got that far. A best tile of 4096 gives columns
  // 1024, 2048 and 4096, and a game that reached 4096 counts in all three.
  for (int tile = 1024; tile <= std::max(highest, 1024); tile *= 2) {
    const long long count =
        std::count_if(results.begin(), results.end(), [tile](const GameResult& r) { return r.highest >= tile; });
    out << ' ' << tile << ' ' << formatShare(count, games);
  }
  out << '\n';
  char rate[48];
  // The rate covers the moves of all threads over the run's wall time, not the speed of a single
  // thread.
  std::snprintf(rate, sizeof rate, "%.0f", seconds > 0 ? static_cast<double>(totalMoves) / seconds : 0.0);
  out << "moves " << totalMoves << " per second " << rate << '\n';
}

}  // namespace

int runAutoplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help is looked for before parsing, so it wins even next to invalid options.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      autoplayUsage(out);
      return 0;
    }
  }
  AutoplayOptions options;
  if (!parseOptions(args, options, err)) {
    autoplayUsage(err);
    return 2;
  }
  // The progress line rewrites itself with a carriage return, so it is shown only when `err` is
  // the real standard error and that is a terminal.
  const bool progress = &err == &std::cerr && isatty(STDERR_FILENO) != 0;

  // Sized once before the threads start: each game has its own slot, and the vectors never
  // reallocate while workers write to them.
  std::vector<GameResult> results(static_cast<std::size_t>(options.games));
  std::vector<char> done(results.size(), 0);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<long long> next{0};
  std::atomic<long long> completed{0};
  const auto start = std::chrono::steady_clock::now();
  auto worker = [&] {
    // The atomic increment hands each game number to exactly one worker. The game itself is played
    // outside the lock, so only storing its result is serialised.
    for (long long i = next++; i < options.games; i = next++) {
      const GameResult result = playGame(gameSeed(options.seed, i), options.depth);
      {
        // The result and its flag are set under the mutex the printing loop holds while testing
        // the flag, so the loop cannot miss a wake-up between its test and its sleep. It is the
        // only waiter, so notify_one is enough.
        const std::lock_guard<std::mutex> lock(mutex);
        results[static_cast<std::size_t>(i)] = result;
        done[static_cast<std::size_t>(i)] = 1;
      }
      ++completed;
      finished.notify_one();
    }
  };
  // Never more threads than games: `--games 3 --threads 8` starts three.
  const int threadCount = static_cast<int>(std::min<long long>(options.threads, options.games));
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) threads.emplace_back(worker);

  // Lines come out in game order as soon as every earlier game is done.
  long long printed = 0;
  while (printed < options.games) {
    GameResult result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // A later game finishing first also wakes this wait; the predicate puts it back to sleep
      // until the game at index `printed` is done. The result is copied out so that printing
      // happens without the lock.
      finished.wait(lock, [&] { return done[static_cast<std::size_t>(printed)] != 0; });
      result = results[static_cast<std::size_t>(printed)];
    }
    ++printed;
    out << "game " << printed << " score " << result.score << " highest " << result.highest << " moves "
        << result.moves << '\n';
    if (progress) {
      // Flushed first so that the game's line reaches the terminal before the progress text.
      out.flush();
      err << "\rplayed " << completed.load() << " of " << options.games << " games" << std::flush;
    }
  }
  // The workers hold references to this function's locals, so they must be joined before it
  // returns.
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (progress) err << '\n';
  printSummary(results, options, seconds, out);
  out.flush();
  return 0;
}

}  // namespace game
