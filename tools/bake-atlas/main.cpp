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
#include <optional>
#include <string>
#include <vector>

#include "cell_checks.h"
#include "glyph_cell.h"
#include "platform/core/args.h"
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

kelvo::Result<std::vector<Icon>> ReadIcons(const std::string& path) {
  std::ifstream in(path);
  if (!in) return kelvo::Failure{"cannot open " + path};
  std::vector<Icon> icons;
  // The JSON library throws on a wrong shape; that stops here.
  try {
    const nlohmann::json doc = nlohmann::json::parse(in);
    if (doc.at("format").get<int>() != 1) return kelvo::Failure{path + ": unknown format"};
    for (const auto& pack : doc.at("packs")) {
      const std::string name = pack.at("name").get<std::string>();
      for (const auto& icon : pack.at("icons")) icons.push_back({name, icon.get<std::string>()});
    }
  } catch (const nlohmann::json::exception& e) {
    return kelvo::Failure{path + ": " + e.what()};
  }
  return icons;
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
    } else if (auto drawn =
                   kelvo::bake::DrawIcon(font, codePoints, atlas, (i % kColumns) * kCellSize,
                                         (i / kColumns) * kCellSize, kCellSize);
               !drawn) {
      error = drawn.Error();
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
  std::vector<std::string> files;
  int report = 0;
  kelvo::ArgReader args("kelvo-bake-atlas");
  args.Usage("ICONS_JSON FONT_TTF OUT_PNG [--report N]")
      .Others("FILES", "",
              [&files](const std::string& f) -> kelvo::Result<void> {
                if (files.size() == 3) return kelvo::Failure{"unexpected argument " + f};
                files.push_back(f);
                return {};
              })
      .Integer("--report", report, 0, 1000000, "N", "print the N most alike pairs of pictures");
  if (auto parsed = args.Parse({argv + 1, argv + argc}); !parsed || files.size() != 3) {
    if (!parsed) std::fprintf(stderr, "kelvo-bake-atlas: %s\n", parsed.Error().c_str());
    std::fputs(args.Help().c_str(), stderr);
    return 2;
  }
  auto icons = ReadIcons(files[0]);
  if (!icons) {
    std::fprintf(stderr, "kelvo-bake-atlas: %s\n", icons.Error().c_str());
    return 1;
  }

  // Text rendering needs no video subsystem, so this runs on build machines without a display.
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "kelvo-bake-atlas: TTF_Init failed: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(files[1].c_str(), kFontPointSize);
  if (font == nullptr) {
    std::fprintf(stderr, "kelvo-bake-atlas: cannot open font %s: %s\n", files[1].c_str(),
                 TTF_GetError());
    TTF_Quit();
    return 1;
  }
  const int result = Bake(*icons, font, files[2], report);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_Quit();
  return result;
}
