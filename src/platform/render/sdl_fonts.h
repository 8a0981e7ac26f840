#pragma once
// Font files by name through fontconfig, so the game finds its fonts wherever the system keeps
// them.
#include <string>

namespace kelvo::sdl {

struct FontFile {
  std::string path;     // empty when fontconfig knows no font at all
  int index = 0;        // the face inside a collection file
  std::string family;   // of the font found
  bool exact = false;   // the family asked for, not fontconfig's nearest stand-in
  bool colour = false;  // a colour (emoji) font
};

// The font a fontconfig pattern ("Quicksand:bold", "Noto Color Emoji") names, or the nearest
// installed one. Looked up once per pattern.
const FontFile& FindFont(const std::string& pattern);

}  // namespace kelvo::sdl
