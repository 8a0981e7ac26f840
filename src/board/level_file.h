#pragma once
// Level layouts as designers write them: versioned JSON, tiles on a half-tile grid per layer.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/core/result.h"
#include "state/game_types.h"

namespace kelvo {

struct LevelLayout {
  struct TilePos {
    int col = 0, row = 0, layer = 0;
  };
  std::string name;
  int similarTiles = 0;
  bool toCheckNextLayer = false;
  NumberOfTiles numberOfTiles = NumberOfTiles::Nine9;
  int slots = 7;
  std::vector<TilePos> tiles;  // in file order
};

inline constexpr int kLevelFormat = 1;
inline constexpr int kMaxLayer = 30;
// The board's area on the layout grid: every tile's column lies within +-kMaxCol and its row
// within +-kMaxRow (9 tiles wide, 11 high). The play screen draws a board beyond the area it
// keeps for the board at full size (BoardGeometry) smaller, so that it fits.
inline constexpr int kMaxCol = 8;
inline constexpr int kMaxRow = 10;

// A level file larger than this is refused unread: the largest shipped level is under 5 KB.
inline constexpr std::size_t kMaxLevelFileBytes = std::size_t{256} << 10;

// Parses and checks a layout. A failure names the source and the fault.
Result<LevelLayout> ParseLevel(const std::string& text, const std::string& source);
Result<LevelLayout> LoadLevelFile(const std::string& path);

// The layout's cover relation, the tiles numbered as the board numbers them: the last tile of
// the file is tile 0.
game::Board CoverBoardOf(const LevelLayout& layout);

// The number a level file's name gives it: "level_07.json" is level 7; 0 for any other name.
int LevelNumberFromFileName(const std::string& path);

// The level files of a data folder by number: files[n - 1] is level n, empty where no file
// has that number. faults names each "level_*" file without a number or with a number
// another file has, and each gap in the numbering.
struct LevelFiles {
  std::vector<std::string> files;
  std::vector<std::string> faults;
};
LevelFiles FindLevelFiles(const std::string& dataDir);

// The shipped level files of a data folder, in level order (level_01.json, level_02.json, ...).
std::vector<std::string> ListLevelFiles(const std::string& dataDir);

}  // namespace kelvo
