#include "board/level_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace kelvo {

namespace {
using nlohmann::json;

bool Fail(std::string& error, const std::string& source, const std::string& fault) {
  error = source + ": " + fault;
  return false;
}

bool ReadInt(const json& j, const char* key, int& out, std::string& error, const std::string& src) {
  if (!j.contains(key)) return Fail(error, src, std::string("missing field \"") + key + "\"");
  if (!j[key].is_number_integer())
    return Fail(error, src, std::string("\"") + key + "\" must be a whole number");
  out = j[key].get<int>();
  return true;
}
}  // namespace

std::optional<LevelLayout> ParseLevel(const std::string& text, const std::string& src,
                                      std::string& error) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Fail(error, src, "not valid JSON");
    return std::nullopt;
  }
  if (!j.is_object()) {
    Fail(error, src, "the level must be a JSON object");
    return std::nullopt;
  }
  LevelLayout level;
  int format = 0;
  if (!ReadInt(j, "format", format, error, src)) return std::nullopt;
  if (format != kLevelFormat) {
    Fail(error, src, "format " + std::to_string(format) + " is not supported (expected 1)");
    return std::nullopt;
  }
  if (!j.contains("name") || !j["name"].is_string()) {
    Fail(error, src, "missing field \"name\"");
    return std::nullopt;
  }
  level.name = j["name"].get<std::string>();
  if (!ReadInt(j, "similarTiles", level.similarTiles, error, src)) return std::nullopt;
  if (level.similarTiles < 1) {
    Fail(error, src, "\"similarTiles\" must be at least 1");
    return std::nullopt;
  }
  if (!j.contains("toCheckNextLayer") || !j["toCheckNextLayer"].is_boolean()) {
    Fail(error, src, "missing field \"toCheckNextLayer\" (true or false)");
    return std::nullopt;
  }
  level.toCheckNextLayer = j["toCheckNextLayer"].get<bool>();
  const std::string box = j.contains("numberOfTiles") && j["numberOfTiles"].is_string()
                              ? j["numberOfTiles"].get<std::string>()
                              : "";
  if (box == "Nine9") {
    level.numberOfTiles = NumberOfTiles::Nine9;
  } else if (box == "Ten10") {
    level.numberOfTiles = NumberOfTiles::Ten10;
  } else if (box == "Eleven11") {
    level.numberOfTiles = NumberOfTiles::Eleven11;
  } else {
    Fail(error, src, "\"numberOfTiles\" must be \"Nine9\", \"Ten10\" or \"Eleven11\"");
    return std::nullopt;
  }
  if (!ReadInt(j, "slots", level.slots, error, src)) return std::nullopt;
  if (level.slots < 3 || level.slots > 9) {
    Fail(error, src, "\"slots\" must be from 3 to 9");
    return std::nullopt;
  }
  if (!j.contains("layers") || !j["layers"].is_array()) {
    Fail(error, src, "missing field \"layers\"");
    return std::nullopt;
  }
  std::set<int> seenLayers;
  for (const auto& layer : j["layers"]) {
    int number = 0;
    if (!layer.is_object() || !ReadInt(layer, "layer", number, error, src)) {
      if (error.empty()) Fail(error, src, "a layer must be an object with \"layer\" and \"tiles\"");
      return std::nullopt;
    }
    if (number < 0 || number > kMaxLayer) {
      Fail(error, src, "layer " + std::to_string(number) + " is outside 0 to 30");
      return std::nullopt;
    }
    if (!seenLayers.insert(number).second) {
      Fail(error, src, "layer " + std::to_string(number) + " is listed twice");
      return std::nullopt;
    }
    if (!layer.contains("tiles") || !layer["tiles"].is_array()) {
      Fail(error, src, "layer " + std::to_string(number) + " has no \"tiles\" list");
      return std::nullopt;
    }
    const std::size_t first = level.tiles.size();
    for (const auto& t : layer["tiles"]) {
      if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() ||
          !t[1].is_number_integer()) {
        Fail(error, src,
             "layer " + std::to_string(number) + ": a tile must be [col, row] in whole numbers");
        return std::nullopt;
      }
      const LevelLayout::TilePos p{t[0].get<int>(), t[1].get<int>(), number};
      if (std::abs(p.col) > kMaxCol || std::abs(p.row) > kMaxRow) {
        std::ostringstream m;
        m << "layer " << number << ": tile [" << p.col << ", " << p.row
          << "] lies outside the board (columns -" << kMaxCol << " to " << kMaxCol << ", rows -"
          << kMaxRow << " to " << kMaxRow << ")";
        Fail(error, src, m.str());
        return std::nullopt;
      }
      for (std::size_t i = first; i < level.tiles.size(); ++i) {
        const auto& q = level.tiles[i];
        if (std::abs(q.col - p.col) < 2 && std::abs(q.row - p.row) < 2) {
          std::ostringstream m;
          m << "layer " << number << ": tiles [" << q.col << ", " << q.row << "] and [" << p.col
            << ", " << p.row << "] overlap";
          Fail(error, src, m.str());
          return std::nullopt;
        }
      }
      level.tiles.push_back(p);
    }
  }
  const std::size_t n = level.tiles.size();
  if (n < 3 || n % 3 != 0) {
    Fail(error, src,
         "has " + std::to_string(n) + " tiles; a level needs a multiple of 3, at least 3");
    return std::nullopt;
  }
  return level;
}

std::optional<LevelLayout> LoadLevelFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseLevel(text.str(), path, error);
}

int LevelNumberFromFileName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string prefix = "level_", suffix = ".json";
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stoi(digits);
}

LevelFiles FindLevelFiles(const std::string& dataDir) {
  LevelFiles found;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dataDir + "/levels", ec))
    if (e.path().filename().string().rfind("level_", 0) == 0) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  for (const std::string& path : names) {
    const int n = LevelNumberFromFileName(path);
    if (n < 1) {
      found.faults.push_back(path + ": a level file is named level_NN.json, NN from 01");
      continue;
    }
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
  std::erase(files, std::string());
  return files;
}

}  // namespace kelvo
