/*
 * Measures and paints text with a letters font, some symbol fonts and a colour emoji font. A
 * string is split into runs that share a font, and both measuring and drawing walk those runs, so
 * they must advance by the same widths. Paint breaks the text into lines, sizes the picture from
 * their measured widths and draws them one below another; FitLine instead shrinks or shortens a
 * text to one width. Outline fonts are opened per pixel size and the least recently used set is
 * closed when too many are open. Without a letters font, widths are 0 and pictures empty.
 */
#include "platform/render/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/sdl_fonts.h"

namespace kelvo::sdl {
namespace {

// Font sizes kept open at once; texts come in a handful of sizes.
constexpr std::size_t kOpenSizes = 12;

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes read as U+FFFD.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  // Needs i inside s, and moves it on by at least one byte, so loops over a string end.
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
  if (extra < 0) return 0xfffd;
  // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for one, two or three further
  // bytes. E2 80 A6 goes 0x2, 0x80, 0x2026.
  std::uint32_t cp = c & (0x3f >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed; the next call reads it as a start of its
    // own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  }
  return cp;
}

// Joiners, variation selectors and skin-tone modifiers: emoji sequences are drawn as their
// base pictures.
bool Invisible(std::uint32_t cp) {
  return cp == 0x200d || (cp >= 0xfe00 && cp <= 0xfe0f) || (cp >= 0x1f3fb && cp <= 0x1f3ff);
}

// Takes over the surface and frees it on each path; null or a failed conversion gives an empty
// picture.
Pixmap FromSurface(SDL_Surface* s) {
  if (s == nullptr) return {};
  SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_ARGB8888
                       ? s
                       : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  Pixmap p;
  if (c != nullptr) {
    p = Pixmap(c->w, c->h);
    SDL_LockSurface(c);
    // Copied row by row, because a surface's pitch can be larger than its width times 4.
    for (int y = 0; y < c->h; ++y)
      std::memcpy(&p.At(0, y), static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch,
                  static_cast<std::size_t>(c->w) * 4);
    SDL_UnlockSurface(c);
    // Without a conversion c is s itself, and freeing it here as well would free it twice.
    if (c != s) SDL_FreeSurface(c);
  }
  SDL_FreeSurface(s);
  return p;
}

TTF_Font* Open(const std::string& path, int index, int px) {
  if (path.empty()) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(path.c_str(), px, index);
  if (f != nullptr) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return f;
}

}  // namespace

TextPainter::TextPainter(const FontNames& names) {
  if (TTF_Init() != 0) {
    LogWarning(std::string("no text: TTF_Init failed: ") + TTF_GetError());
    return;
  }
  // Tells the destructor that TTF_Init succeeded and needs its TTF_Quit.
  ttf_ = true;
  const FontFile& letters = FindFont(names.letters);
  if (letters.path.empty()) {
    LogWarning("no text: fontconfig finds no font for " + names.letters);
  } else if (!letters.exact) {
    LogWarning("font " + names.letters + " is not installed; texts use " + letters.family);
  }
  outlines_[0] = {letters.path, letters.index};
  for (int i = 1; i < kOutlineFonts; ++i) {
    const FontFile& f = FindFont(names.symbols[i - 1]);
    if (f.exact) {
      outlines_[i] = {f.path, f.index};
    } else {
      LogWarning("font " + names.symbols[i - 1] + " is not installed; its symbols are left out");
    }
  }
  // One size is opened now so that unreadable files are reported at start. A missing letters font
  // turns text off; a missing symbol font does not.
  Sized& probe = FontsAt(32);
  for (int i = 0; i < kOutlineFonts; ++i)
    if (probe.fonts[i] == nullptr && !outlines_[i].path.empty())
      LogWarning("cannot open font " + outlines_[i].path + ": " + TTF_GetError());
  ok_ = probe.fonts[0] != nullptr;
  // The colour font has one bitmap strike; any size selects it and we scale it ourselves.
  const FontFile& emoji = FindFont(names.emoji);
  if (emoji.exact || emoji.colour) emoji_ = TTF_OpenFontIndex(emoji.path.c_str(), 109, emoji.index);
  if (emoji_ == nullptr) {
    LogWarning("no emoji: font " + names.emoji + " is not installed");
  } else {
    int minx, maxx, miny, maxy, advance;
    // One sample emoji gives the proportions used for the rest; if it has no metrics, the earlier
    // values stay.
    if (TTF_GlyphMetrics32(emoji_, 0x1f600, &minx, &maxx, &miny, &maxy, &advance) == 0 &&
        advance > 0)
      emojiW_ = advance, emojiH_ = TTF_FontHeight(emoji_);
  }
}

// Fonts have to be closed before TTF_Quit shuts the library down.
TextPainter::~TextPainter() {
  for (auto& [px, s] : sizes_) Close(s);
  if (emoji_) TTF_CloseFont(emoji_);
  if (ttf_) TTF_Quit();
}

void TextPainter::Close(Sized& s) {
  for (TTF_Font*& f : s.fonts) {
    if (f) TTF_CloseFont(f);
    f = nullptr;
  }
}

// The reference holds until a call for another size closes this set, so finish with one size
// before asking for the next.
TextPainter::Sized& TextPainter::FontsAt(int px) {
  auto it = sizes_.find(px);
  if (it == sizes_.end()) {
    if (sizes_.size() >= kOpenSizes) {
      auto oldest = std::min_element(sizes_.begin(), sizes_.end(), [](auto& a, auto& b) {
        return a.second.lastUsed < b.second.lastUsed;
      });
      Close(oldest->second);
      sizes_.erase(oldest);
    }
    Sized fonts;
    for (int i = 0; i < kOutlineFonts; ++i)
      fonts.fonts[i] = Open(outlines_[i].path, outlines_[i].index, px);
    it = sizes_.emplace(px, fonts).first;
  }
  // A rising counter instead of a clock: the smallest lastUsed marks the set to close.
  it->second.lastUsed = ++uses_;
  return it->second;
}

std::vector<TextPainter::Run> TextPainter::Runs(std::string_view text, Sized& fonts) const {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t begin = i;
    const std::uint32_t cp = NextCodePoint(text, i);
    if (Invisible(cp)) continue;
    // Unknown characters stay with the letters font, which draws its missing-glyph box.
    int kind = 0;
    // The first font that has the character wins, letters before symbols before emoji, so a digit
    // found in the letters font is not drawn as an emoji. Reaching kOutlineFonts means no outline
    // font has it.
    while (kind < kOutlineFonts &&
           !(fonts.fonts[kind] && TTF_GlyphIsProvided32(fonts.fonts[kind], cp)))
      ++kind;
    if (kind == kOutlineFonts && !(emoji_ && TTF_GlyphIsProvided32(emoji_, cp))) kind = 0;
    // Skipped joiners do not end a run, so neighbours in one font stay together and are shaped in
    // one call.
    if (runs.empty() || runs.back().font != kind) runs.push_back({kind, {}, {}});
    runs.back().utf8.append(text.substr(begin, i - begin));
    runs.back().codePoints.push_back(cp);
  }
  return runs;
}

int TextPainter::EmojiWidth(int px) const {
  // Emoji are 1.08 times the text size high and keep the font's proportions: at size 50 a square
  // one is 54 wide.
  return static_cast<int>(std::lround(px * 1.08f * emojiW_ / emojiH_));
}

int TextPainter::Measure(std::string_view text, Sized& fonts, int px) {
  int width = 0;
  for (const Run& run : Runs(text, fonts)) {
    if (run.font == kEmoji) {
      width += EmojiWidth(px) * static_cast<int>(run.codePoints.size());
      continue;
    }
    TTF_Font* f = fonts.fonts[run.font];
    int w = 0, h = 0;
    if (f && TTF_SizeUTF8(f, run.utf8.c_str(), &w, &h) == 0) width += w;
  }
  return width;
}

int TextPainter::Width(std::string_view text, int px) {
  if (!ok_ || px <= 0 || text.empty()) return 0;
  return Measure(text, FontsAt(px), px);
}

const TextPainter::Fitted& TextPainter::FitLine(const std::string& text, int px, int minPx,
                                                int width) {
  const auto key = std::tuple(text, px, minPx, width);
  if (auto it = fits_.find(key); it != fits_.end()) return it->second;
  // Clearing drops the whole cache, and with it the references returned earlier.
  if (fits_.size() > 256) fits_.clear();
  Fitted fit{px, text};
  const int full = Width(text, px);
  // At size 40, a text 400 wide in a width of 300 starts from 30, then goes down one size at a
  // time, no further than minPx. It does not step back up, so a slightly larger size might also
  // have fitted. A width of 0 or less leaves the text as it is.
  if (full > width && width > 0) {
    // Widths grow about in proportion to the size: start from that guess and step down.
    fit.px = std::max(minPx, std::min(px - 1, px * width / full));
    while (fit.px > minPx && Width(text, fit.px) > width) --fit.px;
    if (Width(text, fit.px) > width) {
      static constexpr std::string_view kEllipsis = "\u2026";
      std::string cut = text;
      // Removes one character per round, and spaces before the ellipsis with it. If nothing else
      // fits, the ellipsis stands alone, even when it is too wide itself.
      do {
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
          cut.pop_back();  // a code point's continuation bytes, then its lead byte
        if (!cut.empty()) cut.pop_back();
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        fit.text = cut + std::string(kEllipsis);
      } while (!cut.empty() && Width(fit.text, fit.px) > width);
    }
  }
  return fits_.emplace(key, std::move(fit)).first->second;
}

std::vector<std::string> TextPainter::Lines(std::string_view text, Sized& fonts, int px,
                                            int wrapWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para =
        text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    // A paragraph that fits is kept as written; a wrapped one is rebuilt from its words, so runs
    // of spaces shrink to one. An empty text or a trailing line break still yields an empty line.
    if (wrapWidth <= 0 || Measure(para, fonts, px) <= wrapWidth) {
      lines.emplace_back(para);
    } else {
      // Greedy: as many words per line as fit; a word wider than the line stands alone.
      std::string line;
      std::size_t w = 0;
      while (w <= para.size()) {
        std::size_t sp = para.find(' ', w);
        if (sp == std::string_view::npos) sp = para.size();
        const std::string_view word = para.substr(w, sp - w);
        w = sp + 1;
        if (word.empty()) continue;
        std::string trial = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (line.empty() || Measure(trial, fonts, px) <= wrapWidth) {
          line = std::move(trial);
        } else {
          lines.push_back(std::move(line));
          line = std::string(word);
        }
      }
      lines.push_back(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

void TextPainter::DrawLine(Pixmap& out, const std::string& line, Sized& fonts, int px, int x,
                           int baseline, Rgba8 colour) {
  // Painted opaque; fading is left to whoever copies the picture.
  const SDL_Color fg{static_cast<Uint8>(colour >> 24), static_cast<Uint8>(colour >> 16),
                     static_cast<Uint8>(colour >> 8), 255};
  for (const Run& run : Runs(line, fonts)) {
    if (run.font == kEmoji) {
      const int ew = EmojiWidth(px), eh = static_cast<int>(std::lround(px * 1.08f));
      for (std::uint32_t cp : run.codePoints) {
        const Pixmap glyph =
            FromSurface(TTF_RenderGlyph32_Blended(emoji_, cp, {255, 255, 255, 255}));
        if (!glyph.Empty()) {
          const Pixmap scaled = Resample(View(glyph), 0, 0, glyph.width, glyph.height, ew, eh);
          // About 0.86 of the emoji stands above the baseline: of 54 pixels, 46 above and 8 below.
          CompositeOver(out, scaled, x, baseline - static_cast<int>(std::lround(eh * 0.86f)));
        }
        // Advances even when the glyph could not be rendered, to keep to the measured width.
        x += ew;
      }
      continue;
    }
    TTF_Font* f = fonts.fonts[run.font];
    if (f == nullptr) continue;
    const Pixmap p = FromSurface(TTF_RenderUTF8_Blended(f, run.utf8.c_str(), fg));
    // Uses the run's own ascent, so that fonts of different heights share one baseline.
    if (!p.Empty()) CompositeOver(out, p, x, baseline - TTF_FontAscent(f));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, run.utf8.c_str(), &w, &h) == 0) x += w;
  }
}

Pixmap TextPainter::Paint(std::string_view text, int px, Rgba8 colour, int wrapWidth,
                          Text::Align align) {
  if (!ok_ || px <= 0 || text.empty()) return {};
  Sized& fonts = FontsAt(px);
  TTF_Font* letters = fonts.fonts[0];
  if (letters == nullptr) return {};
  const std::vector<std::string> lines = Lines(text, fonts, px, wrapWidth);
  std::vector<int> widths;
  int width = 1;
  for (const auto& l : lines)
    widths.push_back(Measure(l, fonts, px)), width = std::max(width, widths.back());
  const int ascent = TTF_FontAscent(letters), descent = TTF_FontDescent(letters);
  const int skip = TTF_FontLineSkip(letters);
  const int height = ascent - descent + skip * (static_cast<int>(lines.size()) - 1);
  Pixmap out(width, std::max(1, height));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The space a line leaves beside the widest one: 60 in 100 leaves 40, so it starts at 0, 20 or
    // 40 for left, centre or right.
    const int slack = width - widths[i];
    const int x = align == Text::Align::Left ? 0 : align == Text::Align::Right ? slack : slack / 2;
    DrawLine(out, lines[i], fonts, px, x, ascent + skip * static_cast<int>(i), colour);
  }
  return out;
}

}  // namespace kelvo::sdl
