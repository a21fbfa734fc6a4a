// The game may be killed at any moment while it saves after a turn. A child process saves two
// known contents in turn as fast as it can and is killed with SIGKILL at random moments; after
// every kill the file on disk must read whole and hold exactly one of the two.
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFormat.h"
#include "engine/prefs/TempFolder_test.h"

namespace engine {
namespace {

using testing_support::readBytes;
using testing_support::sampleRecord;
using testing_support::TempFolder;

// Two full contents that differ in every key, so a mixed or torn file cannot pass for either.
PrefMap contents(int which) {
  PrefMap values;
  values["UserData"] = sampleRecord(which == 0 ? 1000 : 2000);
  values["HiScore"] = which == 0 ? 2048 : 4096;
  values["hiscore"] = which == 0 ? 16 : 32;
  values["volume"] = which == 0 ? 0.25f : 0.75f;
  return values;
}

void store(Preferences& prefs, const PrefMap& values) {
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) prefs.setInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) prefs.setFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) prefs.setString(key, *s);
  }
}

// Runs in the child: never returns.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int readyFd) {
  setLogThreshold(LogLevel::Error);
  Preferences prefs(folder);
  if (!prefs.open() || !prefs.damagedCopy().empty()) _exit(3);
  const PrefMap both[2] = {contents(0), contents(1)};
  for (std::uint64_t i = 0;; ++i) {
    store(prefs, both[i % 2]);
    prefs.save();
    if (i == 1) {
      const char ready = 'r';
      if (::write(readyFd, &ready, 1) != 1) _exit(4);
    }
  }
}

TEST(PreferencesCrash, AKillAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  constexpr int kKills = 150;
  constexpr int kMaxDelayMicros = 4000;
  TempFolder folder;
  const std::filesystem::path file = folder.path() / Preferences::kFileName;
  const std::string texts[2] = {formatPrefs(contents(0)), formatPrefs(contents(1))};
  {
    Preferences prefs(folder.path());
    ASSERT_TRUE(prefs.open());
    store(prefs, contents(0));
    prefs.save();
    ASSERT_TRUE(prefs.flush());
  }

  const std::uint32_t seed = std::random_device{}();
  SCOPED_TRACE("delay seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);
  int seen[2] = {0, 0};
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      saveForever(folder.path(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the child stopped before saving, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    const std::string onDisk = readBytes(file);
    const int which = onDisk == texts[0] ? 0 : onDisk == texts[1] ? 1 : -1;
    ASSERT_NE(which, -1) << "after kill " << kill << " the file holds neither content:\n"
                         << onDisk.substr(0, 200);
    ++seen[which];
  }
  // The file really changed between kills; otherwise this test would prove nothing.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);

  LogCapture log;
  Preferences prefs(folder.path());
  EXPECT_TRUE(prefs.open());
  EXPECT_TRUE(prefs.damagedCopy().empty());
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine
