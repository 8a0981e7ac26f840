/*
 * Turns an icon's code points into a scaled picture inside one atlas cell. DrawIcon runs the whole
 * path: Render makes an SDL surface, VisibleBox finds the part that shows, Downscale shrinks that
 * part in premultiplied floats, and the result is written back as straight alpha bytes. ParseIcon
 * stands before it and supplies the code points. Surfaces are passed on as raw pointers, so each
 * step that is done with one has to free it.
 */
#include "glyph_cell.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace kelvo::bake {
namespace {

// Noto Color Emoji carries one bitmap strike of this width at any point size. Every icon is
// scaled by the same factor so the pictures keep the sizes their designers gave them.
constexpr int kStrikeWidth = 136;
// Transparent pixels kept clear on every side of a cell, so a tile scaled with filtering
// never shows a fringe of its neighbour in the atlas.
constexpr int kGutter = 2;
// Render leaves this out when it counts code points, so a single picture followed by the selector
// still counts as one glyph.
constexpr std::uint32_t kVariationSelector16 = 0xfe0f;

// A width of 0 stands for a surface with nothing visible on it.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

// Premultiplied float pixels: area averaging in that space keeps edges free of dark fringes.
struct FloatImage {
  int width = 0, height = 0;
  std::vector<float> px;  // r, g, b, a
  float* At(int x, int y) { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Appends one code point as one to four bytes, the lead byte first and then six bits in each
// following byte. For example, 0x1f34e takes the last branch and becomes f0 9f 8d 8e.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Finds the smallest box around all pixels whose alpha is not 0. It reads alpha as the fourth byte
// of each pixel, so the surface must already be in RGBA32.
Box VisibleBox(const SDL_Surface* s) {
  int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
  const auto* base = static_cast<const std::uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    // Rows are found by pitch, not by width * 4, because SDL may pad them.
    const std::uint8_t* row = base + static_cast<std::size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return {};
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Weights of the source samples that fall into each output sample when `in` samples are
// squeezed into `out` (area averaging; exact for any ratio).
struct Tap {
  int index;
  float weight;
};
// Squeezing 3 samples into 2 gives a step of 1.5: output 0 takes sample 0 with weight 0.667 and
// sample 1 with 0.333, output 1 takes samples 1 and 2 the other way round. The weights of one
// output add up to 1, so brightness is kept. The bound by `in` stops a rounded-up end from
// reaching past the last sample.
std::vector<std::vector<Tap>> AreaTaps(int in, int out) {
  std::vector<std::vector<Tap>> taps(out);
  const double step = static_cast<double>(in) / out;
  for (int o = 0; o < out; ++o) {
    const double from = o * step, to = (o + 1) * step;
    for (int i = static_cast<int>(std::floor(from));
         i < std::min(in, static_cast<int>(std::ceil(to))); ++i) {
      const double overlap = std::min<double>(to, i + 1) - std::max<double>(from, i);
      if (overlap > 1e-9) taps[o].push_back({i, static_cast<float>(overlap / step)});
    }
  }
  return taps;
}

// Copies the box out of the surface as premultiplied floats, then averages along x into rows and
// along y into out. Splitting the work this way gives the same result as averaging over
// rectangles, with far fewer reads. Both targets start at zero because the taps are added up in
// them.
FloatImage Downscale(const SDL_Surface* s, const Box& box, int outW, int outH) {
  FloatImage src{box.width, box.height, {}};
  src.px.resize(static_cast<std::size_t>(box.width) * box.height * 4);
  const auto* base = static_cast<const std::uint8_t*>(s->pixels);
  for (int y = 0; y < box.height; ++y) {
    const std::uint8_t* row = base + static_cast<std::size_t>(y + box.top) * s->pitch;
    for (int x = 0; x < box.width; ++x) {
      const std::uint8_t* p = row + (x + box.left) * 4;
      const float a = p[3] / 255.0f;
      float* d = src.At(x, y);
      d[0] = p[0] / 255.0f * a;
      d[1] = p[1] / 255.0f * a;
      d[2] = p[2] / 255.0f * a;
      d[3] = a;
    }
  }

  const auto tapsX = AreaTaps(box.width, outW);
  const auto tapsY = AreaTaps(box.height, outH);
  FloatImage rows{outW, box.height,
                  std::vector<float>(static_cast<std::size_t>(outW) * box.height * 4)};
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < outW; ++x) {
      float* d = rows.At(x, y);
      for (const Tap& t : tapsX[x]) {
        const float* p = src.At(t.index, y);
        for (int c = 0; c < 4; ++c) d[c] += p[c] * t.weight;
      }
    }
  }
  FloatImage out{outW, outH, std::vector<float>(static_cast<std::size_t>(outW) * outH * 4)};
  for (int y = 0; y < outH; ++y) {
    for (const Tap& t : tapsY[y]) {
      for (int x = 0; x < outW; ++x) {
        const float* p = rows.At(x, t.index);
        float* d = out.At(x, y);
        for (int c = 0; c < 4; ++c) d[c] += p[c] * t.weight;
      }
    }
  }
  return out;
}

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Draws a lone code point as a glyph and anything longer as one UTF-8 string, selectors included,
// so the font can join the sequence into one picture. On success the caller owns the surface and
// must free it.
Result<SDL_Surface*> Render(TTF_Font* font, const std::vector<std::uint32_t>& codePoints) {
  const SDL_Color white{255, 255, 255, 255};
  std::vector<std::uint32_t> visible;
  for (std::uint32_t cp : codePoints) {
    if (cp != kVariationSelector16) visible.push_back(cp);
  }
  if (visible.size() == 1) {
    // Asked first because a missing glyph could otherwise come out as the font's placeholder
    // picture and pass for a drawn icon.
    if (!TTF_GlyphIsProvided32(font, visible[0]))
      return Failure{"the font has no glyph for this code point"};
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(font, visible[0], white)) return s;
  } else {
    std::string text;
    for (std::uint32_t cp : codePoints) AppendUtf8(text, cp);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white)) return s;
  }
  return Failure{std::string("rendering failed: ") + TTF_GetError()};
}

}  // namespace

std::vector<std::uint32_t> ParseIcon(const std::string& icon) {
  std::vector<std::uint32_t> out;
  std::size_t start = 0;
  // The <= lets the loop see the empty part after a trailing "-", or in an empty string, and
  // reject it. After a good last part, start is size + 1 and the loop ends.
  while (start <= icon.size()) {
    std::size_t end = icon.find('-', start);
    if (end == std::string::npos) end = icon.size();
    const std::string part = icon.substr(start, end - start);
    // At most six digits, all checked to be hex before the conversion, so stoul can neither throw
    // nor overflow.
    if (part.empty() || part.size() > 6) return {};
    for (char c : part) {
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    }
    out.push_back(static_cast<std::uint32_t>(std::stoul(part, nullptr, 16)));
    start = end + 1;
  }
  return out;
}

Result<void> DrawIcon(TTF_Font* font, const std::vector<std::uint32_t>& codePoints, Bitmap& atlas,
                      int left, int top, int cellSize) {
  auto rendered = Render(font, codePoints);
  if (!rendered) return Failure{rendered.Error()};
  // RGBA32 means the bytes r, g, b, a in memory order on any machine, which is what VisibleBox and
  // Downscale index. The source surface is freed before the null check, so the failure path does
  // not leak it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(*rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(*rendered);
  if (rgba == nullptr) return Failure{std::string("pixel conversion failed: ") + SDL_GetError()};

  const Box box = VisibleBox(rgba);
  if (box.width == 0) {
    SDL_FreeSurface(rgba);
    return Failure{"the glyph renders blank"};
  }
  const int room = cellSize - 2 * kGutter;
  // The first limit is the common factor; the other two only take over when a box is wider or
  // taller than the strike width. With a cell of 128, room is 124 and the factor about 0.912, so a
  // box of 100 by 120 becomes 91 by 109.
  const double scale =
      std::min({static_cast<double>(room) / kStrikeWidth, static_cast<double>(room) / box.width,
                static_cast<double>(room) / box.height});
  const int outW = std::max(1, static_cast<int>(std::lround(box.width * scale)));
  const int outH = std::max(1, static_cast<int>(std::lround(box.height * scale)));
  FloatImage scaled = Downscale(rgba, box, outW, outH);
  SDL_FreeSurface(rgba);

  const int offX = left + (cellSize - outW) / 2;
  const int offY = top + (cellSize - outH) / 2;
  for (int y = 0; y < outH; ++y) {
    for (int x = 0; x < outW; ++x) {
      const float* p = scaled.At(x, y);
      std::uint8_t* d = atlas.Pixel(offX + x, offY + y);
      const float a = p[3];
      // Skipping clear pixels avoids a division by zero below and leaves the atlas as it was
      // there. The division undoes the premultiplying.
      if (a <= 0.0f) continue;
      d[0] = ToByte(p[0] / a);
      d[1] = ToByte(p[1] / a);
      d[2] = ToByte(p[2] / a);
      d[3] = ToByte(a);
    }
  }
  return {};
}

}  // namespace kelvo::bake
