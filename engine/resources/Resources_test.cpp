/*
 * Covers the choice of the assets folder and the lookup and reading of resources in it. The rule
 * for the folder is tested as a pure function of its inputs, then once with the real program and
 * its build folder. The other tests point the variable at a temporary folder; this works within
 * one process because the variable is read again on each call.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/prefs/TempFolder_test.h"
#include "engine/resources/AssetsOverride_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::AssetsOverride;
using testing_support::TempFolder;

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before a test reads it.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ResourcesTest, TheVariableWinsElseTheShareFolderBesideTheProgram) {
  struct Case {
    const char* variable;
    std::string binary;
    std::string expected;
  };
  const Case cases[] = {
      {"/my/assets/", "/usr/games", "/my/assets"},
      {"", "/usr/games", "/usr/share/dancetiles"},  // an empty variable counts as unset
      {nullptr, "/usr/games", "/usr/share/dancetiles"},
      {nullptr, "/usr/bin/", "/usr/share/dancetiles"},
      {nullptr, "/tmp/root/usr/games", "/tmp/root/usr/share/dancetiles"},  // an unpacked package
      {nullptr, "/home/me/dancetiles/build/app", "/home/me/dancetiles/build/share/dancetiles"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findAssetsFolder(c.variable, c.binary), c.expected) << (c.variable ? c.variable : "unset") << " " << c.binary;
  }
}

// This test program runs from the build tree: the same rule must land on the source tree's
// assets through the link the build puts beside it.
TEST(ResourcesTest, ProgramsRunFromTheBuildFindTheSourceTreesAssets) {
  // A variable set from outside would take the place of the rule under test.
  if (std::getenv("DANCETILES_ASSETS")) GTEST_SKIP() << "DANCETILES_ASSETS is set";
  ASSERT_TRUE(checkAssetsFolder().isOk()) << checkAssetsFolder().message();
  std::error_code ec;
  // equivalent() compares the folders themselves and not their spelling, so a path through the
  // link matches the real folder.
  EXPECT_TRUE(fs::equivalent(assetsFolder(), fs::path(DT_TEST_SOURCE_DIR) / "assets", ec))
      << assetsFolder() << " is not the source tree's assets folder";
  EXPECT_FALSE(resolveResource("Data/Localization").empty());
}

TEST(ResourcesTest, AMissingAssetsFolderIsAnErrorNamingIt) {
  TempFolder folder;
  const std::string gone = (folder.path() / "usr" / "share" / "dancetiles").string();
  // Declared after `folder`, so it is destroyed first and the earlier setting is back before the
  // TempFolder goes.
  AssetsOverride assets(gone);
  auto status = checkAssetsFolder();
  ASSERT_FALSE(status.isOk());
  EXPECT_NE(status.message().find(gone), std::string::npos) << status.message();
  // Creating the same folder turns the error into ok, which shows that the answer is not
  // remembered from the first check.
  fs::create_directories(gone);
  EXPECT_TRUE(checkAssetsFolder().isOk());
}

TEST(ResourcesTest, NamesResolveInsideTheFolderWithOrWithoutAnExtension) {
  TempFolder folder;
  AssetsOverride assets(folder.path().string());
  writeFile(folder.path() / "Data" / "Localization.csv", "key,en\n");
  writeFile(folder.path() / "Sounds" / "click.wav", "RIFF");
  EXPECT_EQ(resolveResource("Data/Localization.csv"), (folder.path() / "Data" / "Localization.csv").string());
  // There is no file named just "Localization", so the search by stem finds the .csv.
  EXPECT_EQ(resolveResource("Data/Localization"), (folder.path() / "Data" / "Localization.csv").string());
  EXPECT_EQ(resolveResource("Sounds/click.wav"), (folder.path() / "Sounds" / "click.wav").string());
  EXPECT_EQ(resolveResource("Data/Missing.json"), "");
  // Refused for its ".." before the disk is looked at, so the result is the same whether or not
  // such a file exists.
  EXPECT_EQ(resolveResource("../outside.txt"), "") << "names stay inside the assets folder";
  auto text = loadResourceBytes("Data/Localization");
  ASSERT_TRUE(text.isOk()) << text.message();
  EXPECT_EQ(*text, "key,en\n");
}

TEST(ResourcesTest, AMissingFileOrAFolderInItsPlaceIsAnErrorNamingTheResource) {
  TempFolder folder;
  AssetsOverride assets(folder.path().string());
  // A folder with a file's name is not a regular file, and its extension rules out the search by
  // stem, so it fails in the same way as a missing file.
  fs::create_directories(folder.path() / "Data" / "Folder.json");
  for (const char* name : {"Data/Nothing.json", "Data/Folder.json"}) {
    auto text = loadResourceBytes(name);
    ASSERT_FALSE(text.isOk()) << name;
    EXPECT_NE(text.message().find(name), std::string::npos) << text.message();
    // Naming the folder as well shows where the search took place, which matters when the variable
    // points somewhere unexpected.
    EXPECT_NE(text.message().find(folder.path().string()), std::string::npos) << text.message();
  }
}

}  // namespace
}  // namespace engine
