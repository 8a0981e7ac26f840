// The game's files are found from the executable's folder: an install (also a moved one), a
// build tree, or $KELVO_DATA for the design data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/services/paths.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Checks how the data and assets folders are found from an executable's folder, on a small tree
// that SetUp builds with an installed prefix, a build tree, a build with a bad resource file and a
// folder with nothing near it. The tests hand FindResourceFolders a place in that tree, a value
// for KELVO_DATA and a name, and compare full paths made with S(). The last test leaves the tree
// aside and asks Resources() for the real folders.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(KELVO_TEST_TMP) / ("paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder :
         {"prefix/bin", "prefix/share/kelvo/data", "prefix/share/kelvo/assets",
          "build/tools/kelvo-bot", "build/a/b/c/d", "broken/bin", "designer", "lonely/bin"})
      fs::create_directories(root / folder);
    // Neither folder named here is created, yet the build cases expect both paths back, so they
    // are reported as the file gives them.
    Write("build/kelvo-resources.json",
          R"({"data": ")" + S("src/data") + R"(", "assets": ")" + S("build/assets") + R"("})");
    // Valid JSON, but "data" is no string and "assets" is absent.
    Write("broken/kelvo-resources.json", "{\"data\": 3}");
  }
  void TearDown() override { fs::remove_all(root); }

  // The parent folder must exist already, because the stream creates none and a failed open goes
  // unreported.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(root / file) << text;
  }
  std::string S(const std::string& relative) const { return (root / relative).string(); }

  fs::path root;
};

TEST_F(PathsTest, FoldersComeFromTheExecutablesPlaceOrKelvoData) {
  // The build rows also bound the search upwards: the resource file is found from two folders
  // below it, but not from four.
  struct Case {
    const char* exe;        // the executable's folder under root
    const char* kelvoData;  // $KELVO_DATA under root (null: unset)
    const char* data;       // expected, under root (null: not found)
    const char* assets;
    const char* error;  // a part of the message when something is not found
  } cases[] = {
      {"prefix/bin", nullptr, "prefix/share/kelvo/data", "prefix/share/kelvo/assets", nullptr},
      {"build", nullptr, "src/data", "build/assets", nullptr},
      {"build/tools/kelvo-bot", nullptr, "src/data", "build/assets", nullptr},
      {"prefix/bin", "designer", "designer", "prefix/share/kelvo/assets", nullptr},
      {"build/tools/kelvo-bot", "designer", "designer", "build/assets", nullptr},
      {"prefix/bin", "no-such-folder", nullptr, "prefix/share/kelvo/assets", "KELVO_DATA names"},
      {"build/a/b/c/d", nullptr, nullptr, nullptr, "kelvo-resources.json"},
      {"lonely/bin", nullptr, nullptr, nullptr, "KELVO_DATA may name"},
      {"lonely/bin", "designer", "designer", nullptr, "cannot find"},
      {"broken/bin", nullptr, nullptr, nullptr, "does not name the data and assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exe) + " KELVO_DATA=" + (c.kelvoData ? c.kelvoData : "(unset)"));
    // Holds the text that c_str() points to during the call. An unset variable is passed as null,
    // not as an empty text.
    const std::string override = c.kelvoData ? S(c.kelvoData) : "";
    const ResourceFolders found =
        FindResourceFolders(root / c.exe, c.kelvoData ? override.c_str() : nullptr, "kelvo");
    EXPECT_EQ(found.data, c.data ? S(c.data) : "");
    EXPECT_EQ(found.assets, c.assets ? S(c.assets) : "");
    // An error does not rule out a result: with "no-such-folder" the data is missing while the
    // installed assets are still found.
    if (c.error) {
      EXPECT_NE(found.error.find(c.error), std::string::npos) << found.error;
    } else {
      EXPECT_EQ(found.error, "");
    }
  }
}

TEST_F(PathsTest, AnInstallIsFoundUnderTheGamesOwnName) {
  EXPECT_EQ(FindResourceFolders(root / "prefix/bin", nullptr, "kelvo").data,
            S("prefix/share/kelvo/data"));
  // The name selects the folder under share, and an empty one must not match share itself.
  for (const char* other : {"tiles", ""}) {
    SCOPED_TRACE(other);
    const ResourceFolders found = FindResourceFolders(root / "prefix/bin", nullptr, other);
    EXPECT_EQ(found.data, "");
    EXPECT_NE(found.error.find("cannot find the game's files"), std::string::npos) << found.error;
  }
}

TEST_F(PathsTest, ARelativeKelvoDataIsTakenFromTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(root);
  const ResourceFolders found = FindResourceFolders(root / "prefix/bin", "designer/", "kelvo");
  // The working folder belongs to the whole process, so it is put back before the checks and
  // before TearDown deletes the tree.
  fs::current_path(before);
  // The relative "designer/" comes back as a full path without its last slash.
  EXPECT_EQ(found.data, S("designer"));
  EXPECT_EQ(found.error, "");
}

TEST(ResourcesTest, TheTestsFindTheSourcesDataAndTheBuildsAssets) {
  const ResourceFolders& found = Resources();
  EXPECT_EQ(found.error, "");
  EXPECT_TRUE(fs::exists(found.data + "/settings.json")) << found.data;
  EXPECT_TRUE(fs::is_directory(found.assets)) << found.assets;
}

}  // namespace
}  // namespace kelvo
