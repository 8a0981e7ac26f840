/*
 * Turns a LevelSpec into a board layout, and a layout into the JSON text of a level file.
 * BuildLayout picks the source of tiles by the shape's name: a glyph for letters, random towers
 * for stacks, or a geometric figure grown in radius until it holds enough tiles. Whatever the
 * source, the list is then trimmed to a multiple of 3, and fewer than three tiles is a failure.
 * Positions count in half tiles, so two tiles of a layer overlap when their columns and their rows
 * both differ by less than 2.
 */
#include "level_gen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace kelvo::levels {

namespace {
using Pos = LevelLayout::TilePos;

constexpr int kMaxCol = 6, kMinRow = -7, kMaxRow = 7;

// 5x7 capitals for the letter shapes, top row first.
const std::map<char, std::vector<std::string>>& Glyphs() {
  static const std::map<char, std::vector<std::string>> glyphs = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
      {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
      {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
      {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
  };
  return glyphs;
}

// Whether the point lies inside the figure of radius r (half-tile units).
bool Inside(const std::string& shape, double x, double y, double r) {
  const double d = std::hypot(x, y);
  if (shape == "diamond") return std::abs(x) + std::abs(y) * 0.9 <= r;
  if (shape == "circle") return d <= r;
  if (shape == "ring") return d <= r && d >= r * 0.5;
  if (shape == "square" || shape == "pyramid") return std::max(std::abs(x), std::abs(y)) <= r;
  if (shape == "cross")
    return (std::abs(x) <= 1.5 || std::abs(y) <= 1.5) && std::max(std::abs(x), std::abs(y)) <= r;
  if (shape == "heart") {
    const double X = x / (r * 0.9), Y = y / (r * 0.9) + 0.15;
    const double a = X * X + Y * Y - 1;
    return a * a * a - X * X * Y * Y * Y <= 0;
  }
  if (shape == "stripes") return static_cast<int>(std::floor(y / 2 + 8)) % 2 == 0 && d <= r;
  if (shape == "hourglass") return std::abs(x) <= std::abs(y) * 0.8 + 1.2 && d <= r;
  return false;
}

// How much a figure shrinks per layer: pyramids step in, the others stay nearly whole.
double Shrink(const std::string& shape) {
  if (shape == "pyramid") return 1.0;
  if (shape == "diamond" || shape == "heart") return 0.5;
  return 0.35;
}

std::vector<Pos> Figure(const ShapeSpec& s, double r) {
  std::vector<Pos> out;
  // The seed picks how the layers step: right, up, or both, starting either way.
  const int pattern = static_cast<int>(s.seed % 6);
  for (int k = 0; k < s.layers; ++k) {
    // Patterns 3 to 5 start one step further on. Seed 2000 gives pattern 2, which only alternates
    // dx: 0, 1, 0, 1. Pattern 3 goes through (1,0), (0,1), (1,1), (0,0) and round again.
    const int phase = k + pattern / 3;
    const int dx = pattern % 3 == 1 ? 0 : phase % 2;
    const int dy = pattern % 3 == 0 ? (phase / 2) % 2 : pattern % 3 == 1 ? phase % 2 : 0;
    const double rk = r - k * Shrink(s.shape);
    // Higher layers only get smaller, so the first radius of zero or less ends the figure: a
    // pyramid of radius 5 has five layers (5, 4, 3, 2, 1) even when more are asked for.
    if (rk <= 0) break;
    for (int row = kMinRow + dy; row <= kMaxRow; row += 2)
      for (int col = -kMaxCol + dx; col <= kMaxCol; col += 2)
        if (Inside(s.shape, col, row, rk)) out.push_back({col, row, k});
  }
  return out;
}

Result<std::vector<Pos>> Letter(const ShapeSpec& s, char c) {
  auto it = Glyphs().find(c);
  if (it == Glyphs().end()) return Failure{std::string("no letter shape for '") + c + "'"};
  std::vector<Pos> out;
  for (int k = 0; k < s.layers; ++k) {
    // Each layer a half tile over, so the letter rises as a staircase of its own strokes.
    const int dx = (k % 2) ? 1 : 0, dy = (k % 4 >= 2) ? 1 : 0;
    // Glyph cells lie two units apart around the centre: gx 0 to 4 gives columns -4 to 4, gy 0 to
    // 6 gives rows 6 down to -6. The layer steps reach column 5 and row -7 at most, still on the
    // grid.
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx)
        if (it->second[gy][gx] == '#') out.push_back({(gx - 2) * 2 + dx, (3 - gy) * 2 - dy, k});
  }
  return out;
}

// Towers at scattered spots, each a few layers high with a half-tile lean now and then.
std::vector<Pos> Stacks(const ShapeSpec& s) {
  // All draws come from this one generator in a fixed order, so a seed repeats its layout with the
  // same standard library; a draw added or skipped would shift the towers after it.
  std::mt19937_64 rng(s.seed);
  std::vector<Pos> out;
  std::set<std::pair<int, int>> used;
  // The limit of 400 tries ends the loop when the free spots run out: a mirrored layout has just
  // 21 (columns 0, 2, 4 by seven rows), a scattered one 35.
  for (int guard = 0; guard < 400 && static_cast<int>(out.size()) < s.tiles; ++guard) {
    const int col =
        std::uniform_int_distribution<>(s.symmetric ? 0 : -kMaxCol + 1, kMaxCol - 1)(rng);
    const int row = std::uniform_int_distribution<>(kMinRow + 1, kMaxRow - 1)(rng);
    if (col % 2 != 0 || row % 2 != 0 || used.count({col, row})) continue;
    used.insert({col, row});
    const int height = std::uniform_int_distribution<>(2, std::max(2, s.layers))(rng);
    int c = col, r = row;
    for (int k = 0; k < height; ++k) {
      out.push_back({c, r, k});
      if (s.symmetric && c != 0) out.push_back({-c, r, k});
      // 0 keeps the tower upright, 1 leans it right, 2 up and 3 down. It never leans left, so on a
      // mirrored board c stays at 0 or more and the image at -c cannot cross the axis.
      const int lean = std::uniform_int_distribution<>(0, 3)(rng);
      if (lean == 1 && c + 1 <= kMaxCol) ++c;
      if (lean == 2 && r + 1 <= kMaxRow) ++r;
      if (lean == 3 && r - 1 >= kMinRow) --r;
    }
  }
  // Towers may meet: keep the first tile of each layer where two would overlap.
  std::vector<Pos> kept;
  // On a mirrored board both tiles of a pair meet the same clashes, and they stand at least 2
  // columns apart, so both stay or both go.
  for (const auto& p : out) {
    bool clash = false;
    for (const auto& q : kept)
      clash = clash ||
              (q.layer == p.layer && std::abs(q.col - p.col) < 2 && std::abs(q.row - p.row) < 2);
    if (!clash) kept.push_back(p);
  }
  return kept;
}

// Removes tiles from the top down until the count is a multiple of 3, keeping a mirror image
// whole: a tile on the axis, or a pair of mirrored tiles.
void TrimToTriples(std::vector<Pos>& tiles, bool symmetric) {
  std::sort(tiles.begin(), tiles.end(), [](const Pos& a, const Pos& b) {
    return std::tie(a.layer, a.row, a.col) < std::tie(b.layer, b.row, b.col);
  });
  auto eraseFromTop = [&](auto pred) {
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
      if (pred(*it)) {
        // base() points one past the element a reverse iterator stands on, so erasing this very
        // tile takes the base of the next one.
        tiles.erase(std::next(it).base());
        return true;
      }
    return false;
  };
  // Every pass removes at least one tile, so the loop ends, at worst with none left. With a tile
  // on the axis 61 becomes 60 at once; with pairs alone 64 goes to 62, then 60.
  while (tiles.size() % 3 != 0) {
    if (!symmetric) {
      tiles.pop_back();
      continue;
    }
    if (eraseFromTop([](const Pos& p) { return p.col == 0; })) continue;
    // No tile left on the axis: take a mirrored pair.
    Pos right{};
    if (!eraseFromTop([&](const Pos& p) { return p.col > 0 ? (right = p, true) : false; })) {
      tiles.pop_back();
      continue;
    }
    eraseFromTop([&](const Pos& p) {
      return p.col == -right.col && p.row == right.row && p.layer == right.layer;
    });
  }
}
}  // namespace

const std::vector<std::string>& ShapeNames() {
  static const std::vector<std::string> names = {"diamond",   "circle", "ring",    "square",
                                                 "pyramid",   "cross",  "heart",   "stripes",
                                                 "hourglass", "stacks", "letter:X"};
  return names;
}

Result<LevelLayout> BuildLayout(const LevelSpec& spec) {
  const ShapeSpec& s = spec.shape;
  std::vector<Pos> tiles;
  if (s.shape.rfind("letter:", 0) == 0 && s.shape.size() == 8) {
    auto letter = Letter(s, s.shape[7]);
    if (!letter) return Failure{letter.Error()};
    tiles = std::move(letter).Value();
  } else if (s.shape == "stacks") {
    tiles = Stacks(s);
  } else if (Inside(s.shape, 0, 0, 1) || s.shape == "ring" || s.shape == "stripes") {
    // The smallest figure that holds the tiles asked for.
    for (double r = 1.0; r <= 16; r += 0.25) {
      // Each radius builds the figure afresh. The grid caps what fits, so when radius 16 still
      // falls short, its figure is used as it is.
      tiles = Figure(s, r);
      if (static_cast<int>(tiles.size()) >= s.tiles) break;
    }
  } else {
    // A name ends here when the origin lies outside its figure. Of the known shapes that holds for
    // the ring alone, whose hole covers the origin, so the ring is let in by name.
    return Failure{"unknown shape \"" + s.shape + "\""};
  }
  TrimToTriples(tiles, s.symmetric);
  // Trimming leaves an empty list alone and takes one or two tiles down to none; both cases are
  // caught here.
  if (tiles.size() < 3) return Failure{"the shape holds fewer than 3 tiles"};
  LevelLayout l;
  l.name = spec.name;
  l.similarTiles = spec.similarTiles;
  l.toCheckNextLayer = spec.toCheckNextLayer;
  l.numberOfTiles = NumberOfTiles::Nine9;
  l.slots = 7;
  l.tiles = tiles;
  return l;
}

std::string LevelFileText(const LevelLayout& l) {
  std::ostringstream o;
  std::string name;
  for (char c : l.name) name += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  o << "{\n  \"format\": 1,\n  \"name\": \"" << name
    << "\",\n  \"similarTiles\": " << l.similarTiles
    << ",\n  \"toCheckNextLayer\": " << (l.toCheckNextLayer ? "true" : "false")
    << ",\n  \"numberOfTiles\": \"" << ToString(l.numberOfTiles) << "\",\n  \"slots\": " << l.slots
    << ",\n  \"layers\": [\n";
  // Whatever order the tiles come in, layers are written from the bottom up and rows from the top
  // down, with the columns of a row sorted below.
  std::map<int, std::map<int, std::vector<int>, std::greater<>>> byLayer;  // layer, row (top first)
  for (const auto& t : l.tiles) byLayer[t.layer][t.row].push_back(t.col);
  std::size_t li = 0;
  for (auto& [layer, rows] : byLayer) {
    o << "    {\"layer\": " << layer << ", \"tiles\": [\n";
    std::size_t ri = 0;
    for (auto& [row, cols] : rows) {
      std::sort(cols.begin(), cols.end());
      o << "      ";
      for (std::size_t i = 0; i < cols.size(); ++i)
        o << "[" << cols[i] << ", " << row << "]" << (i + 1 < cols.size() ? ", " : "");
      o << (++ri < rows.size() ? ",\n" : "\n");
    }
    o << "    ]}" << (++li < byLayer.size() ? ",\n" : "\n");
  }
  o << "  ]\n}\n";
  return o.str();
}

}  // namespace kelvo::levels
