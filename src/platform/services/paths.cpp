/*
 * Locates the design data and baked assets from the executable's folder, reporting failure as text
 * in ResourceFolders::error. Resources gathers the inputs and caches the answer;
 * FindResourceFolders takes what FindShipped finds in an install or through a build tree's marker,
 * then lets the override replace the data folder alone.
 */
#include "platform/services/paths.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/core/file_read.h"
#include "platform/core/json_read.h"
#include "platform/services/app_identity.h"

#ifndef KELVO_DATAROOT_FROM_BIN
#define KELVO_DATAROOT_FROM_BIN "../share"
#endif

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// build/, build/tools/kelvo-bot/, build/tests/server/: the marker is at most this far up.
constexpr int kMarkerLevels = 3;

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Works on the text alone, without resolving links: "/opt/bin/../share/" becomes "/opt/share". The
// size test keeps a bare "/" whole.
std::string Clean(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The folders a build tree's marker names, or the reason it cannot be used.
void ReadMarker(const fs::path& file, ResourceFolders& out) {
  // A failed read falls back to an empty value, so it ends in the same error as a missing key.
  const nlohmann::json doc = ReadJsonFile(file, kMaxDesignFileBytes).ValueOr({});
  if (!doc.is_object() || !doc.contains("data") || !doc["data"].is_string() ||
      !doc.contains("assets") || !doc["assets"].is_string()) {
    out.error = file.string() + " does not name the data and assets folders";
    return;
  }
  out.data = Clean(doc["data"].get<std::string>());
  out.assets = Clean(doc["assets"].get<std::string>());
}

// Data and assets of an install or a build tree beside the executable.
ResourceFolders FindShipped(const fs::path& exeFolder, const std::string& appName) {
  ResourceFolders found;
  if (exeFolder.empty()) {
    found.error = "the executable's folder is unknown";
    return found;
  }
  const fs::path share = exeFolder / KELVO_DATAROOT_FROM_BIN / appName;
  // An empty name would turn the candidate into share/data itself, so it is ruled out first.
  if (!appName.empty() && IsFolder(share / "data")) {
    found.data = Clean(share / "data");
    found.assets = Clean(share / "assets");
    return found;
  }
  fs::path folder = exeFolder;
  // Level 0 is the executable's own folder, so up to four folders are tried. The nearest marker
  // ends the search, even when it cannot be used.
  for (int level = 0; level <= kMarkerLevels && !folder.empty(); ++level) {
    std::error_code ec;
    if (fs::is_regular_file(folder / kResourceMarker, ec)) {
      ReadMarker(folder / kResourceMarker, found);
      return found;
    }
    // The root is its own parent; going on would test it again.
    if (folder == folder.root_path()) break;
    folder = folder.parent_path();
  }
  found.error = "cannot find the game's files: no ";
  if (appName.empty())
    found.error += "application name to find an install by";
  else
    found.error += Clean(share / "data");
  found.error +=
      std::string(", and no ") + kResourceMarker + " in " + Clean(exeFolder) + " or above it";
  return found;
}

}  // namespace

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

ResourceFolders FindResourceFolders(const fs::path& exeFolder, const char* dataOverride,
                                    const std::string& appName) {
  ResourceFolders found = FindShipped(exeFolder, appName);
  if (!dataOverride || !dataOverride[0]) {
    if (!found.error.empty()) found.error += " (KELVO_DATA may name the design-data folder)";
  } else {
    std::error_code ec;
    const fs::path data = fs::absolute(dataOverride, ec);
    // A bad override is an error, not a reason to fall back to the shipped data.
    if (ec || !IsFolder(data)) {
      found.data.clear();
      found.error = std::string("KELVO_DATA names ") + dataOverride + ", which is not a folder";
      return found;
    }
    found.data = Clean(data);
  }
  return found;
}

const ResourceFolders& Resources() {
  static ResourceFolders folders;
  static std::optional<std::string> lookedUpFor;
  const std::string& name = CurrentAppIdentity().name;
  // An unset optional differs from every string, even an empty one, so the first call looks up. A
  // new name overwrites the same static, which references returned earlier also see.
  if (lookedUpFor != name) {
    folders = FindResourceFolders(ExecutableFolder(), std::getenv("KELVO_DATA"), name);
    lookedUpFor = name;
  }
  return folders;
}

}  // namespace kelvo
