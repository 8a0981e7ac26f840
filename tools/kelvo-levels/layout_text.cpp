/*
 * Turns a tile layout into an editable character drawing and back. Writing paints each layer's
 * tiles onto a grid of half-tile cells below a short header. Reading gathers header fields until
 * the first layer line, buffers each grid, and converts it to tiles when the next layer or the end
 * of the text closes it. The result is then rebuilt as JSON and passed through the level parser.
 * Both directions rely on the same cell mapping, so a change to one needs the matching change in
 * the other.
 */
#include "layout_text.h"

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "level_gen.h"
#include "platform/core/file_read.h"

namespace kelvo::levels {

namespace {

// Corners range from -kMaxCol to kMaxCol, which is 2 * kMaxCol + 1 cells, and the face of the
// rightmost tile needs one more. The height follows likewise.
constexpr int kWidth = 2 * kMaxCol + 2, kHeight = 2 * kMaxRow + 2;

// The cell of a tile's top-left corner; a tile spans two cells each way.
int CellX(int col) {
  return col + kMaxCol;
}
int CellY(int row) {
  return kMaxRow - row;
}

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

std::string LayoutText(const LevelLayout& l) {
  std::ostringstream o;
  o << "name: " << l.name << "\nsimilarTiles: " << l.similarTiles << "\nslots: " << l.slots
    << "\nnumberOfTiles: " << ToString(l.numberOfTiles)
    << "\ntoCheckNextLayer: " << (l.toCheckNextLayer ? "true" : "false") << "\n";
  // The map sorts the layers, and a layer without tiles gets no section. The order of l.tiles is
  // not recorded: reading back gives them by section, then top to bottom, then left to right.
  std::map<int, std::vector<std::string>> grids;
  for (const auto& t : l.tiles) {
    auto& g = grids[t.layer];
    if (g.empty()) g.assign(kHeight, std::string(kWidth, '.'));
    const int x = CellX(t.col), y = CellY(t.row);
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (g[y + dy][x + dx] == '.') g[y + dy][x + dx] = '+';
  }
  for (const auto& t : l.tiles) grids[t.layer][CellY(t.row)][CellX(t.col)] = '#';
  for (const auto& [layer, g] : grids) {
    o << "\nlayer " << layer << "\n";
    for (const auto& line : g) o << line << "\n";
  }
  return o.str();
}

Result<LevelLayout> ParseLayoutText(const std::string& text, const std::string& source) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Reads `number` by reference, so whatever it holds at the moment of the call is the line
  // reported.
  auto fail = [&](const std::string& fault) {
    return Failure{source + ":" + std::to_string(number) + ": " + fault};
  };
  std::map<std::string, std::string> header;
  LevelLayout l;
  // A negative layer also means the header is still being read.
  int layer = -1, y = 0;
  std::vector<std::pair<int, std::string>> rows;  // per layer: the grid lines read
  auto endLayer = [&]() -> Result<void> {
    // '+' only where a tile's face lies: a '#' moved without its face is a slip.
    std::vector<std::string> face(kHeight, std::string(kWidth, '.'));
    for (int yy = 0; yy < static_cast<int>(rows.size()); ++yy)
      for (int xx = 0; xx < static_cast<int>(rows[yy].second.size()); ++xx)
        if (rows[yy].second[xx] == '#') {
          // Must come before the face is filled in below, which writes one cell right and one
          // down. A '#' in the last column or row would index past the grid.
          if (xx + 1 >= kWidth || yy + 1 >= kHeight) {
            number = rows[yy].first;
            return fail("a tile at cell " + std::to_string(xx + 1) + " runs off the board");
          }
          l.tiles.push_back({xx - kMaxCol, kMaxRow - yy, layer});
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) face[yy + dy][xx + dx] = '#';
        }
    for (int yy = 0; yy < static_cast<int>(rows.size()); ++yy)
      for (int xx = 0; xx < static_cast<int>(rows[yy].second.size()); ++xx)
        if (rows[yy].second[xx] == '+' && face[yy][xx] != '#') {
          number = rows[yy].first;
          return fail("'+' at cell " + std::to_string(xx + 1) + " lies on no tile");
        }
    rows.clear();
    return {};
  };
  while (std::getline(in, line)) {
    ++number;
    const std::string t = Trim(line);
    if (t.rfind("layer ", 0) == 0) {
      if (layer >= 0)
        if (auto ended = endLayer(); !ended) return Failure{ended.Error()};
      try {
        std::size_t used = 0;
        layer = std::stoi(t.substr(6), &used);
        // "layer 2x" stops after one character of two and is refused; the throw joins the path
        // std::stoi takes for text or overflow.
        if (used != t.size() - 6 || layer < 0) throw std::invalid_argument("");
      } catch (const std::exception&) {
        return fail("\"layer\" needs a whole number of at least 0");
      }
      y = 0;
      continue;
    }
    // Blank lines do not advance y, so one inside a grid leaves the rows below it in place.
    if (t.empty()) continue;
    if (layer < 0) {
      // Only the first colon splits, so a name may contain others. A repeated key keeps its last
      // value.
      const auto colon = t.find(':');
      if (colon == std::string::npos) return fail("expected \"key: value\" or \"layer N\"");
      header[Trim(t.substr(0, colon))] = Trim(t.substr(colon + 1));
      continue;
    }
    if (t.find_first_not_of(".#+") != std::string::npos)
      return fail("a grid line holds only '.', '#' and '+'");
    // Shorter lines and fewer rows are accepted; the cells left out count as empty.
    if (y >= kHeight || static_cast<int>(t.size()) > kWidth)
      return fail("the grid of a layer is " + std::to_string(kWidth) + " cells wide and " +
                  std::to_string(kHeight) + " high");
    rows.push_back({number, t});
    ++y;
  }
  if (layer >= 0)
    if (auto ended = endLayer(); !ended) return Failure{ended.Error()};
  for (const char* key : {"name", "similarTiles", "slots", "numberOfTiles", "toCheckNextLayer"})
    if (!header.count(key)) {
      // A missing field belongs to no line, hence 0.
      number = 0;
      return fail(std::string("missing \"") + key + ": \"");
    }
  // The header and tiles become a level file and the loader checks the whole: one set of rules.
  l.name = header["name"];
  nlohmann::json level = nlohmann::json::parse(LevelFileText(l));
  for (const char* key : {"similarTiles", "slots", "toCheckNextLayer"}) {
    // "7" becomes a number and "false" a boolean. Text that is not JSON stays a string, leaving
    // the verdict to ParseLevel.
    const auto value = nlohmann::json::parse(header[key], nullptr, false);
    level[key] = value.is_discarded() ? nlohmann::json(header[key]) : value;
  }
  level["numberOfTiles"] = header["numberOfTiles"];
  return ParseLevel(level.dump(), source);
}

Result<LevelLayout> LoadLayout(const std::string& path) {
  // The length test keeps path.size() - 4 from wrapping around. The match is case-sensitive.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".txt") != 0) return LoadLevelFile(path);
  auto text = ReadRegularTextFile(path, kMaxLevelFileBytes);
  if (!text) return Failure{path + ": " + text.Error()};
  return ParseLayoutText(*text, path);
}

}  // namespace kelvo::levels
