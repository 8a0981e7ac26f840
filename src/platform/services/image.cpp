#include "platform/services/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "platform/services/files.h"

namespace kelvo {

std::optional<Bitmap> LoadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return std::nullopt;
  // PNGs with alpha usually decode straight to RGBA byte order; convert only when not.
  SDL_Surface* rgba = loaded;
  if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  if (rgba == nullptr) return std::nullopt;

  Bitmap image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.Pixel(0, y), src + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

Result<void> SavePng(const Bitmap& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return Failure{"cannot write " + path + ": the image is empty"};
  }
  // SDL only reads the pixels here; the surface does not own them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return Failure{"cannot write " + path + ": " + SDL_GetError()};
  // Encoded in memory, then written whole like every other file. Deflate never grows the
  // pixels by more than a little per block, so this buffer always holds the PNG.
  std::vector<std::uint8_t> png(image.rgba.size() + image.rgba.size() / 64 +
                                static_cast<std::size_t>(image.height) + 65536);
  IMG_Init(IMG_INIT_PNG);
  SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
  const bool encoded = out != nullptr && IMG_SavePNG_RW(surface, out, 0) == 0;
  const Sint64 size = out ? SDL_RWtell(out) : -1;
  if (out) SDL_RWclose(out);
  SDL_FreeSurface(surface);
  if (!encoded || size <= 0) return Failure{"cannot encode " + path + ": " + IMG_GetError()};
  png.resize(static_cast<std::size_t>(size));
  return WriteFileAtomic(path, png);
}

}  // namespace kelvo
