// kelvo-bake-atlas: renders the tile pictures of data/icons.json from the colour emoji font
// into one atlas PNG, so the game loads a single image at start instead of rasterising
// 210 glyphs. Fails loudly on a missing, blank or look-alike picture.
//
//   kelvo-bake-atlas ICONS_JSON FONT_TTF OUT_PNG [--report N]
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cell_checks.h"
#include "glyph_cell.h"
#include "platform/services/image.h"

namespace {

constexpr int kColumns = 16;
constexpr int kCellSize = 128;
// Open at this size to get the font's one bitmap strike unscaled.
constexpr int kFontPointSize = 109;
// A picture must cover at least this share of its cell to count as drawn.
constexpr double kMinCoverage = 0.03;
// Thumbnails closer than this are taken for the same picture.
constexpr double kMinDifference = 0.02;

struct Icon {
  std::string pack;
  std::string code;
};

bool ReadIcons(const std::string& path, std::vector<Icon>& icons) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "kelvo-bake-atlas: cannot open %s\n", path.c_str());
    return false;
  }
  try {
    const nlohmann::json doc = nlohmann::json::parse(in);
    if (doc.at("format").get<int>() != 1) {
      std::fprintf(stderr, "kelvo-bake-atlas: %s: unknown format\n", path.c_str());
      return false;
    }
    for (const auto& pack : doc.at("packs")) {
      const std::string name = pack.at("name").get<std::string>();
      for (const auto& icon : pack.at("icons")) icons.push_back({name, icon.get<std::string>()});
    }
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "kelvo-bake-atlas: %s: %s\n", path.c_str(), e.what());
    return false;
  }
  return true;
}

int Bake(const std::vector<Icon>& icons, TTF_Font* font, const std::string& outPath, int report) {
  const int count = static_cast<int>(icons.size());
  const int rows = (count + kColumns - 1) / kColumns;
  kelvo::Bitmap atlas(kColumns * kCellSize, rows * kCellSize);

  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const auto codePoints = kelvo::bake::ParseIcon(icons[i].code);
    std::optional<std::string> error;
    if (codePoints.empty()) {
      error = "not a lowercase hex code point sequence";
    } else {
      error = kelvo::bake::DrawIcon(font, codePoints, atlas, (i % kColumns) * kCellSize,
                                    (i / kColumns) * kCellSize, kCellSize);
    }
    if (!error &&
        kelvo::bake::Coverage(atlas, i % kColumns, i / kColumns, kCellSize) < kMinCoverage) {
      error = "the glyph renders (nearly) blank";
    }
    if (error) {
      std::fprintf(stderr, "kelvo-bake-atlas: icon %d \"%s\" (%s): %s\n", i, icons[i].code.c_str(),
                   icons[i].pack.c_str(), error->c_str());
      ++failures;
    }
  }

  std::vector<kelvo::bake::Thumbnail> thumbs;
  for (int i = 0; i < count; ++i) {
    thumbs.push_back(kelvo::bake::MakeThumbnail(atlas, i % kColumns, i / kColumns, kCellSize));
  }
  const auto pairs = kelvo::bake::RankPairs(thumbs);
  for (const auto& p : pairs) {
    if (p.difference >= kMinDifference) break;
    std::fprintf(stderr, "kelvo-bake-atlas: icons %d \"%s\" and %d \"%s\" look the same (%.4f)\n",
                 p.first, icons[p.first].code.c_str(), p.second, icons[p.second].code.c_str(),
                 p.difference);
    ++failures;
  }
  for (int k = 0; k < report && k < static_cast<int>(pairs.size()); ++k) {
    const auto& p = pairs[k];
    std::printf("%.4f  %3d %-8s %3d %-8s\n", p.difference, p.first, icons[p.first].code.c_str(),
                p.second, icons[p.second].code.c_str());
  }
  if (failures > 0) {
    std::fprintf(stderr, "kelvo-bake-atlas: %d problem(s); %s not written\n", failures,
                 outPath.c_str());
    return 1;
  }
  if (auto saved = kelvo::SavePng(atlas, outPath); !saved) {
    std::fprintf(stderr, "kelvo-bake-atlas: %s\n", saved.Error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kelvo-bake-atlas ICONS_JSON FONT_TTF OUT_PNG [--report N]\n");
    return 2;
  }
  int report = 0;
  if (argc >= 6 && std::string(argv[4]) == "--report") report = std::atoi(argv[5]);

  std::vector<Icon> icons;
  if (!ReadIcons(argv[1], icons)) return 1;

  // Text rendering needs no video subsystem, so this runs on build machines without a display.
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "kelvo-bake-atlas: TTF_Init failed: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(argv[2], kFontPointSize);
  if (font == nullptr) {
    std::fprintf(stderr, "kelvo-bake-atlas: cannot open font %s: %s\n", argv[2], TTF_GetError());
    TTF_Quit();
    return 1;
  }
  const int result = Bake(icons, font, argv[3], report);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_Quit();
  return result;
}
