// The game is killed at random moments while it plays and saves; every next start must load a
// valid record holding the last saved turn or the one before it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/progression/UserData.h"
#include "support/BoardSceneFixture.h"

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child spawnGame(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // A child outlives no test: when the test process ends, however it ends, so does the child.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(pipeFds[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    close(pipeFds[0]);
    std::vector<char*> argv;
    std::string binary = DT_GAME_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// Reads "turn DAY MOVE" lines from the game's output, keeping a partial line for the next call.
class TurnReader {
 public:
  explicit TurnReader(int fd) : mFd(fd) {}
  // Lines until `turns` more have arrived, or the output ends.
  std::vector<std::pair<int, int>> read(int turns) {
    std::vector<std::pair<int, int>> seen;
    char chunk[4096];
    while (static_cast<int>(seen.size()) < turns) {
      pollfd p{mFd, POLLIN, 0};
      if (poll(&p, 1, 120000) <= 0) break;  // a loaded machine starts the game slowly
      const ssize_t n = ::read(mFd, chunk, sizeof chunk);
      if (n <= 0) break;
      mBuffer.append(chunk, static_cast<size_t>(n));
      size_t eol;
      while ((eol = mBuffer.find('\n')) != std::string::npos) {
        std::istringstream line(mBuffer.substr(0, eol));
        mBuffer.erase(0, eol + 1);
        std::string word;
        int day = 0, move = 0;
        if (line >> word >> day >> move && word == "turn") seen.emplace_back(day, move);
      }
    }
    return seen;
  }

 private:
  int mFd;
  std::string mBuffer;
};

std::string runToEnd(const std::vector<std::string>& args) {
  Child c = spawnGame(args);
  std::string out;
  char chunk[4096];
  ssize_t n;
  while ((n = read(c.out, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  close(c.out);
  int status = 0;
  waitpid(c.pid, &status, 0);
  return out;
}

TEST(KillDuringSaveTest, EveryRestartFindsTheLastTurnOrTheOneBefore) {
  test::TempFolder folder;
  const std::string dir = folder.path().string();
  std::mt19937 random(2024);
  // What the device held when the round started: the turn "before" the first one it prints.
  std::pair<int, int> startedFrom{1, 0};
  for (int round = 0; round < 12; ++round) {
    Child c = spawnGame({"--headless", "--realtime", "--data-dir", dir, "--frames", "0", "--play", std::to_string(round)});
    ASSERT_GT(c.pid, 0);
    const int wanted = std::uniform_int_distribution<int>(1, 40)(random);
    TurnReader reader(c.out);
    auto turns = reader.read(wanted);
    turns.insert(turns.begin(), startedFrom);
    // Somewhere inside the next turn's work: the write of the turn just printed may be on its way.
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(random)));
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    // The game went on playing while we slept: what it printed up to the kill is still in the pipe.
    for (auto& t : reader.read(1 << 30)) turns.push_back(t);
    close(c.out);
    ASSERT_GE(turns.size(), 2u) << "round " << round << ": the game printed no turn";

    const std::string text = runToEnd({"--headless", "--data-dir", dir, "--print-record"});
    auto record = game::UserData::fromJson(text);
    ASSERT_TRUE(record.isOk()) << "round " << round << ": " << text;
    EXPECT_TRUE(record->IsValidate()) << "round " << round;
    const std::pair<int, int> loaded{record->day, record->move};
    const auto last = turns.back();
    const bool lastOrBefore = loaded == last || loaded == turns[turns.size() - 2];
    // The next turn may have been written in the instant between its hand-over and its line.
    // (a turn, or the save of a new game, which starts the next day at the same move).
    const bool next = (loaded.first == last.first && loaded.second == last.second + 1) ||
                      (loaded.first == last.first + 1 && loaded.second == last.second);
    EXPECT_TRUE(lastOrBefore || next) << "round " << round << ": loaded day " << loaded.first << " move "
                                       << loaded.second << ", last printed day " << last.first << " move "
                                       << last.second;
    startedFrom = loaded;
  }
}

TEST(KillDuringSaveTest, ANewPlayersPrintedRecordPassesItsOwnCheck) {
  test::TempFolder folder;
  const std::string text = runToEnd({"--headless", "--data-dir", folder.path().string(), "--print-record"});
  auto record = game::UserData::fromJson(text);
  ASSERT_TRUE(record.isOk()) << text;
  ASSERT_FALSE(record->myRemixes.empty());
  EXPECT_TRUE(record->myRemixes[0]) << "the first remix is granted at the start";
  EXPECT_TRUE(record->IsValidate()) << "and the checksum covers it";
}

}  // namespace
