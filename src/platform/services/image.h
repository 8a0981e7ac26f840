#pragma once
// RGBA images in memory and their PNG files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

struct Bitmap {
  int width = 0;
  int height = 0;
  // Row-major, four bytes per pixel in the order R, G, B, A (straight alpha).
  std::vector<std::uint8_t> rgba;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// Any format SDL_image reads, converted to RGBA. Empty when the file is missing or unreadable.
std::optional<Bitmap> LoadPng(const std::string& path);
// Fails with the reason when the image is empty or the file cannot be written (atomically).
Result<void> SavePng(const Bitmap& image, const std::string& path);

}  // namespace kelvo
