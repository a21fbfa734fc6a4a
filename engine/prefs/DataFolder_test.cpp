/*
 * Checks where DataFolder places the player's folder and what create does on a real disk. The
 * location cases run from a table with a made-up environment, so they depend on neither the
 * machine's variables nor its folders. The creation tests work inside a TempFolder, and the last
 * test compares the default constructor with the real process environment.
 */
#include "engine/prefs/DataFolder.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/TempFolder_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::writeBytes;

// Stands in for the process environment. The map is moved into the function, so it outlives the
// call, and a name that is not in it reads as unset, which differs from one set to an empty
// string.
DataFolder::Environment environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

struct LocationCase {
  const char* name;
  std::map<std::string, std::string> variables;
  const char* overrideFolder;  // nullptr: no --data-dir
  const char* expected;        // nullptr: no folder can be told
};

class DataFolderLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(DataFolderLocation, FollowsTheOverrideThenXdgThenHome) {
  const LocationCase& c = GetParam();
  DataFolder folder(environment(c.variables));
  if (c.overrideFolder) folder.setOverride(c.overrideFolder);
  const Result<fs::path> path = folder.path();
  if (!c.expected) {
    ASSERT_FALSE(path);
    // The error has to tell the player which option helps.
    EXPECT_NE(path.message().find("--data-dir"), std::string::npos) << path.message();
    return;
  }
  ASSERT_TRUE(path) << path.message();
  EXPECT_EQ(*path, fs::path(c.expected));
}

// An empty or relative XDG_DATA_HOME falls through to HOME, and a relative HOME alone gives an
// error. The override is used as it stands, without the dancetiles folder added. The last argument
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderLocation,
    testing::Values(
        LocationCase{"xdg", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, nullptr,
                     "/x/data/dancetiles"},
        LocationCase{"home", {{"HOME", "/home/p"}}, nullptr, "/home/p/.local/share/dancetiles"},
        LocationCase{"empty_xdg", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, nullptr,
                     "/home/p/.local/share/dancetiles"},
        LocationCase{"relative_xdg", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}}, nullptr,
                     "/home/p/.local/share/dancetiles"},
        LocationCase{"override", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/tmp/d",
                     "/tmp/d"},
        LocationCase{"override_without_home", {}, "/tmp/d", "/tmp/d"},
        LocationCase{"nothing_set", {}, nullptr, nullptr},
        LocationCase{"relative_home", {{"HOME", "home"}}, nullptr, nullptr}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// The empty environment shows that an override needs no variables at all.
TEST(DataFolder, ARelativeOverrideIsTakenFromTheCurrentFolder) {
  DataFolder folder(environment({}));
  folder.setOverride("save/here");
  const Result<fs::path> path = folder.path();
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, fs::current_path() / "save/here");
}

TEST(DataFolder, IsCreatedOnDemandWithItsParents) {
  TempFolder temp;
  // Neither a nor b exists yet, so create has to make three levels.
  DataFolder folder(environment({{"XDG_DATA_HOME", (temp.path() / "a" / "b").string()}}));
  const fs::path expected = temp.path() / "a" / "b" / "dancetiles";
  ASSERT_EQ(folder.path().value(), expected);
  EXPECT_FALSE(fs::exists(expected)) << "asking where it is creates nothing";
  for (int attempt = 0; attempt < 2; ++attempt) {  // the second finds it there
    const Result<fs::path> created = folder.create();
    ASSERT_TRUE(created) << created.message();
    EXPECT_EQ(*created, expected);
    EXPECT_TRUE(fs::is_directory(expected));
  }
}

// Root may create folders anywhere, so the failures come from regular files in the way.
TEST(DataFolder, CreationFailuresNameTheFolder) {
  TempFolder temp;
  writeBytes(temp.path() / "plain", "a file");
  // The first target has a regular file as its parent, so creating it fails; the second is itself
  // a regular file. Both must give an error that names the target.
  for (const fs::path& target : {temp.path() / "plain" / "data", temp.path() / "plain"}) {
    SCOPED_TRACE(target.string());
    DataFolder folder(environment({}));
    folder.setOverride(target);
    const Result<fs::path> created = folder.create();
    ASSERT_FALSE(created);
    EXPECT_NE(created.message().find(target.string()), std::string::npos) << created.message();
  }
}

// The expected folder is worked out from the same variables by the same order of choice, so the
// test holds whatever the machine has set, including nothing.
TEST(DataFolder, TheDefaultReadsTheProcessEnvironment) {
  DataFolder folder;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const Result<fs::path> path = folder.path();
  // An empty string is not an absolute path, so an empty variable moves on to the next branch just
  // like an unset one.
  if (xdg && fs::path(xdg).is_absolute()) {
    EXPECT_EQ(path.value(), fs::path(xdg) / "dancetiles");
  } else if (home && fs::path(home).is_absolute()) {
    EXPECT_EQ(path.value(), fs::path(home) / ".local/share/dancetiles");
  } else {
    EXPECT_FALSE(path);
  }
}

}  // namespace
}  // namespace engine
