// kelvo-make-icon: draws the application icon from the game's own art, a tile as the board
// shows it (the baked tile frame) carrying one picture of the tile atlas, at each icon size.
//
//   kelvo-make-icon ATLAS_PNG PICTURE OUT_DIR NAME SIZE...
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png, the hicolor theme's layout.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/number_text.h"
#include "platform/render/pixmap.h"
#include "platform/render/sdl_shapes.h"
#include "platform/services/image.h"
#include "state/game_shapes.h"

namespace {

using kelvo::sdl::Pixmap;

constexpr int kColumns = 16;  // the atlas layout (tools/bake-atlas)
constexpr int kCell = 128;

// The tile with its shadow as large as fits the square, and the picture on its face where a
// board tile carries it: 80% of the face, a little above the centre (board/level_scene.cpp).
Pixmap DrawIcon(const kelvo::Bitmap& atlas, int picture, int size) {
  int body = size;
  kelvo::ShapePad pad;
  do {
    pad = kelvo::ShapePadding(kelvo::GameShape::TileFrame, body, body);
  } while (body + std::max(pad.left + pad.right, pad.top + pad.bottom) > size && --body > 1);
  const Pixmap tile = kelvo::sdl::BakeShape(
      kelvo::GameShape::TileFrame, body, body,
      kelvo::DefaultRadius(kelvo::GameShape::TileFrame) * static_cast<float>(body));
  Pixmap out(size, size);
  const int x0 = (size - tile.width) / 2, y0 = (size - tile.height) / 2;
  kelvo::sdl::CompositeOver(out, tile, x0, y0);

  const kelvo::sdl::PixelView cells{reinterpret_cast<const std::uint32_t*>(atlas.rgba.data()),
                                    atlas.width, atlas.height, atlas.width, true};
  const int side = std::max(1, body * 4 / 5);
  const Pixmap face = kelvo::sdl::Resample(cells, picture % kColumns * kCell,
                                           picture / kColumns * kCell, kCell, kCell, side, side);
  const int cx = x0 + pad.left + body / 2, cy = y0 + pad.top + body / 2 - body / 25;
  kelvo::sdl::CompositeOver(out, face, cx - side / 2, cy - side / 2);
  return out;
}

kelvo::Bitmap ToBitmap(const Pixmap& p) {
  kelvo::Bitmap b(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t c = p.At(x, y);
      std::uint8_t* o = b.Pixel(x, y);
      o[0] = c >> 16 & 0xff, o[1] = c >> 8 & 0xff, o[2] = c & 0xff, o[3] = c >> 24;
    }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kelvo::RegisterGameShapes();
  const auto picture = args.size() < 5 ? std::nullopt : kelvo::ParseInteger<int>(args[1]);
  if (!picture || *picture < 0) {
    std::fprintf(stderr, "usage: kelvo-make-icon ATLAS_PNG PICTURE OUT_DIR NAME SIZE...\n");
    return 2;
  }
  const auto atlas = kelvo::LoadPng(args[0]);
  if (!atlas || (*picture / kColumns + 1) * kCell > atlas->height) {
    std::fprintf(stderr, "kelvo-make-icon: %s has no picture %d\n", args[0].c_str(), *picture);
    return 1;
  }
  for (std::size_t i = 4; i < args.size(); ++i) {
    const int size = kelvo::ParseInteger<int>(args[i]).value_or(0);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "kelvo-make-icon: %s is not an icon size\n", args[i].c_str());
      return 2;
    }
    const std::string px = std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(args[2]) / (px + "x" + px) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / (args[3] + ".png")).string();
    if (ec || !kelvo::SavePng(ToBitmap(DrawIcon(*atlas, *picture, size)), file)) {
      std::fprintf(stderr, "kelvo-make-icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
