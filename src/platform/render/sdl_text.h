#pragma once
// Texts with SDL2_ttf: Quicksand Bold for letters, Noto Sans Symbols 2 and then Noto Sans
// Math for the symbols it lacks (stars, hearts, ticks, play, pause and replay marks) and Noto
// Color Emoji for emoji, all found by name through fontconfig. SDL2_ttf has no fallback of its
// own, so a text is split into runs by the font that has each character, and the runs are drawn
// on one baseline. Without the letters font, fontconfig's nearest installed font stands in.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/pixmap.h"
#include "platform/ui/ui.h"

typedef struct _TTF_Font TTF_Font;

namespace kelvo::sdl {

// fontconfig patterns of the fonts, in the order they are asked for a character.
struct FontNames {
  std::string letters = "Quicksand:bold";
  std::string symbols[2] = {"Noto Sans Symbols2", "Noto Sans Math"};
  std::string emoji = "Noto Color Emoji";
};

class TextPainter {
 public:
  // Finds and opens the fonts; a missing font is logged once. Missing symbol and emoji fonts
  // leave their characters out.
  explicit TextPainter(const FontNames& names = {});
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  bool ok() const { return ok_; }
  // The text at px pixels per em in colour (its alpha is ignored), broken at spaces into
  // lines no wider than wrapWidth (<= 0: only at line breaks), each line placed by align.
  // The picture is as wide as the widest line and as high as the lines.
  Pixmap Paint(std::string_view text, int px, Rgba8 colour, int wrapWidth, Text::Align align);
  // The width of the text on one line at px pixels per em.
  int Width(std::string_view text, int px);
  // The text on one line no wider than width: at the largest size from px down to minPx at
  // which it fits, or at minPx cut short with an ellipsis. Answers are remembered.
  struct Fitted {
    int px;
    std::string text;
  };
  const Fitted& FitLine(const std::string& text, int px, int minPx, int width);

 private:
  // Outline fonts in the order they are asked for a character; the emoji font comes last.
  static constexpr int kOutlineFonts = 3;
  static constexpr int kEmoji = kOutlineFonts;
  struct Run {
    int font;
    std::string utf8;
    std::vector<std::uint32_t> codePoints;
  };
  struct Sized {
    TTF_Font* fonts[kOutlineFonts] = {};
    std::uint64_t lastUsed = 0;
  };

  struct Face {
    std::string path;  // empty: none
    int index = 0;
  };

  Sized& FontsAt(int px);
  static void Close(Sized& s);
  std::vector<Run> Runs(std::string_view text, Sized& fonts) const;
  int Measure(std::string_view text, Sized& fonts, int px);
  std::vector<std::string> Lines(std::string_view text, Sized& fonts, int px, int wrapWidth);
  void DrawLine(Pixmap& out, const std::string& line, Sized& fonts, int px, int x, int baseline,
                Rgba8 colour);
  int EmojiWidth(int px) const;

  Face outlines_[kOutlineFonts];
  bool ttf_ = false;  // TTF_Init succeeded and needs its TTF_Quit
  bool ok_ = false;
  std::map<int, Sized> sizes_;
  TTF_Font* emoji_ = nullptr;
  int emojiW_ = 136, emojiH_ = 128;
  std::uint64_t uses_ = 0;
  std::map<std::tuple<std::string, int, int, int>, Fitted> fits_;
};

}  // namespace kelvo::sdl
