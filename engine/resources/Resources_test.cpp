#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/TempFolder_test.h"
#include "engine/resources/AssetsOverride_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::AssetsOverride;
using testing_support::TempFolder;

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ResourcesTest, TheVariableWinsThenTheSourceTreeThenTheInstalledCopy) {
  TempFolder tree;
  const std::string source = tree.path().string();
  const std::string bin = "/opt/dancetiles/bin";
  EXPECT_EQ(findAssetsFolder("/my/assets/", source, bin), "/my/assets");
  EXPECT_EQ(findAssetsFolder("", source, bin), source) << "an empty variable counts as unset";
  EXPECT_EQ(findAssetsFolder(nullptr, source, bin), source);
  EXPECT_EQ(findAssetsFolder(nullptr, source + "/gone", bin), "/opt/dancetiles/share/dancetiles/assets");
}

TEST(ResourcesTest, NamesResolveInsideTheFolderWithOrWithoutAnExtension) {
  TempFolder folder;
  AssetsOverride assets(folder.path().string());
  writeFile(folder.path() / "Data" / "Localization.csv", "key,en\n");
  writeFile(folder.path() / "Sounds" / "click.wav", "RIFF");
  EXPECT_EQ(resolveResource("Data/Localization.csv"), (folder.path() / "Data" / "Localization.csv").string());
  EXPECT_EQ(resolveResource("Data/Localization"), (folder.path() / "Data" / "Localization.csv").string());
  EXPECT_EQ(resolveResource("Sounds/click.wav"), (folder.path() / "Sounds" / "click.wav").string());
  EXPECT_EQ(resolveResource("Data/Missing.json"), "");
  EXPECT_EQ(resolveResource("../outside.txt"), "") << "names stay inside the assets folder";
  auto text = loadResourceBytes("Data/Localization");
  ASSERT_TRUE(text.isOk()) << text.message();
  EXPECT_EQ(*text, "key,en\n");
}

TEST(ResourcesTest, AMissingFileOrAFolderInItsPlaceIsAnErrorNamingTheResource) {
  TempFolder folder;
  AssetsOverride assets(folder.path().string());
  fs::create_directories(folder.path() / "Data" / "Folder.json");
  for (const char* name : {"Data/Nothing.json", "Data/Folder.json"}) {
    auto text = loadResourceBytes(name);
    ASSERT_FALSE(text.isOk()) << name;
    EXPECT_NE(text.message().find(name), std::string::npos) << text.message();
    EXPECT_NE(text.message().find(folder.path().string()), std::string::npos) << text.message();
  }
}

}  // namespace
}  // namespace engine
