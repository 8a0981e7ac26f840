/*
 * Turns level JSON into a LevelLayout and finds the numbered level files of a data folder.
 * LoadLevelFile reads a file and hands its text to ParseLevel, which stops at the first fault, so
 * a layout that comes back has passed all of its checks. CoverBoardOf then builds the board from
 * such a layout. FindLevelFiles, in contrast, collects faults and carries on, and ListLevelFiles
 * keeps just the paths it found.
 */
#include "board/level_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/file_read.h"
#include "platform/core/json_read.h"

namespace kelvo {

namespace {
using nlohmann::json;

// A whole number field; one too large for an int is no whole number the game can use.
Result<int> ReadInt(const json& j, const char* key) {
  if (!j.contains(key)) return Failure{std::string("missing field \"") + key + "\""};
  const auto n = JsonAs<int>(j[key]);
  if (!n) return Failure{std::string("\"") + key + "\" must be a whole number"};
  return *n;
}
}  // namespace

Result<LevelLayout> ParseLevel(const std::string& text, const std::string& src) {
  auto fail = [&](const std::string& fault) { return Failure{src + ": " + fault}; };
  // The false turns parse exceptions off: bad JSON comes back as a discarded value, which must be
  // tested before any field is read.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    return fail("not valid JSON");
  }
  if (!j.is_object()) {
    return fail("the level must be a JSON object");
  }
  LevelLayout level;
  const auto format = ReadInt(j, "format");
  if (!format) return fail(format.Error());
  if (*format != kLevelFormat) {
    return fail("format " + std::to_string(*format) + " is not supported (expected 1)");
  }
  if (!j.contains("name") || !j["name"].is_string()) {
    return fail("missing field \"name\"");
  }
  level.name = j["name"].get<std::string>();
  const auto similarTiles = ReadInt(j, "similarTiles");
  if (!similarTiles) return fail(similarTiles.Error());
  level.similarTiles = *similarTiles;
  if (level.similarTiles < 1) {
    return fail("\"similarTiles\" must be at least 1");
  }
  if (!j.contains("toCheckNextLayer") || !j["toCheckNextLayer"].is_boolean()) {
    return fail("missing field \"toCheckNextLayer\" (true or false)");
  }
  level.toCheckNextLayer = j["toCheckNextLayer"].get<bool>();
  const std::string trayHeight = j.contains("numberOfTiles") && j["numberOfTiles"].is_string()
                                     ? j["numberOfTiles"].get<std::string>()
                                     : "";
  const auto numberOfTiles = NumberOfTilesNamed(trayHeight);
  if (!numberOfTiles) {
    return fail("\"numberOfTiles\" must be \"Nine9\", \"Ten10\" or \"Eleven11\"");
  }
  level.numberOfTiles = *numberOfTiles;
  const auto slots = ReadInt(j, "slots");
  if (!slots) return fail(slots.Error());
  level.slots = *slots;
  if (level.slots < 3 || level.slots > 9) {
    return fail("\"slots\" must be from 3 to 9");
  }
  if (!j.contains("layers") || !j["layers"].is_array()) {
    return fail("missing field \"layers\"");
  }
  // Layers may come in any order, but a number may appear once only: the overlap check below
  // compares tiles within one layer entry, so a second entry for the same layer would escape it.
  std::set<int> seenLayers;
  for (const auto& layer : j["layers"]) {
    if (!layer.is_object()) return fail("a layer must be an object with \"layer\" and \"tiles\"");
    const auto read = ReadInt(layer, "layer");
    if (!read) return fail(read.Error());
    const int number = *read;
    if (number < 0 || number > kMaxLayer) {
      return fail("layer " + std::to_string(number) + " is outside 0 to 30");
    }
    if (!seenLayers.insert(number).second) {
      return fail("layer " + std::to_string(number) + " is listed twice");
    }
    if (!layer.contains("tiles") || !layer["tiles"].is_array()) {
      return fail("layer " + std::to_string(number) + " has no \"tiles\" list");
    }
    // Marks where this layer's tiles begin, so that tiles of other layers, which may overlap
    // these, are not compared.
    const std::size_t first = level.tiles.size();
    for (const auto& t : layer["tiles"]) {
      if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() ||
          !t[1].is_number_integer()) {
        return fail("layer " + std::to_string(number) +
                    ": a tile must be [col, row] in whole numbers");
      }
      // Read whole: a number beyond an int is off the board, not wrapped round onto it.
      const auto col = JsonAs<int>(t[0]), row = JsonAs<int>(t[1]);
      if (!col || !row || *col < -kMaxCol || *col > kMaxCol || *row < -kMaxRow || *row > kMaxRow) {
        std::ostringstream m;
        m << "layer " << number << ": tile [" << t[0].dump() << ", " << t[1].dump()
          << "] lies outside the board (columns -" << kMaxCol << " to " << kMaxCol << ", rows -"
          << kMaxRow << " to " << kMaxRow << ")";
        return fail(m.str());
      }
      const LevelLayout::TilePos p{*col, *row, number};
      for (std::size_t i = first; i < level.tiles.size(); ++i) {
        const auto& q = level.tiles[i];
        // A tile spans 2 grid steps each way, so two overlap when both distances are under 2: [0,
        // 0] and [1, 1] clash, while [0, 0] and [2, 1] only touch.
        if (std::abs(q.col - p.col) < 2 && std::abs(q.row - p.row) < 2) {
          std::ostringstream m;
          m << "layer " << number << ": tiles [" << q.col << ", " << q.row << "] and [" << p.col
            << ", " << p.row << "] overlap";
          return fail(m.str());
        }
      }
      level.tiles.push_back(p);
    }
  }
  const std::size_t n = level.tiles.size();
  // The quick erase sets the match count to the tiles divided by 3, which needs an even division:
  // 36 passes, 37 fails. The test for fewer than 3 catches an empty level, since 0 is a multiple
  // of 3.
  if (n < 3 || n % 3 != 0) {
    return fail("has " + std::to_string(n) + " tiles; a level needs a multiple of 3, at least 3");
  }
  return level;
}

Result<LevelLayout> LoadLevelFile(const std::string& path) {
  auto text = ReadRegularTextFile(path, kMaxLevelFileBytes);
  if (!text) return Failure{text.Error()};
  return ParseLevel(*text, path);
}

game::Board CoverBoardOf(const LevelLayout& layout) {
  std::vector<game::Spot> spots;
  // Walking backwards turns file index i into board index n - 1 - i: of 36 tiles, the first in the
  // file becomes 35. Convert the index before using it on layout.tiles.
  for (auto t = layout.tiles.rbegin(); t != layout.tiles.rend(); ++t)
    spots.push_back({t->col, t->row, t->layer});
  return game::Board(std::move(spots), layout.toCheckNextLayer);
}

int LevelNumberFromFileName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string prefix = "level_", suffix = ".json";
  // The name must be longer than prefix and suffix together, so at least one character is left for
  // the number; "level_.json" gives 0.
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // At most 6 digits keeps stoi within an int. Leading zeros don't count, so "level_7.json" and
  // "level_07.json" are both level 7.
  if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stoi(digits);
}

LevelFiles FindLevelFiles(const std::string& dataDir) {
  LevelFiles found;
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that can't be opened gives an empty loop instead of an
  // exception, and both lists come back empty.
  for (const auto& e : std::filesystem::directory_iterator(dataDir + "/levels", ec))
    if (e.path().filename().string().rfind("level_", 0) == 0) names.push_back(e.path().string());
  // Directory order is unspecified; sorting settles which of two files with the same number is
  // kept: "level_07.json" comes before "level_7.json" and wins.
  std::sort(names.begin(), names.end());
  for (const std::string& path : names) {
    const int n = LevelNumberFromFileName(path);
    if (n < 1) {
      found.faults.push_back(path + ": a level file is named level_NN.json, NN from 01");
      continue;
    }
    // Numbers skipped on the way stay as empty strings: if level 3 is the first found, entries 0
    // and 1 are empty until their files turn up, and any still empty at the end are reported as
    // gaps.
    if (static_cast<int>(found.files.size()) < n) found.files.resize(n);
    if (!found.files[n - 1].empty()) {
      found.faults.push_back(path + ": level " + std::to_string(n) + " is also " +
                             found.files[n - 1]);
      continue;
    }
    found.files[n - 1] = path;
  }
  for (std::size_t i = 0; i < found.files.size(); ++i)
    if (found.files[i].empty())
      found.faults.push_back(dataDir + "/levels: no file for level " + std::to_string(i + 1));
  return found;
}

std::vector<std::string> ListLevelFiles(const std::string& dataDir) {
  std::vector<std::string> files = FindLevelFiles(dataDir).files;
  // Dropping the gaps means an index no longer gives the level number: with levels 1 and 3 alone,
  // level 3 is at index 1.
  std::erase(files, std::string());
  return files;
}

}  // namespace kelvo
