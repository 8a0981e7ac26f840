#pragma once
// The tile pictures: the baked atlas <assetDir>/tiles.png (16 columns of 128 px cells),
// scaled per on-screen size with a proper filter. Without the atlas every icon is a
// coloured disc of its own hue, so a board still plays and reads.
#include <string>

#include "platform/render/pixmap.h"

struct SDL_Surface;

namespace kelvo::sdl {

class IconAtlas {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kCell = 128;

  // The atlas is read when the first icon is drawn (a run that draws nothing never decodes
  // it); one warning when it is missing or unreadable.
  explicit IconAtlas(const std::string& assetDir);
  ~IconAtlas();
  IconAtlas(const IconAtlas&) = delete;
  IconAtlas& operator=(const IconAtlas&) = delete;

  // Icon index at w x h pixels, tinted.
  Pixmap Bake(int index, int w, int h, Rgba8 tint) const;

 private:
  void Load() const;
  std::string path_;
  mutable bool tried_ = false;
  // Kept as decoded: converting a whole atlas costs more than reading it as it is.
  mutable SDL_Surface* atlas_ = nullptr;
  mutable PixelView view_;
};

}  // namespace kelvo::sdl
