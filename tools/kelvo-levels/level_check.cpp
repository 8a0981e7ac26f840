#include "level_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "layout_text.h"
#include "level_gen.h"
#include "platform/core/file_read.h"
#include "strong_player.h"

namespace kelvo::levels {

namespace {
using Pos = LevelLayout::TilePos;

// A tile of the file or of the cover board.
template <class Place>
std::string At(const Place& p) {
  std::ostringstream s;
  s << "[" << p.col << ", " << p.row << "] on layer " << p.layer;
  return s.str();
}
}  // namespace

double MirrorShare(const LevelLayout& l) {
  std::set<std::tuple<int, int, int>> all;
  for (const auto& t : l.tiles) all.insert({t.col, t.row, t.layer});
  int paired = 0;
  for (const auto& t : l.tiles) paired += all.count({-t.col, t.row, t.layer}) > 0;
  return l.tiles.empty() ? 1.0 : static_cast<double>(paired) / l.tiles.size();
}

int DeepestHidden(const LevelLayout& l) {
  int deepest = 0;
  for (const auto& t : l.tiles) {
    int layers = 0;
    for (int layer = t.layer + 1; layer <= kMaxLayer; ++layer) {
      // The face is covered when all four quarters lie under tiles of that layer.
      int quarters = 0;
      for (int q = 0; q < 4; ++q) {
        const int qc = t.col * 2 + (q % 2 ? 1 : -1), qr = t.row * 2 + (q / 2 ? 1 : -1);
        for (const auto& u : l.tiles)
          if (u.layer == layer && std::abs(u.col * 2 - qc) < 2 && std::abs(u.row * 2 - qr) < 2) {
            ++quarters;
            break;
          }
      }
      layers += quarters == 4;
    }
    deepest = std::max(deepest, layers);
  }
  return deepest;
}

namespace {
// The quarters of t's face (the half-tile cells it spans) under the tiles `on` of higher
// layers, and those tiles.
int HiddenQuarters(const game::Board& board, int t, const std::vector<bool>& on,
                   std::vector<int>* over = nullptr) {
  const game::Spot& a = board.spot(t);
  int quarters = 0;
  for (int x = a.col - 1; x <= a.col; ++x)
    for (int y = a.row - 1; y <= a.row; ++y) {
      bool hidden = false;
      for (int u = 0; u < board.size(); ++u) {
        const game::Spot& b = board.spot(u);
        if (!on[u] || b.layer <= a.layer || x - b.col < -1 || x - b.col > 0 || y - b.row < -1 ||
            y - b.row > 0)
          continue;
        hidden = true;
        if (over && std::find(over->begin(), over->end(), u) == over->end()) over->push_back(u);
      }
      quarters += hidden;
    }
  return quarters;
}

// What may still lie on the board when t is free: every tile but its covers, theirs, and so
// on. A tile that must leave before t is free is one of those; any other may stay.
std::vector<bool> LeftWhenFree(const game::Board& board, int t) {
  std::vector<bool> left(board.size(), true);
  std::vector<int> todo = board.coveredBy(t);
  while (!todo.empty()) {
    const int u = todo.back();
    todo.pop_back();
    if (!left[u]) continue;
    left[u] = false;
    for (int v : board.coveredBy(u)) todo.push_back(v);
  }
  return left;
}
}  // namespace

FaceReport FreeFaces(const LevelLayout& l) {
  const game::Board board = CoverBoardOf(l);
  const int n = board.size();
  FaceReport r;
  const std::vector<bool> all(n, true);
  for (int t = 0; t < n; ++t) {
    if (board.coveredBy(t).empty()) {
      const int shown = 4 - HiddenQuarters(board, t, all);
      r.startOverlapped += shown < 4;
      r.startUnderHalf += shown < 2;
      r.startHidden += shown == 0;
    }
    r.anyOrderUnderHalf += 4 - HiddenQuarters(board, t, LeftWhenFree(board, t)) < 2;
  }
  return r;
}

std::vector<std::string> HiddenFaceFaults(const LevelLayout& l) {
  const game::Board board = CoverBoardOf(l);
  std::vector<std::string> faults;
  for (int t = 0; t < board.size(); ++t) {
    std::vector<int> over;
    const int hidden = HiddenQuarters(board, t, LeftWhenFree(board, t), &over);
    if (hidden <= 2) continue;
    std::string by;
    for (std::size_t i = 0; i < over.size(); ++i)
      by += (i == 0 ? "" : i + 1 == over.size() ? " and " : ", ") + At(board.spot(over[i]));
    faults.push_back("tile " + At(board.spot(t)) + " can be free while " + by +
                     (over.size() == 1 ? " lies" : " lie") +
                     " over it without covering it, showing " + std::to_string(4 - hidden) +
                     " of its 4 quarters (a free tile must show at least half its face)");
  }
  return faults;
}

std::string OutlineKey(const LevelLayout& l) {
  std::set<std::pair<int, int>> cells;
  for (const auto& t : l.tiles)
    for (int dx = -1; dx <= 0; ++dx)
      for (int dy = -1; dy <= 0; ++dy) cells.insert({t.col + dx, t.row + dy});
  int minX = 0, minY = 0;
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    if (it == cells.begin() || it->first < minX) minX = it->first;
    if (it == cells.begin() || it->second < minY) minY = it->second;
  }
  std::set<std::pair<int, int>> shifted;
  for (auto [x, y] : cells) shifted.insert({x - minX, y - minY});
  std::ostringstream s;
  for (auto [x, y] : shifted) s << x << ',' << y << ';';
  return s.str();
}

std::string LayoutKey(const LevelLayout& l) {
  std::vector<std::tuple<int, int, int>> t;
  for (const auto& p : l.tiles) t.push_back({p.layer, p.row, p.col});
  std::sort(t.begin(), t.end());
  std::ostringstream s;
  for (auto [layer, row, col] : t) s << layer << ',' << row << ',' << col << ';';
  return s.str();
}

int LayerCount(const LevelLayout& l) {
  std::set<int> layers;
  for (const auto& t : l.tiles) layers.insert(t.layer);
  return static_cast<int>(layers.size());
}

CheckReport CheckLayout(const LevelLayout& l, const CheckRules& rules) {
  CheckReport r;
  const double share = MirrorShare(l);
  // A board with nearly every tile mirrored but a few not is a slip, not a design.
  if (share < 1.0 && share >= 0.9)
    r.faults.push_back("almost symmetric: " + std::to_string(static_cast<int>(share * 100)) +
                       "% of the tiles have a mirror partner");
  if (share < 0.9) r.notes.push_back("asymmetric by design");
  const int hidden = DeepestHidden(l);
  if (hidden > rules.maxHidden)
    r.faults.push_back("a tile lies hidden under " + std::to_string(hidden) + " layers (at most " +
                       std::to_string(rules.maxHidden) + ")");
  // Every difficulty must deal at least one kind, and the hardest no more than pack 1 holds.
  if (l.similarTiles - 2 < 1)
    r.faults.push_back("\"similarTiles\" " + std::to_string(l.similarTiles) +
                       " leaves no kind at Very Easy (it needs at least 3)");
  if (l.similarTiles + 2 > 50)
    r.faults.push_back("\"similarTiles\" " + std::to_string(l.similarTiles) +
                       " asks more than the 50 kinds of a pack at Very Hard");
  for (std::string& f : HiddenFaceFaults(l)) r.faults.push_back(std::move(f));
  // Reachable: covers only point upward, so clearing from the top frees every tile; what can
  // still fail is a stack the tray cannot hold apart, which measure finds.
  const game::Board board = CoverBoardOf(l);
  for (int i = 0; i < board.size(); ++i)
    for (int j : board.coveredBy(i))
      if (board.spot(j).layer <= board.spot(i).layer)
        r.faults.push_back("tile " + At(board.spot(i)) + " is covered from its own layer");
  return r;
}

}  // namespace kelvo::levels

namespace kelvo::levels {

namespace {
// The fault of a level file that is not what its text form gives, if any.
std::optional<std::string> TextFault(const std::string& file, const std::string& textsDir) {
  const std::filesystem::path text =
      std::filesystem::path(textsDir) /
      std::filesystem::path(file).filename().replace_extension(".txt");
  std::error_code ec;
  if (!std::filesystem::exists(text, ec)) return "has no text form " + text.string();
  auto layout = LoadLayout(text.string());
  if (!layout) return "its text form does not read: " + layout.Error();
  auto shipped = ReadRegularTextFile(file, kMaxLevelFileBytes);
  if (!shipped || *shipped != LevelFileText(*layout))
    return "is not what " + text.string() + " gives: run kelvo-levels gen --from-text " +
           text.string() + " --out " + file;
  return std::nullopt;
}
}  // namespace

std::vector<CheckedFile> CheckFiles(const std::vector<std::string>& files,
                                    const CheckRules& rules) {
  std::vector<CheckedFile> checked;
  std::map<std::string, std::string> outlines;  // outline key -> first file
  for (const std::string& file : files) {
    CheckedFile c{file, std::nullopt, {}};
    const std::filesystem::path path(file);
    if (path.parent_path().filename() == "levels" && path.extension() == ".json" &&
        LevelNumberFromFileName(file) == 0) {
      c.skipped = true;
      checked.push_back(std::move(c));
      continue;
    }
    auto l = LoadLayout(file);
    if (!l) {
      c.report.faults.push_back(l.Error());
      checked.push_back(std::move(c));
      continue;
    }
    c.report = CheckLayout(*l, rules);
    auto [first, fresh] = outlines.emplace(OutlineKey(*l), file);
    if (!fresh)
      c.report.faults.push_back("has the outline of " + first->second +
                                " (the same figure of cells, shifted): each level is a figure of "
                                "its own");
    if (!rules.textsDir.empty())
      if (auto fault = TextFault(file, rules.textsDir)) c.report.faults.push_back(*fault);
    c.layout = std::move(*l);
    checked.push_back(std::move(c));
  }
  return checked;
}

}  // namespace kelvo::levels
