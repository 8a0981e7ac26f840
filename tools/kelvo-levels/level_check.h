#pragma once
// The design rules a level file must meet beyond what the loader enforces.
#include <optional>
#include <string>
#include <vector>

#include "board/level_file.h"

namespace kelvo::levels {

struct CheckRules {
  int maxHidden = 12;    // layers that may cover a tile's whole face
  std::string textsDir;  // when set: each level file is what its text form there gives
};

struct CheckReport {
  std::vector<std::string> faults;  // each makes the check fail
  std::vector<std::string> notes;   // facts worth knowing (an asymmetric board)
};

CheckReport CheckLayout(const LevelLayout& layout, const CheckRules& rules);

// Files checked together: each by CheckLayout, no two with one outline, and with a texts
// folder each level file exactly what `gen --from-text` makes of TEXTS/<its name>.txt.
// A file beside the levels that the game does not load as one (chapters.json in
// data/levels) is skipped, not refused.
struct CheckedFile {
  std::string file;
  std::optional<LevelLayout> layout;  // none when the file does not load (a fault says why)
  CheckReport report;
  bool skipped = false;
};
std::vector<CheckedFile> CheckFiles(const std::vector<std::string>& files, const CheckRules& rules);

// Mirror symmetry about the vertical axis: the share of tiles with a partner.
double MirrorShare(const LevelLayout& layout);
// How many layers above cover a tile's whole face, at most over the board.
int DeepestHidden(const LevelLayout& layout);
// Free tiles that show less than half their face: the game draws every tile the same size
// right over its grid place, higher layers over lower, so a higher tile that does not cover a
// tile by the rules may still lie over part of it.
struct FaceReport {
  int startOverlapped = 0;    // free at the start with any of the face under a higher tile
  int startUnderHalf = 0;     // free at the start
  int startHidden = 0;        // of those, the ones that show nothing
  int anyOrderUnderHalf = 0;  // tiles some order of taps leaves free under higher tiles
};
FaceReport FreeFaces(const LevelLayout& layout);
// A sentence for each tile some order of taps leaves free showing less than half its face:
// a tile drawn over it that does not cover it (two or more layers up, or three with
// toCheckNextLayer) need not leave before it is free. Naming the tile and those over it.
std::vector<std::string> HiddenFaceFaults(const LevelLayout& layout);
// A text that is equal for two levels exactly when the union of all their tiles' cells is
// the same figure, wherever it lies on the board.
std::string OutlineKey(const LevelLayout& layout);
// A text that is equal for two levels exactly when their tiles lie alike.
std::string LayoutKey(const LevelLayout& layout);
// Layers in use.
int LayerCount(const LevelLayout& layout);

}  // namespace kelvo::levels
