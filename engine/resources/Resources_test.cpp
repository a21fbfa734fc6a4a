#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/TempFolder_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

Resources::Environment env(std::optional<std::string> assets) {
  return [assets](const char* name) -> std::optional<std::string> {
    return std::string(name) == Resources::kAssetsVariable ? assets : std::nullopt;
  };
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ResourcesTest, TheVariableWinsThenTheSourceTreeThenTheInstalledCopy) {
  TempFolder tree;
  const fs::path bin = "/opt/dancetiles/bin";
  EXPECT_EQ(Resources::findAssetsFolder(env("/my/assets"), tree.path(), bin), fs::path("/my/assets"));
  EXPECT_EQ(Resources::findAssetsFolder(env(""), tree.path(), bin), tree.path()) << "an empty variable counts as unset";
  EXPECT_EQ(Resources::findAssetsFolder(env(std::nullopt), tree.path(), bin), tree.path());
  EXPECT_EQ(Resources::findAssetsFolder(env(std::nullopt), tree.path() / "gone", bin),
            fs::path("/opt/dancetiles/share/dancetiles/assets"));
}

class ResourcesFolderTest : public ::testing::Test {
 protected:
  ResourcesFolderTest() { Resources::setAssetsFolder(folder.path()); }
  ~ResourcesFolderTest() override { Resources::setAssetsFolder(std::nullopt); }
  TempFolder folder;
};

TEST_F(ResourcesFolderTest, NamesResolveInsideTheFolderWithOrWithoutAnExtension) {
  writeFile(folder.path() / "Data" / "Localization.csv", "key,en\n");
  writeFile(folder.path() / "Data" / "Notes", "plain");
  EXPECT_EQ(Resources::resolve("Data/Localization.csv"), folder.path() / "Data" / "Localization.csv");
  EXPECT_EQ(Resources::resolve("Data/Localization"), folder.path() / "Data" / "Localization.csv");
  EXPECT_EQ(Resources::resolve("Data/Notes"), folder.path() / "Data" / "Notes");
  EXPECT_EQ(Resources::resolve("Data/Missing"), folder.path() / "Data" / "Missing");
  auto text = Resources::readText("Data/Localization");
  ASSERT_TRUE(text.isOk()) << text.message();
  EXPECT_EQ(*text, "key,en\n");
}

TEST_F(ResourcesFolderTest, AMissingFileIsAnErrorNamingTheResourceAndItsPath) {
  auto text = Resources::readText("Data/Nothing.json");
  ASSERT_FALSE(text.isOk());
  EXPECT_NE(text.message().find("Data/Nothing.json"), std::string::npos) << text.message();
  EXPECT_NE(text.message().find(folder.path().string()), std::string::npos) << text.message();
  EXPECT_FALSE(Resources::readBytes("Data/Nothing.json").isOk());
  std::filesystem::create_directories(folder.path() / "Data" / "Folder.json");
  auto folderRead = Resources::readText("Data/Folder.json");
  ASSERT_FALSE(folderRead.isOk());
  EXPECT_NE(folderRead.message().find("not a file"), std::string::npos) << folderRead.message();
}

}  // namespace
}  // namespace engine
