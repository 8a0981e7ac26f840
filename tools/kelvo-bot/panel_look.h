#pragma once
// What a player sees of each menu panel in each theme, drawn headless over the main screen:
// the frame, and for every text the contrast of its colour against the fill under its
// letters and whether the letters stay inside the text's box. The look tests and the contact
// sheet in docs/ both come from here.
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/services/image.h"
#include "state/game_types.h"

namespace kelvo {

class Bot;

struct TextLook {
  std::string path;  // node names from the panel's root
  std::string text;
  std::string role;      // the design data's name for its colour, if any
  float fontSize = 0;    // canvas units
  int letterPixels = 0;  // pixels the letters change
  float outside = 0;     // share of them outside the text's own box
  float offFill = 0;     // share of them over another fill than the main one
  double contrast = 0;   // WCAG ratio of the text's colour against the main fill
  Rect letters;          // screen bounds of the pixels its letters change
  Rect card;             // the nearest drawn image it stands on: its pill, button or window
  // Pixels between its letters and the nearest other drawn image of the panel, at least as
  // high as the letters, that neither holds it nor lies under its letters (a pill beside or
  // below it), and that image's path.
  float clearance = 1e9f;
  std::string nearest;
};

struct PanelLook {
  std::string panel;
  UIColor theme = UIColor::Purple;
  Bitmap frame;
  std::vector<TextLook> texts;
};

// WCAG 2 relative luminance and contrast ratio of sRGB colours (channels 0 to 1).
double RelativeLuminance(double r, double g, double b);
double ContrastRatio(double l1, double l2);

class PanelLooker {
 public:
  // The screen in pixels (a phone's shape).
  explicit PanelLooker(int width = 1080, int height = 1920);
  ~PanelLooker();
  // The menu panels a player can open: every shipped template of the main menu's switcher,
  // the consent panel, the leaderboard and the icon panel's too-few-coins offer ("Icon Shop").
  static std::vector<std::string> MenuPanels();
  // The panels a level opens (its switcher's templates that are shipped).
  static std::vector<std::string> LevelPanels();
  // The screens under the panels: the main screen and a level's header and bottom bar.
  static std::vector<std::string> Screens();
  // Opens the panel on the main screen, or over a level (level 1 unless told), in that theme;
  // nothing when it cannot be opened. A screen's name (see Screens) shows that screen with no
  // panel over it.
  std::optional<PanelLook> Look(const std::string& panel, UIColor theme, bool overLevel = false,
                                int level = 1);

 private:
  std::ostringstream out_;
  std::unique_ptr<Bot> bot_;
};

// Frames side by side, each scaled down by `shrink` with an area filter: one row per panel,
// one column per theme.
Bitmap ContactSheet(const std::vector<PanelLook>& looks, int columns, int shrink);

}  // namespace kelvo
