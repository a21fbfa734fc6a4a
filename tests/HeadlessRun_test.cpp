// The game binary run headless as the README runs it: --frames and --play count the board's
// frames, not the start-up's, and a start-up that never reaches the board ends the run with a
// failure that says where it stopped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

struct GameRunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

GameRunResult runGame(const std::string& args) {
  test::TempFolder folder;
  const std::string command = std::string(DT_GAME_BINARY) + " --headless --data-dir '" + folder.path().string() + "' " + args + " 2>&1";
  GameRunResult run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

int countLines(const std::string& text, const std::string& start) {
  int n = 0;
  for (size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; ++at) ++n;
  return n + (text.rfind(start, 0) == 0 ? 1 : 0);
}

TEST(HeadlessRunTest, FramesAndPlayCountFromTheBoardsFirstFrame) {
  const GameRunResult frames = runGame("--frames 120");
  EXPECT_EQ(frames.exitCode, 0) << frames.output;
  EXPECT_NE(frames.output.find("board scene shown"), std::string::npos) << frames.output;

  const GameRunResult play = runGame("--play 7");
  EXPECT_EQ(play.exitCode, 0) << play.output;
  // 600 frames of the board: a turn every few frames.
  EXPECT_GT(countLines(play.output, "turn "), 20) << play.output;
}

TEST(HeadlessRunTest, AStartUpThatNeverReachesTheBoardFailsAndSaysWhere) {
  // Nothing listens on the discard port: the start-up's network check fails.
  const GameRunResult run = runGame("--server http://127.0.0.1:9 --frames 10");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.output.find("board scene shown"), std::string::npos);
  EXPECT_NE(run.output.find("dancetiles: the start-up ended before the board; it stopped at stage 1"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("last notice: Popup_Splash_InternetFail_Title"), std::string::npos) << run.output;
}

TEST(HeadlessRunTest, PrintTextsListsWhatTheBoardShowsInItsLanguage) {
  const GameRunResult korean = runGame("--frames 5 --print-texts --language Korean");
  EXPECT_EQ(korean.exitCode, 0) << korean.output;
  EXPECT_NE(korean.output.find("\n\xEC\x98\x81\xEC\x97\x85 1\xEC\x9D\xBC\xEC\xB0\xA8\n"), std::string::npos) << korean.output;  // the day, in Korean
  const GameRunResult english = runGame("--frames 5 --print-texts --language English");
  EXPECT_NE(english.output.find("\nDay 1\n"), std::string::npos) << english.output;
  EXPECT_EQ(english.output.find("\xEC\x98\x81\xEC\x97\x85"), std::string::npos);
}

}  // namespace
