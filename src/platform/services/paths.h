#pragma once
// Where the game's read-only files are: the design data (levels, panel templates, palette, sound
// table, icons, settings) and the assets baked at build time (tile atlas, sounds). Found from the
// running executable, so a build tree, an install and a moved install all run from any working
// directory. In this order:
//   1. $KELVO_DATA, when set, is the design-data folder (tests, level designers);
//   2. an install: the executable's folder, then ../share/NAME/{data,assets}, NAME being the
//      game's (app_identity.h; the relative step comes from the install layout);
//   3. a build tree: "kelvo-resources.json", which the build writes at its top, in the
//      executable's folder or a few folders above it, names the sources' data/ and the build's
//      assets/.
#include <filesystem>
#include <string>

namespace kelvo {

struct ResourceFolders {
  std::string data;    // without a trailing separator; empty when not found
  std::string assets;  // likewise
  std::string error;   // what is missing and where it looked; empty when both were found
};

inline constexpr const char* kResourceMarker = "kelvo-resources.json";

// The folder of the running executable, empty when the system does not say.
std::filesystem::path ExecutableFolder();

// The lookup for an executable in exeFolder, with dataOverride as $KELVO_DATA (null: unset),
// for the game named appName (empty: no install is looked for).
ResourceFolders FindResourceFolders(const std::filesystem::path& exeFolder,
                                    const char* dataOverride, const std::string& appName);

// The running program's folders, looked up once for the identity the game set.
const ResourceFolders& Resources();

}  // namespace kelvo
