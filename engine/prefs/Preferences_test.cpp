/*
 * Runs the preferences store against real files in a temporary folder and checks what it keeps,
 * logs and leaves on disk. A restart is imitated by destroying one store and opening another on
 * the same folder. Because save() only hands a snapshot to the writer thread, a test waits through
 * flush() or the store's destructor before it looks at the bytes. Damage and write failures are
 * staged by putting raw bytes, a folder or a plain file where the store expects something else,
 * and the captured log shows what was reported.
 */
#include "engine/prefs/Preferences.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"
#include "engine/prefs/PrefsFormat.h"
#include "engine/prefs/TempFolder_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::sampleRecord;
using testing_support::TempFolder;
using testing_support::writeBytes;
using namespace std::string_literals;

class PreferencesTest : public testing::Test {
 protected:
  fs::path file() const { return mFolder.path() / Preferences::kFileName; }
  // A store over the test folder, opened; the open must succeed.
  std::unique_ptr<Preferences> reopen() {
    // Held by pointer because the store can be neither copied nor moved. A failed open is an
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    auto prefs = std::make_unique<Preferences>(mFolder.path());
    const Status opened = prefs->open();
    EXPECT_TRUE(opened) << opened.message();
    return prefs;
  }

  // A member of the fixture, so it outlives the stores local to a test body, whose destructors may
  // still be writing here.
  TempFolder mFolder;
};

TEST_F(PreferencesTest, EveryTypeSurvivesARestart) {
  const std::string record = sampleRecord(7);
  // The space after \x7f matters: a hex escape takes every hex digit that follows, so the "e" of
  // "end" would be swallowed without it.
  const std::string awkward = "tab\there\nnew line, \\backslash\\, \xed\x83\x80\xec\x9d\xbc, \x01\x1f\x7f end";
  {
    auto prefs = reopen();
    prefs->setString("UserData", record);
    prefs->setInt("HiScore", 131072);
    // Differs from the key above only in case, so the two must stay separate entries.
    prefs->setInt("hiscore", -5);
    prefs->setFloat("volume", 0.3f);
    prefs->setString("awkward key\n", awkward);
    prefs->save();
    // Checked before the restart, so a failed write shows up here with its message rather than as
    // missing keys below.
    const Status flushed = prefs->flush();
    ASSERT_TRUE(flushed) << flushed.message();
  }
  auto prefs = reopen();
  EXPECT_EQ(prefs->getString("UserData"), record);
  EXPECT_EQ(prefs->getInt("HiScore"), 131072);
  EXPECT_EQ(prefs->getInt("hiscore"), -5);
  // Compared exactly: 0.3f has no finite binary form, so the stored text must carry enough digits
  // to give back the same float.
  EXPECT_EQ(prefs->getFloat("volume"), 0.3f);
  EXPECT_EQ(prefs->getString("awkward key\n"), awkward);
  EXPECT_TRUE(prefs->damagedCopy().empty());
}

TEST_F(PreferencesTest, AKeyOfAnotherTypeReadsAsTheDefault) {
  // Not opened and not saved: getters and setters work on memory alone.
  Preferences prefs(mFolder.path());
  prefs.setInt("n", 3);
  // The stored 3 is not converted to 3.0f; a type mismatch yields the caller's 1.5f.
  EXPECT_EQ(prefs.getFloat("n", 1.5f), 1.5f);
  EXPECT_EQ(prefs.getString("n", "none"), "none");
  EXPECT_EQ(prefs.getInt("n", 9), 3);
  prefs.setString("n", "text");  // a set replaces the type too
  EXPECT_EQ(prefs.getInt("n", 9), 9);
  EXPECT_EQ(prefs.getString("n"), "text");
  EXPECT_TRUE(prefs.hasKey("n"));
  EXPECT_FALSE(prefs.hasKey("m"));
  EXPECT_EQ(prefs.getInt("m", 4), 4);
}

TEST_F(PreferencesTest, DeletionsReachTheFile) {
  {
    auto prefs = reopen();
    prefs->setInt("a", 1);
    prefs->setInt("b", 2);
    prefs->setInt("c", 3);
    prefs->deleteKey("b");
    // Deleting an absent key must do nothing.
    prefs->deleteKey("never there");
    prefs->save();
  }
  {
    auto prefs = reopen();
    EXPECT_TRUE(prefs->hasKey("a"));
    EXPECT_FALSE(prefs->hasKey("b"));
    EXPECT_TRUE(prefs->hasKey("c"));
    prefs->deleteAll();
    EXPECT_FALSE(prefs->hasKey("a"));
    prefs->save();
  }
  // Saving an empty store still writes a file, one that holds only what formatPrefs gives for no
  // keys.
  EXPECT_EQ(readBytes(file()), formatPrefs({}));
}

// A missing file differs from an empty one: the first yields no text to parse and no error, the
// second counts as damaged (the "empty" case below).
TEST_F(PreferencesTest, AMissingFileIsEmptyAndNothingIsReported) {
  LogCapture log;
  auto prefs = reopen();
  EXPECT_FALSE(prefs->hasKey("UserData"));
  EXPECT_TRUE(prefs->damagedCopy().empty());
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  EXPECT_FALSE(fs::exists(file()));  // opening writes nothing
}

TEST_F(PreferencesTest, ChangesWithoutASaveStayInMemory) {
  {
    auto prefs = reopen();
    prefs->setInt("kept", 1);
    prefs->save();
    // save() has already turned the values into text, so this change is not in the snapshot, and
    // the destructor flushes only snapshots handed over.
    prefs->setInt("dropped", 2);
  }
  auto prefs = reopen();
  EXPECT_TRUE(prefs->hasKey("kept"));
  EXPECT_FALSE(prefs->hasKey("dropped"));
}

// Each save waits for the one before it to finish, so the 200 snapshots reach the disk in order
// and the last, number 199, remains.
TEST_F(PreferencesTest, TheLatestSnapshotWins) {
  auto prefs = reopen();
  for (int i = 0; i < 200; ++i) {
    prefs->setString("UserData", sampleRecord(i));
    prefs->setInt("HiScore", i);
    prefs->save();
  }
  ASSERT_TRUE(prefs->flush());
  PrefMap expected;
  expected["UserData"] = sampleRecord(199);
  expected["HiScore"] = 199;
  EXPECT_EQ(readBytes(file()), formatPrefs(expected));
}

TEST_F(PreferencesTest, TheDestructorWaitsForTheLastSave) {
  {
    auto prefs = reopen();
    prefs->setString("UserData", sampleRecord(3));
    prefs->save();
  }
  EXPECT_EQ(reopen()->getString("UserData"), sampleRecord(3));
}

// One damaged input. The name becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores; readable lists exactly the keys that must be recovered.
struct DamagedFile {
  const char* name;
  std::string bytes;
  PrefMap readable;
};

class PreferencesDamage : public PreferencesTest,
                          public testing::WithParamInterface<DamagedFile> {};

TEST_P(PreferencesDamage, IsKeptAsideReportedOnceAndItsReadableKeysKept) {
  const DamagedFile& c = GetParam();
  writeBytes(file(), c.bytes);
  LogCapture log;
  auto prefs = reopen();

  const fs::path aside = prefs->damagedCopy();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), mFolder.path());
  // rfind with position 0 tests for a prefix; the rest of the name depends on the clock.
  EXPECT_EQ(aside.filename().string().rfind("prefs.txt.damaged-", 0), 0u) << aside;
  EXPECT_EQ(readBytes(aside), c.bytes);

  // One line must name both the damaged file and its copy, which the next two checks confirm.
  ASSERT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_EQ(log.count(LogLevel::Error, file().string()), 1);
  EXPECT_EQ(log.count(LogLevel::Error, aside.string()), 1);

  for (const auto& [key, value] : c.readable) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(prefs->hasKey(key));
  }
  // The recovered keys are written to a whole file at once.
  ASSERT_TRUE(prefs->flush());
  const PrefsParseResult onDisk = parsePrefs(readBytes(file()));
  EXPECT_FALSE(onDisk.damaged()) << onDisk.firstProblem;
  // Whole-map equality checks the values, which the loop above does not, and rules out extra keys.
  EXPECT_EQ(onDisk.values, c.readable);
}

const std::string kHead = "dancetiles-preferences 1\n";

// Damage costs only the lines it touches: in edited_by_hand "lots" is no integer, so HiScore is
// lost while its neighbours stay. In binary_junk the s suffix keeps the bytes after the first NUL,
// and the literal is split after \x7f because "E" is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesDamage,
    testing::Values(
        DamagedFile{"empty", "", {}},
        DamagedFile{"cut_short", kHead + "i HiScore 2048\ns UserData {\"day\":3,\"mo", {{"HiScore", 2048}}},
        DamagedFile{"bad_escape", kHead + "s UserData \\q{}\ni HiScore 64\nend\n", {{"HiScore", 64}}},
        DamagedFile{"binary_junk", "\x7f" "ELF\x02\x01\x01\0\0\0\n\xff\xfe\xfd\ni hiscore 8\n"s,
                    {{"hiscore", 8}}},
        DamagedFile{"edited_by_hand",
                    kHead + "s UserData {\"day\":1}\ni HiScore lots\nf volume 0.5\nend\n",
                    {{"UserData", "{\"day\":1}"s}, {"volume", 0.5f}}}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ASecondDamagedOpenKeepsTheFirstAsideCopy) {
  LogCapture log;
  writeBytes(file(), "first damage");
  // The temporary store dies at the end of this statement, after its save of the recovered keys is
  // done. If it lived on, that write could replace the second damage written next.
  const fs::path firstAside = reopen()->damagedCopy();
  writeBytes(file(), "second damage");
  const fs::path secondAside = reopen()->damagedCopy();
  ASSERT_FALSE(firstAside.empty());
  ASSERT_FALSE(secondAside.empty());
  // Two opens within one second produce the same time stamp; setAside then finds the name taken
  // and appends "-2".
  EXPECT_NE(firstAside, secondAside);
  EXPECT_EQ(readBytes(firstAside), "first damage");
  EXPECT_EQ(readBytes(secondAside), "second damage");
}

TEST_F(PreferencesTest, SettingAsideNeverReplacesAnExistingFile) {
  const fs::path damaged = mFolder.path() / "prefs.txt";
  const fs::path taken = mFolder.path() / "prefs.txt.damaged-X";
  writeBytes(taken, "older copy");
  writeBytes(mFolder.path() / "prefs.txt.damaged-X-2", "another older copy");
  writeBytes(damaged, "newer copy");
  Result<fs::path> moved = DurableFile::setAside(damaged, ".damaged-X");
  ASSERT_TRUE(moved) << moved.message();
  // Attempt 1 finds "-X" taken, attempt 2 finds "-X-2" taken, and attempt 3 succeeds.
  EXPECT_EQ(*moved, mFolder.path() / "prefs.txt.damaged-X-3");
  EXPECT_EQ(readBytes(*moved), "newer copy");
  EXPECT_EQ(readBytes(taken), "older copy");
  EXPECT_FALSE(fs::exists(damaged));
}

// Root may write anywhere, so the folder is made impossible rather than read-only: a regular
// file takes its place.
TEST_F(PreferencesTest, FlushReportsAFailedWriteAndTheNextAttemptRetries) {
  const fs::path folder = mFolder.path() / "data";
  fs::create_directory(folder);
  Preferences prefs(folder);
  ASSERT_TRUE(prefs.open());
  prefs.setInt("HiScore", 1);
  prefs.save();
  ASSERT_TRUE(prefs.flush());

  fs::remove_all(folder);
  writeBytes(folder, "a file where the folder was");
  LogCapture log;
  prefs.setInt("HiScore", 2);
  prefs.save();
  const Status failed = prefs.flush();
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.message().find(folder.string()), std::string::npos) << failed.message();
  // At least one, not exactly one: if the write fails before flush() is called, flush() tries it
  // again and a second line is logged.
  EXPECT_GE(log.count(LogLevel::Error, "save failed"), 1);
  EXPECT_FALSE(prefs.flush()) << "a failure must not turn into success without a good write";

  fs::remove(folder);
  fs::create_directory(folder);
  // No new save is made here; flush() hands the kept text, with HiScore 2, back to the writer.
  EXPECT_TRUE(prefs.flush()) << "flush writes the snapshot whose write had failed";
  PrefMap expected;
  expected["HiScore"] = 2;
  EXPECT_EQ(readBytes(folder / Preferences::kFileName), formatPrefs(expected));
}

TEST_F(PreferencesTest, FlushReportsAMissingFolder) {
  const fs::path folder = mFolder.path() / "gone";
  fs::create_directory(folder);
  LogCapture log;  // outlives the store, whose destructor reports the unsaved contents
  Preferences prefs(folder);
  ASSERT_TRUE(prefs.open());
  fs::remove_all(folder);
  prefs.setString("UserData", sampleRecord(1));
  prefs.save();
  // Creating the temp file fails because its folder is gone.
  EXPECT_FALSE(prefs.flush());
  EXPECT_GE(log.count(LogLevel::Error, "save failed"), 1);
  EXPECT_FALSE(fs::exists(folder)) << "the store does not create its folder";
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  fs::create_directory(file());  // something unreadable as a file stands in its place
  LogCapture log;
  Preferences prefs(mFolder.path());
  const Status opened = prefs.open();
  EXPECT_FALSE(opened);
  // Counted before the save below, whose failure line repeats the reason and so names the file
  // again.
  EXPECT_EQ(log.count(LogLevel::Error, file().string()), 1);
  prefs.setInt("HiScore", 4);
  prefs.save();
  // The failed open left a block in place, so the writer reports that reason without trying to
  // replace the file.
  EXPECT_FALSE(prefs.flush());
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(PreferencesTest, AFolderUnderARegularFileHoldsNothingAndCannotBeSavedTo) {
  writeBytes(mFolder.path() / "plain", "not a folder");
  LogCapture log;
  Preferences prefs(mFolder.path() / "plain" / "data");
  // A path that runs through a regular file counts as a missing file, so opening succeeds and sets
  // no block; the trouble appears only when a write is tried.
  EXPECT_TRUE(prefs.open());
  prefs.setInt("HiScore", 4);
  prefs.save();
  EXPECT_FALSE(prefs.flush());
  EXPECT_GE(log.count(LogLevel::Error, "save failed"), 1);
  EXPECT_EQ(readBytes(mFolder.path() / "plain"), "not a folder");
}

}  // namespace
}  // namespace engine
